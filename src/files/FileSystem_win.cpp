// The file system on Windows: names are UTF-16, so Qt's own file classes take every name.
#include "FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

int writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return errorOf(file, path);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return errorOf(file, path);
    file.close();
    return errorOf(file, path);
}

int replaceFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A folder without room for a temporary file: the file is written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return errorOf(file, path);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const int error = errorOf(file, path);
        file.cancelWriting();
        file.commit(); // discards the temporary file
        return error != 0 ? error : EIO;
    }
    return file.commit() ? 0 : EIO;
}

int writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists() ? EEXIST : EACCES;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return 0;
    file.remove();
    return EIO;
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
