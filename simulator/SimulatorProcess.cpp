/*
 * Builds the simulator's command line and converts cell images to and from text, one decimal value
 * per line, for the cells file that goes in and the dump that comes out.
 */
#include "SimulatorProcess.h"

#include <QFile>
#include <QTextStream>

QStringList SimulatorProcess::arguments() const
{
    return QStringList{"--cells", path("cells.txt"), "--dump", path("dump.txt")} + m_options;
}

std::optional<zarvik::CellImage> SimulatorProcess::dump() const
{
    return readCells(path("dump.txt"));
}

bool SimulatorProcess::writeCells(const QString &fileName, const zarvik::CellImage &cells)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const auto value : cells)
        out << int(value) << '\n';
    // Pushes the buffered text out first, so that the status also covers a failed write.
    out.flush();
    return out.status() == QTextStream::Ok;
}

std::optional<zarvik::CellImage> SimulatorProcess::readCells(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    zarvik::CellImage cells{};
    for (auto &cell : cells) {
        bool ok = false;
        const int value = QString::fromLatin1(file.readLine()).trimmed().toInt(&ok);
        // A file with too few lines ends here as well, since an empty line is no number; lines
        // beyond the last cell are not read.
        if (!ok || value < 0 || value > 255)
            return std::nullopt;
        cell = static_cast<std::uint8_t>(value);
    }
    return cells;
}
