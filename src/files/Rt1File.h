#pragma once

#include "ConfigImage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The .rt1 configuration file: 144 text lines, cells 0..127 in lines 1..128, the port name in
// line 129, then a fixed trailer. Widget-free, shared by the window, tools and the simulator.
namespace zarvik::rt1 {

inline constexpr int kLineCount = 144;
inline constexpr int kPortLine = 129;               // 1-based, like every line number here
inline constexpr qint64 kMaxFileSize = 1024 * 1024; // a real file has about 600 bytes

// The lines of a file, as `BuildFile` puts them into the window's line list.
QStringList buildLines(const CellImage &image, const QString &portName,
                       const QString &firmwareLabelText);
// Windows-1252, CR LF after every line, no byte-order mark.
QByteArray encodeLines(const QStringList &lines);
// The file of a device just read: its cells, `portName` in line 129, the firmware its cells
// name.
QByteArray deviceFileBytes(const CellImage &cells, const QString &portName);
// What the user must hear when line 129 cannot hold a port name as it is (a character
// outside Windows-1252 becomes "?"): "Zeile 129 kann den Schnittstellennamen "…" nicht
// halten (gespeichert als "…")". Empty when it can.
QString portLineLoss(const QString &portName);

struct SaveResult
{
    bool ok = false;
    QString errorText;
};

// Writes through a temporary file in the same folder that replaces the target only when all
// bytes were written, so a failed save leaves an existing file as it was. Where a
// replacement cannot be made or would not be the same file, the target is written in place
// instead: a device or a pipe, a file in a folder where the user may not create files, a
// file with further hard links, and a file whose owner or group would change; such a file
// too keeps its old contents on a failure. A write-protected file is refused. Where a file
// was there, the error text says what became of it: "…; der alte Inhalt ist erhalten".
SaveResult saveFile(const QString &path, const QByteArray &bytes);
// Makes `path` as a new file, whole or not at all, never over a file that is there (also not
// one that appeared since the name was checked). The error text says why in the words of
// writeErrorReason: "Datei schon vorhanden", ...
SaveResult saveNewFile(const QString &path, const QByteArray &bytes);

// The file's bytes with the lines of the cells that differ from `cells` written anew (in the
// file's own encoding); every other byte stays as it is, the lines of unchanged cells too.
// Empty where the bytes do not load.
QByteArray withCells(const QByteArray &bytes, const CellImage &cells);

enum class LoadError { None, NotRegular, CannotOpen, TooLarge, BadLine };

// Either a complete result or an error; the caller changes nothing on error.
struct LoadResult
{
    bool ok = false;
    CellImage cells{};
    QString portName;
    QStringList lines; // decoded lines of the whole file
    QByteArray bytes;  // the file as read (loadFile)
    LoadError error = LoadError::None;
    int failingLine = 0; // 1-based, for BadLine
    QString errorText;   // what went wrong, for a tooltip or a log
};

// Reads a regular file only, and at most kMaxFileSize bytes of it: anything else (a pipe, a
// device) and a larger file are refused without reading them.
LoadResult loadFile(const QString &path);
// Byte-order mark (UTF-16LE, UTF-16BE, UTF-8) or Windows-1252; CR LF, CR or LF end lines.
LoadResult parseBytes(const QByteArray &bytes);
QStringList decodeLines(const QByteArray &bytes);

} // namespace zarvik::rt1
