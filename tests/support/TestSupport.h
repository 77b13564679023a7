#pragma once

#include <initializer_list>
#include <utility>

// What many tests share: the start image written out, a cell pattern, file helpers and a
// file size limit. Qt Core only.

#include "ConfigImage.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QSysInfo>

namespace testsupport {

// The image a fresh window starts from, before its first refresh stamps cells 124/125.
inline constexpr zarvik::CellImage kStartImage = [] {
    zarvik::CellImage cells{};
    cells[9] = 3;
    cells[10] = 1;
    cells[11] = 1;
    cells[13] = 1;
    cells[60] = 100;
    cells[61] = 100;
    cells[62] = 35;
    cells[63] = 5;
    cells[69] = 176; // 1200 = 4 * 256 + 176
    cells[70] = 4;
    cells[71] = 16;
    return cells;
}();

// An image as the window holds it after a refresh: the tool's version in cells 124/125.
inline constexpr zarvik::CellImage shownImage(zarvik::CellImage cells)
{
    cells[124] = zarvik::kToolMajor;
    cells[125] = zarvik::kToolMinor;
    return cells;
}

// kStartImage after the first refresh.
inline constexpr zarvik::CellImage kShownStartImage = shownImage(kStartImage);

// An image once a programming has started: cells 60..62 as every programming sends them.
inline constexpr zarvik::CellImage withProgrammingStart(zarvik::CellImage cells)
{
    cells[60] = 100;
    cells[61] = 100;
    cells[62] = 35;
    return cells;
}

// What a device holds after `image` was programmed into it: the image with the programming's
// cells 60..62, and the device's own firmware cells 126/127, which are never sent.
inline zarvik::CellImage programmedImage(const zarvik::CellImage &image,
                                         const zarvik::CellImage &device)
{
    zarvik::CellImage cells = withProgrammingStart(image);
    cells[126] = device[126];
    cells[127] = device[127];
    return cells;
}

// Whether the suite runs on Linux: rows about its signals, device files and checks apply only
// there (the Windows build runs the suites under Wine).
inline bool onLinux()
{
    return QSysInfo::kernelType() == QLatin1String("linux");
}

// Cell i holds (i * 37 + seed) & 0xFF: every byte value once over 256 cells, neighbours
// always different; then the given cells get the given values.
inline zarvik::CellImage pattern(int seed, std::initializer_list<std::pair<int, int>> cells = {})
{
    zarvik::CellImage image;
    for (int i = 0; i < zarvik::kCellCount; ++i)
        image[i] = static_cast<std::uint8_t>((i * 37 + seed) & 0xFF);
    for (const auto &[index, value] : cells)
        image[std::size_t(index)] = static_cast<std::uint8_t>(value);
    return image;
}

// A sample file of the suite (tests/data).
inline QString dataFile(const QString &name)
{
    return QStringLiteral(ZARVIK_TEST_DATA "/") + name;
}

// The whole file, or nothing when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates or truncates the file and writes all of the bytes.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Changes cells of a window's image and refreshes it, as an arriving image would.
template <typename Window>
void setCells(Window &window, std::initializer_list<std::pair<int, int>> cells)
{
    zarvik::CellImage image = window.image();
    for (const auto &[index, value] : cells)
        image[std::size_t(index)] = static_cast<std::uint8_t>(value);
    window.loadImage(image);
}

} // namespace testsupport
