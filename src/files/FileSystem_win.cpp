// The file system on Windows: names are UTF-16, so Qt's own file classes take every name.
#include "FileSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <windows.h>

namespace zarvik::fs {

namespace {
// Qt on Windows says what failed, not the system's number: the nearest errno value.
int errorOf(const QFileDevice &file, const QString &path)
{
    switch (file.error()) {
    case QFileDevice::NoError:
        return 0;
    case QFileDevice::OpenError:
        return QFileInfo::exists(path) ? EACCES : ENOENT;
    case QFileDevice::PermissionsError:
        return EACCES;
    case QFileDevice::ResizeError:
        return EFBIG;
    default:
        break;
    }
    return EIO;
}

// The nearest errno value of a Win32 error code.
int errnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        break;
    }
    return EIO;
}

int lastErrno()
{
    return errnoOf(GetLastError());
}

LPCWSTR wide(const QString &path)
{
    return reinterpret_cast<LPCWSTR>(path.utf16());
}

bool seek(HANDLE handle, qint64 offset)
{
    LARGE_INTEGER at;
    at.QuadPart = offset;
    return SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) != 0;
}

// Writes the bytes from the file's start on; `done` counts those written before a failure.
int writeFromStart(HANDLE handle, const QByteArray &bytes, qsizetype &done)
{
    done = 0;
    if (!seek(handle, 0))
        return lastErrno();
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(bytes.size() - done, 1 << 30));
        if (!WriteFile(handle, bytes.constData() + done, chunk, &written, nullptr))
            return lastErrno();
        done += qsizetype(written);
    }
    return 0;
}

// Sets the file's end at `size`: taking room for it, or cutting it.
bool resize(HANDLE handle, qint64 size)
{
    return seek(handle, size) && SetEndOfFile(handle) != 0;
}

// The temporary files beside a file being written, ".zarvik-<process id>-<random>.tmp". Held
// open without sharing the right to delete it until it is moved into place, and named by the
// process: a sweep removes only one whose process is gone.
constexpr char16_t kTemporaryStart[] = u".zarvik-";

struct Temporary
{
    QString path;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

int makeTemporary(const QString &folder, Temporary &made)
{
    const QString prefix = QDir::toNativeSeparators(folder) + QLatin1Char('\\') +
                           QString::fromUtf16(kTemporaryStart) +
                           QString::number(GetCurrentProcessId()) + QLatin1Char('-');
    for (int attempt = 0; attempt < 100; ++attempt) {
        made.path = prefix + QString::number(QRandomGenerator::global()->generate64(), 36) +
                    QStringLiteral(".tmp");
        made.handle = CreateFileW(wide(made.path), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (made.handle != INVALID_HANDLE_VALUE)
            return 0;
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            return errnoOf(code);
    }
    return EEXIST;
}

// The bytes into the temporary file, onto the disk, and the file closed for its move.
int fillTemporary(Temporary &temporary, const QByteArray &bytes)
{
    qsizetype done = 0;
    int error = writeFromStart(temporary.handle, bytes, done);
    if (error == 0 && !FlushFileBuffers(temporary.handle))
        error = lastErrno();
    CloseHandle(temporary.handle);
    temporary.handle = INVALID_HANDLE_VALUE;
    if (error != 0)
        DeleteFileW(wide(temporary.path));
    return error;
}

// Whether the process `id` still runs; one that cannot be asked counts as running.
bool processRuns(DWORD id)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) == 0 || code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}
} // namespace

Status status(const QString &path)
{
    Status result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.errorNumber = ENOENT;
        result.link = info.isSymLink();
        return result;
    }
    result.kind = info.isFile() ? Kind::Regular : info.isDir() ? Kind::Folder : Kind::Other;
    result.names = 1;
    result.link = info.isSymLink();
    // A file's further hard links, which a replacement would leave with the old contents.
    if (result.kind == Kind::Regular) {
        const HANDLE handle = CreateFileW(wide(QDir::toNativeSeparators(path)), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        BY_HANDLE_FILE_INFORMATION file{};
        if (handle != INVALID_HANDLE_VALUE) {
            if (GetFileInformationByHandle(handle, &file) && file.nNumberOfLinks > 1)
                result.names = int(file.nNumberOfLinks);
            CloseHandle(handle);
        }
    }
    return result;
}

int folderEntries(const QString &folder, QStringList &names)
{
    const QDir dir(folder);
    if (!dir.exists())
        return ENOENT;
    if (!dir.isReadable())
        return EACCES;
    names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDir::Unsorted);
    return 0;
}

bool mayWrite(const QString &path)
{
    return QFileInfo(path).isWritable();
}

namespace {
// The volume and file index of what a name leads to, through links; nothing when it leads
// nowhere. Two names of one file (a hard link, a symbolic link, another spelling) share them.
std::optional<std::pair<DWORD, ULONGLONG>> fileIdentity(const QString &path)
{
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(path).utf16()), 0,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr); // a folder too
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(handle, &info) != 0;
    CloseHandle(handle);
    if (!known)
        return std::nullopt;
    return std::pair(info.dwVolumeSerialNumber,
                     (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}
} // namespace

bool sameObject(const QString &a, const QString &b, bool &bothExist)
{
    const auto first = fileIdentity(a);
    const auto second = fileIdentity(b);
    bothExist = first.has_value() && second.has_value();
    return bothExist && *first == *second;
}

std::optional<ObjectId> objectId(const QString &path)
{
    const auto id = fileIdentity(path);
    if (!id)
        return std::nullopt;
    return ObjectId(quint64(id->first), quint64(id->second));
}

// Windows has no kernel file systems in its folder tree.
bool isKernelFileSystem(const QString &)
{
    return false;
}

int openForReading(QFile &file, const QString &path, bool &notRegular)
{
    const QFileInfo info(path);
    notRegular = info.exists() && !info.isFile();
    if (notRegular)
        return 0;
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? 0 : errorOf(file, path);
}

int openForWriting(QFile &file, const QString &path, QIODevice::OpenMode modes)
{
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | modes) ? 0 : errorOf(file, path);
}

int writeInPlace(const QString &path, const QByteArray &bytes, bool *partly)
{
    if (partly)
        *partly = false;
    if (!QFileInfo(path).isFile()) {
        // A device or a pipe takes them as they come.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return errorOf(file, path);
        if (file.write(bytes) != bytes.size() || !file.flush())
            return errorOf(file, path);
        file.close();
        return errorOf(file, path);
    }
    const HANDLE handle = CreateFileW(
        wide(QDir::toNativeSeparators(path)), GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return lastErrno();
    // The old bytes, to put back on a failure.
    QByteArray old;
    LARGE_INTEGER size{};
    int error = GetFileSizeEx(handle, &size) ? 0 : lastErrno();
    if (error == 0 && size.QuadPart > (qint64(1) << 30))
        error = EFBIG;
    if (error == 0) {
        old.resize(qsizetype(size.QuadPart));
        DWORD read = 0;
        if (!seek(handle, 0) || !ReadFile(handle, old.data(), DWORD(old.size()), &read, nullptr))
            error = lastErrno();
        else
            old.resize(qsizetype(read));
    }
    // Room first: a full disk then fails before any byte is changed.
    if (error == 0 && bytes.size() > old.size() && !resize(handle, bytes.size())) {
        error = lastErrno();
        if (!resize(handle, old.size()) && partly)
            *partly = true;
        CloseHandle(handle);
        return error;
    }
    qsizetype written = 0;
    bool cut = false;
    if (error == 0)
        error = writeFromStart(handle, bytes, written);
    if (error == 0 && bytes.size() < old.size()) {
        cut = true;
        if (!resize(handle, bytes.size()))
            error = lastErrno();
    }
    if (error == 0 && !FlushFileBuffers(handle))
        error = lastErrno();
    if (error != 0 && (written > 0 || cut)) {
        // The old bytes back where they were changed, and its old length.
        qsizetype restored = 0;
        const bool back = writeFromStart(handle, cut ? old : old.left(written), restored) == 0 &&
                          resize(handle, old.size()) && FlushFileBuffers(handle);
        if (partly)
            *partly = !back;
    }
    CloseHandle(handle);
    return error;
}

int replaceFile(const QString &path, const QByteArray &bytes, bool *partly)
{
    if (partly)
        *partly = false;
    // A link stays a link: its target is replaced.
    const QFileInfo info(path);
    QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : path;
    target = QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath());
    const QString folder = QFileInfo(target).absolutePath();
    removeLeftTemporaries(folder);
    Temporary temporary;
    if (const int error = makeTemporary(folder, temporary)) {
        // A folder where this user may not make files, but may write the file itself.
        if (error == EACCES && QFileInfo::exists(target))
            return writeInPlace(target, bytes, partly);
        return error;
    }
    if (const int error = fillTemporary(temporary, bytes))
        return error;
    if (!MoveFileExW(wide(temporary.path), wide(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int error = lastErrno();
        DeleteFileW(wide(temporary.path));
        return error;
    }
    return 0;
}

int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QString target = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString folder = QFileInfo(target).absolutePath();
    removeLeftTemporaries(folder);
    Temporary temporary;
    if (const int error = makeTemporary(folder, temporary))
        return error;
    if (const int error = fillTemporary(temporary, bytes))
        return error;
    // Without MOVEFILE_REPLACE_EXISTING never over anything: an existing file or a link
    // makes it fail (EEXIST).
    if (!MoveFileExW(wide(temporary.path), wide(target), MOVEFILE_WRITE_THROUGH)) {
        const int error = lastErrno();
        DeleteFileW(wide(temporary.path));
        return error;
    }
    return 0;
}

void removeLeftTemporaries(const QString &folder)
{
    const QDir dir(folder);
    const QString start = QString::fromUtf16(kTemporaryStart);
    const QString own = start + QString::number(GetCurrentProcessId()) + QLatin1Char('-');
    const QStringList names =
        dir.entryList({start + QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.startsWith(own))
            continue;
        const QString path = QDir::toNativeSeparators(dir.filePath(name));
        const QString id = name.mid(start.size()).section(QLatin1Char('-'), 0, 0);
        bool numbered = name.mid(start.size()).contains(QLatin1Char('-'));
        const DWORD process = numbered ? DWORD(id.toULong(&numbered)) : 0;
        // One of an earlier version, without its process, only once it is surely no longer
        // written.
        if (numbered ? processRuns(process)
                     : QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) <= 600)
            continue;
        // Refused while a writer still holds it.
        DeleteFileW(wide(path));
    }
}

bool nameFits(const QString &, const QString &fileName)
{
    return fileName.size() <= 255;
}

int appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return EACCES;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError ? 0 : EIO;
}

QString recoverRawName(const QString &path)
{
    return path;
}

QString localFileOf(const QUrl &url)
{
    return url.toLocalFile();
}

} // namespace zarvik::fs
