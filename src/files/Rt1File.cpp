/*
 * Converts between the bytes of a configuration file and its cell values, and carries those bytes
 * to and from disk. Reading runs from the size-checked bytes through decoding and line splitting
 * to one number per cell; building goes the other way, from cells to lines to encoded bytes.
 * Changing cells in an existing file skips the rebuild: the bytes are parsed first, then walked
 * again line by line so that the rest is copied unaltered. No state is kept between calls, and
 * failures come back as result values with a text for the user.
 */
#include "Rt1File.h"

#include "Cp1252.h"
#include "NumberReader.h"
#include "VisibleText.h"

#include "FileSystem.h"
#include "NewFile.h"
#include "SystemError.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

namespace zarvik::rt1 {

namespace {

// Fills the file up to kLineCount: 128 cell lines, the port name, these 10 and 5 closing lines
// make 144.
constexpr int kFreeStringLines = 10;

QString decodeText(const QByteArray &bytes)
{
    const auto startsWith = [&bytes](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (const unsigned char b : mark) {
            // A plain char may be signed, so 0xFF would compare as -1 and no mark would match
            // without the cast.
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        }
        return true;
    };
    const auto decodeWith = [&bytes](QStringConverter::Encoding encoding, qsizetype markSize) {
        // The mark is cut off before decoding. Stateless because all bytes come in one call: an
        // incomplete sequence at the end is treated as an error, not held back for more input.
        QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
        return QString(decoder(QByteArrayView(bytes).sliced(markSize)));
    };
    // The order matters: FF FE also starts a UTF-32LE mark, which files never carry.
    if (startsWith({0xFF, 0xFE}))
        return decodeWith(QStringConverter::Utf16LE, 2);
    if (startsWith({0xFE, 0xFF}))
        return decodeWith(QStringConverter::Utf16BE, 2);
    if (startsWith({0xEF, 0xBB, 0xBF}))
        return decodeWith(QStringConverter::Utf8, 3);
    // UTF-8 without a mark lands here too, so the bytes C3 BC become two characters instead of
    // "ü".
    return decodeCp1252(bytes);
}

// CR LF, a lone CR and a lone LF each end a line; text after the last line end is a line too.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        // Skips the LF of a pair. Otherwise "1\r\n2" would give an empty line between the two
        // numbers and shift every later cell by one.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text that ends with a line end adds no empty last line, and empty text gives no lines at
    // all.
    if (start < n)
        lines.append(text.sliced(start));
    return lines;
}

LoadResult failure(LoadError error, const QString &text)
{
    LoadResult result;
    result.error = error;
    result.errorText = text;
    return result;
}

} // namespace

QStringList buildLines(const CellImage &image, const QString &portName,
                       const QString &firmwareLabelText)
{
    QStringList lines;
    lines.reserve(kLineCount);
    for (const std::uint8_t value : image)
        lines.append(QString::number(value));
    lines.append(portName);
    for (int i = 0; i < kFreeStringLines; ++i)
        lines.append(QStringLiteral("freier String"));
    lines.append(QStringLiteral("Firmware: ") + firmwareLabelText);
    lines.append(QString::number(kToolMajor));
    lines.append(QString::number(kToolMinor));
    lines.append(QStringLiteral("--*--"));
    lines.append(QStringLiteral("comments: -reserved-"));
    return lines;
}

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes.append(encodeCp1252(line));
        bytes.append("\r\n");
    }
    return bytes;
}

QByteArray deviceFileBytes(const CellImage &cells, const QString &portName)
{
    return encodeLines(buildLines(cells, portName, firmwareText(cells)));
}

QString portLineLoss(const QString &portName)
{
    // Encodes and decodes the name once; whatever differs afterwards is what the file would lose.
    const QString kept = decodeCp1252(encodeCp1252(portName));
    if (kept == portName)
        return {};
    return QStringLiteral("Zeile %1 kann den Schnittstellennamen \"%2\" nicht halten "
                          "(gespeichert als \"%3\")")
        .arg(QString::number(kPortLine), visibleText(portName), visibleText(kept));
}

SaveResult saveNewFile(const QString &path, const QByteArray &bytes)
{
    if (const int error = writeNewFile(path, bytes); error != 0)
        return {false, writeErrorReason(error)};
    return {true, {}};
}

SaveResult saveFile(const QString &path, const QByteArray &bytes)
{
    // The status is taken before anything is written, as it picks the way of writing and later the
    // wording of the error.
    const fs::Status target = fs::status(path);
    const bool existing = target.kind == fs::Kind::Regular;
    int error = 0;
    bool partly = false;
    if (target.kind == fs::Kind::Folder)
        error = EISDIR;
    // A replacement would take no notice of the protection.
    else if (existing && !fs::mayWrite(path))
        error = EACCES;
    // A device or a pipe would turn into a plain file, and a file with further names would
    // leave those with the old contents: written over itself instead.
    else if (target.kind == fs::Kind::Other || (existing && target.names > 1))
        error = fs::writeInPlace(path, bytes, &partly);
    else
        error = fs::replaceFile(path, bytes, &partly);
    if (error == 0)
        return {true, {}};
    // The addition about the contents is made only for a regular file that was there before.
    // `partly` is true only when an in-place write failed and the old bytes could not be put back;
    // replaceFile receives it too because it can fall back to such a write.
    QString text = writeErrorReason(error);
    if (existing)
        text += partly ? QStringLiteral("; die Datei ist nur zum Teil geschrieben")
                       : QStringLiteral("; der alte Inhalt ist erhalten");
    return {false, text};
}

QByteArray withCells(const QByteArray &bytes, const CellImage &cells)
{
    // A successful parse proves that every cell has a line, which the loop below relies on.
    const LoadResult old = parseBytes(bytes);
    if (!old.ok)
        return {};
    // Line ends are the same code units in every encoding a file may have: CR and LF bytes
    // (Windows-1252, UTF-8, whose other characters never hold them) or UTF-16 units.
    qsizetype at = 0;
    // Bytes per code unit; all positions below advance by it, so a UTF-16 unit is never split.
    int unit = 1;
    bool bigEndian = false;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        unit = 2;
        bigEndian = bytes.startsWith("\xFE");
        at = 2;
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        at = 3;
    }
    const auto codeAt = [&](qsizetype i) {
        if (unit == 1)
            return char16_t(static_cast<unsigned char>(bytes[i]));
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // In little-endian order 0D 00 gives 0x000D, a CR; in big-endian order 00 0D does.
        return char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    };
    QByteArray result = bytes.left(at);
    for (int cellIndex = 0; cellIndex < kCellCount; ++cellIndex) {
        qsizetype end = at;
        // The bound keeps codeAt from reading past the end when a UTF-16 file has an odd last
        // byte; that byte is copied with the remainder.
        while (end + unit <= bytes.size() && codeAt(end) != u'\r' && codeAt(end) != u'\n')
            end += unit;
        // Compares the stored low bytes, not the text: a line "300" loads as 44 and stays "300" if
        // the new value is 44.
        if (old.cells[cellIndex] == cells[cellIndex]) {
            result += bytes.mid(at, end - at);
        } else {
            // Digits are ASCII, so UTF-16 only needs a zero byte beside each: 44 becomes 34 00 34
            // 00 in little-endian, 00 34 00 34 in big-endian.
            for (const char digit : QByteArray::number(cells[cellIndex])) {
                if (unit == 2 && bigEndian)
                    result += '\0';
                result += digit;
                if (unit == 2 && !bigEndian)
                    result += '\0';
            }
        }
        // CR LF, a lone CR or a lone LF, as the file has it.
        at = end;
        // Reads `at` by reference, so the second call looks at the unit after the CR.
        const auto isAt = [&](char16_t c) { return at + unit <= bytes.size() && codeAt(at) == c; };
        if (isAt(u'\r')) {
            at += unit;
            if (isAt(u'\n'))
                at += unit;
        } else if (isAt(u'\n')) {
            at += unit;
        }
        // Adds nothing when the file ends without a line end after the last cell.
        result += bytes.mid(end, at - end);
    }
    return result + bytes.mid(at);
}

LoadResult loadFile(const QString &path)
{
    // A pipe, a socket or a device would make the read wait for a writer or read forever:
    // only a regular file is opened.
    QFile file;
    bool notRegular = false;
    if (const int error = fs::openForReading(file, path, notRegular))
        return failure(LoadError::CannotOpen, systemErrorText(error));
    // The open call returns 0 for such a path without opening it, so this must be checked before
    // `file` is used.
    if (notRegular)
        return failure(LoadError::NotRegular, QStringLiteral("keine reguläre Datei"));
    const QString tooLarge = QStringLiteral("Datei größer als %1 Bytes").arg(kMaxFileSize);
    if (file.size() > kMaxFileSize)
        return failure(LoadError::TooLarge, tooLarge);
    // Cleared so that a value left by an earlier call is not reported as the reason; if the read
    // sets none, EIO stands in.
    errno = 0;
    // One byte above the limit, so a file that grew after the size check is noticed instead of
    // silently cut.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(LoadError::CannotOpen, systemErrorText(errno != 0 ? errno : EIO));
    if (bytes.size() > kMaxFileSize)
        return failure(LoadError::TooLarge, tooLarge);
    LoadResult result = parseBytes(bytes);
    // Set even when parsing failed, so the caller still has what was read.
    result.bytes = bytes;
    return result;
}

QStringList decodeLines(const QByteArray &bytes)
{
    return splitLines(decodeText(bytes));
}

LoadResult parseBytes(const QByteArray &bytes)
{
    LoadResult result;
    result.lines = decodeLines(bytes);
    // Cells only leave through a complete result.
    CellImage cells{};
    for (int cellIndex = 0; cellIndex < kCellCount; ++cellIndex) {
        const int lineNumber = cellIndex + 1;
        // A file of 100 lines fails at index 100 with "Zeile 101 fehlt".
        const bool present = cellIndex < result.lines.size();
        const std::optional<std::int64_t> value =
            present ? readInteger(result.lines[cellIndex], IntWidth::Bits32) : std::nullopt;
        // The first bad line ends the parse: `cells` in the result stays zero, while `lines` keeps
        // the whole text.
        if (!value) {
            result.error = LoadError::BadLine;
            result.failingLine = lineNumber;
            result.errorText = present ? QStringLiteral("Zeile %1 ist keine Zahl").arg(lineNumber)
                                       : QStringLiteral("Zeile %1 fehlt").arg(lineNumber);
            return result;
        }
        // Two's complement low byte: 300 gives 44, -1 gives 255.
        cells[cellIndex] = static_cast<std::uint8_t>(*value & 0xFF);
    }
    result.cells = cells;
    // The port line is optional: a file with only the cell lines loads with an empty name.
    if (result.lines.size() >= kPortLine)
        result.portName = result.lines[kPortLine - 1];
    result.ok = true;
    return result;
}

} // namespace zarvik::rt1
