// The file system on POSIX systems: names as bytes, with the system's calls.
#include "FileSystem.h"

#include "NativePath.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvik::fs {

namespace {
int writeAll(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

// Closes, and keeps the first error.
int closeKeeping(int fd, int error)
{
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        return errno;
    return error;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}
} // namespace

Status status(const QString &path)
{
    Status result;
    const QByteArray name = nativePath(path);
    struct stat st = {};
    result.link = ::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode);
    if (::stat(name.constData(), &st) != 0) {
        result.errorNumber = errno;
        return result;
    }
    result.kind = S_ISREG(st.st_mode)   ? Kind::Regular
                  : S_ISDIR(st.st_mode) ? Kind::Folder
                                        : Kind::Other;
    result.special = S_ISFIFO(st.st_mode)                         ? Special::Pipe
                     : S_ISSOCK(st.st_mode)                       ? Special::Socket
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? Special::Device
                                                                  : Special::None;
    result.names = int(st.st_nlink);
    return result;
}

int folderEntries(const QString &folder, QStringList &names)
{
    names.clear();
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return errno;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << pathFromNative(name);
    }
    ::closedir(dir);
    return error;
}

bool mayWrite(const QString &path)
{
    const QByteArray name = nativePath(path);
    struct stat st = {};
    const bool folder = ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    return ::access(name.constData(), folder ? W_OK | X_OK : W_OK) == 0;
}

bool sameObject(const QString &a, const QString &b, bool &bothExist)
{
    struct stat first = {};
    struct stat second = {};
    bothExist = ::stat(nativePath(a).constData(), &first) == 0 &&
                ::stat(nativePath(b).constData(), &second) == 0;
    return bothExist && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int openForReading(QFile &file, const QString &path, bool &notRegular)
{
    notRegular = false;
    const QByteArray name = nativePath(path);
    struct stat st = {};
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        notRegular = true;
        return 0;
    }
    // Not blocking on a pipe put in the file's place since.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return errno;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        notRegular = true;
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}

int openForWriting(QFile &file, const QString &path, QIODevice::OpenMode modes)
{
    const int fd = ::open(nativePath(path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    if (!file.open(fd, QIODevice::WriteOnly | modes, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
}

int writeInPlace(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(nativePath(path).constData(),
                          O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno; // ENXIO: a pipe that nobody reads
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return closeKeeping(fd, writeAll(fd, bytes));
}

int replaceFile(const QString &path, const QByteArray &bytes)
{
    QByteArray target = nativePath(path);
    struct stat existing = {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    // A link stays a link: its target is replaced.
    if (exists) {
        if (char *resolved = ::realpath(target.constData(), nullptr)) {
            target = resolved;
            ::free(resolved);
        }
    }
    const QByteArray folder = folderOf(target);
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "/.zarvik-" +
                    QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        // A folder where this user may not make files, but may write the file itself.
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace(pathFromNative(target), bytes);
        return error;
    }
    const auto discard = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return error;
    };
    if (exists) {
        // A new file belongs to whoever makes it: another owner's or group's file keeps
        // both when written in place.
        struct stat fresh = {};
        if (::fstat(fd, &fresh) != 0 || fresh.st_uid != existing.st_uid ||
            fresh.st_gid != existing.st_gid) {
            discard(0);
            return writeInPlace(pathFromNative(target), bytes);
        }
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            return discard(errno);
    }
    if (const int error = writeAll(fd, bytes))
        return discard(error);
    // A full disk or a network file system may only tell here.
    if (::fsync(fd) != 0)
        return discard(errno);
    if (::close(fd) != 0 && errno != EINTR) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return error;
    }
    return 0;
}

int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = nativePath(path);
    // O_EXCL also refuses a link in the file's place, even a dangling one.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    error = closeKeeping(fd, error);
    if (error != 0)
        ::unlink(name.constData());
    return error;
}

QString recoverRawName(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter) || status(path).kind != Kind::Missing)
        return path;
    const QStringList parts = QDir::cleanPath(QDir(path).absolutePath()).split(QLatin1Char('/'));
    QString found; // parts.first() is the empty name before the root's slash
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString folder = found.isEmpty() ? QStringLiteral("/") : found;
        QString next = part;
        if (part.contains(QChar::ReplacementCharacter)) {
            DIR *dir = ::opendir(nativePath(folder).constData());
            if (!dir)
                return path;
            int fits = 0;
            while (const dirent *entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (QFile::decodeName(name) == part) {
                    next = pathFromNative(name);
                    ++fits;
                }
            }
            ::closedir(dir);
            if (fits != 1)
                return path;
        }
        found += QLatin1Char('/') + next;
    }
    return found;
}

QString localFileOf(const QUrl &url)
{
    // The URL carries the name's bytes percent-encoded; toLocalFile() would decode them as
    // UTF-8 and lose the others.
    return pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace zarvik::fs
