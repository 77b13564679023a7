#include "Rt1File.h"

#include "Cp1252.h"
#include "NumberReader.h"
#include "VisibleText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zarvik::rt1 {

namespace {

constexpr int kFreeStringLines = 10;

QString decodeText(const QByteArray &bytes)
{
    const auto startsWith = [&bytes](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (const unsigned char b : mark) {
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        }
        return true;
    };
    const auto decodeWith = [&bytes](QStringConverter::Encoding encoding, qsizetype markSize) {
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
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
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

QString portLineLoss(const QString &portName)
{
    const QString kept = decodeCp1252(encodeCp1252(portName));
    if (kept == portName)
        return {};
    return QStringLiteral("Zeile %1 kann den Schnittstellennamen \"%2\" nicht halten "
                          "(gespeichert als \"%3\")")
        .arg(QString::number(kPortLine), visibleText(portName), visibleText(kept));
}

namespace {
// Writes over the file itself: for a device or a pipe, which a
// replacement would turn into a plain file, and for a file that a replacement would change
// (below). A pipe that nobody reads is refused at once instead of blocking the caller.
// A failure part-way leaves the file as far as it was written.
SaveResult writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC | O_NONBLOCK);
    if (fd < 0)
        return {false, QString::fromLocal8Bit(std::strerror(errno))};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {false, file.errorString()};
    }
#else
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {false, file.errorString()};
#endif
    if (file.write(bytes) != bytes.size() || !file.flush())
        return {false, file.errorString()};
    file.close();
    if (file.error() != QFileDevice::NoError)
        return {false, file.errorString()};
    return {true, {}};
}

#ifdef Q_OS_UNIX
// A replacement is a new file: it belongs to the user who saves, with that user's group or
// the folder's. `replacement` is the open file that would take the place of `target`.
bool replacementChangesOwner(const struct stat &target, int replacement)
{
    struct stat fresh = {};
    if (::fstat(replacement, &fresh) != 0)
        return true;
    if (fresh.st_dev == target.st_dev && fresh.st_ino == target.st_ino)
        return false; // no temporary file could be made: the target itself is open
    return fresh.st_uid != target.st_uid || fresh.st_gid != target.st_gid;
}
#endif
} // namespace

SaveResult saveFile(const QString &path, const QByteArray &bytes)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isDir() && !target.isFile())
        return writeInPlace(path, bytes);
#ifdef Q_OS_UNIX
    struct stat existing = {};
    const bool replacesFile =
        target.isFile() && ::stat(QFile::encodeName(path).constData(), &existing) == 0;
    // Replacing would leave the file's other names with the old contents.
    if (replacesFile && existing.st_nlink > 1)
        return writeInPlace(path, bytes);
#endif

    QSaveFile file(path);
    // A user may write a file in a folder where they may not create one (a shared folder):
    // without room for a temporary file the file is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString()};
#ifdef Q_OS_UNIX
    // Another user's file, or a group-shared one, keeps its owner and group when written in
    // place.
    if (replacesFile && replacementChangesOwner(existing, file.handle())) {
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return writeInPlace(path, bytes);
    }
#endif
    // commit() would not notice a failure of its own final flush and would put a cut-off file
    // in place, so the buffer is flushed and checked here first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return {false, error};
    }
    // commit() removes the temporary file itself when renaming fails.
    if (!file.commit())
        return {false, file.errorString()};
    return {true, {}};
}

LoadResult loadFile(const QString &path)
{
    // A pipe, a socket or a device would make the read wait for a writer or read forever:
    // only a regular file is opened.
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return failure(LoadError::NotRegular, QStringLiteral("keine reguläre Datei"));
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return failure(LoadError::NotRegular, QStringLiteral("keine reguläre Datei"));
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(LoadError::CannotOpen, file.errorString());
    const QString tooLarge = QStringLiteral("Datei größer als %1 Bytes").arg(kMaxFileSize);
    if (!file.isSequential() && file.size() > kMaxFileSize)
        return failure(LoadError::TooLarge, tooLarge);
    // Devices and pipes report no size: one byte beyond the cap tells.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return failure(LoadError::CannotOpen, file.errorString());
    if (bytes.size() > kMaxFileSize)
        return failure(LoadError::TooLarge, tooLarge);
    return parseBytes(bytes);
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
        const bool present = cellIndex < result.lines.size();
        const std::optional<std::int64_t> value =
            present ? readInteger(result.lines[cellIndex], IntWidth::Bits32) : std::nullopt;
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
    if (result.lines.size() >= kPortLine)
        result.portName = result.lines[kPortLine - 1];
    result.ok = true;
    return result;
}

} // namespace zarvik::rt1
