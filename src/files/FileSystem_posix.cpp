// The file system on POSIX systems: names as bytes, with the system's calls.
#include "FileSystem.h"

#include "NativePath.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zarvik::fs {

namespace {
// write() may take fewer bytes than offered, so the loop goes on from `done`: if 60 of 100 bytes
// were taken, the next call offers the last 40. An interrupted call is repeated; another error
// ends the loop with part of the bytes written.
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
    // close() can be the first to report a failed write. After EINTR it is not repeated, as the
    // descriptor's number may already belong to another file.
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        return errno;
    return error;
}

// Writes the bytes from the file's start on; `done` counts those written before a failure.
int writeAllAt(int fd, const QByteArray &bytes, qsizetype &done)
{
    for (done = 0; done < bytes.size();) {
        const ssize_t n =
            ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), off_t(done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            return errno;
    }
    return 0;
}

int readAll(int fd, QByteArray &bytes)
{
    bytes.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(bytes.size()));
        if (n == 0)
            return 0;
        if (n > 0)
            bytes.append(buffer, n);
        else if (errno != EINTR)
            return errno;
    }
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// A new name in a folder lasts a crash only once the folder is on the disk too. A file
// system that cannot sync a folder (EINVAL) keeps its names its own way.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The temporary files beside a file being written. The writer holds an flock() on its own
// from the moment it is made; the system lets go of the lock with the process however it
// ends. So one that can be locked was left by a run that is gone, on this machine or on
// another one sharing the folder, while one that cannot is still being written. The process
// id in the name only keeps a run from locking its own (on a network share the lock may be
// emulated by a kind that does not tell a process's own descriptors apart).
constexpr char kTemporaryStart[] = ".zarvik-";
constexpr char kTemporaryEnd[] = ".tmp";

struct Temporary
{
    QByteArray path;
    int fd = -1;
};

int makeTemporary(const QByteArray &folder, Temporary &made)
{
    const QByteArray prefix =
        folder + '/' + kTemporaryStart + QByteArray::number(qint64(::getpid())) + '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        made.path = prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                    kTemporaryEnd;
        made.fd = ::open(made.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made.fd < 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // A file system without locks keeps its temporary files from every sweep instead.
        const bool taken = ::flock(made.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        // Swept away between its making and the lock: another name.
        struct stat st = {};
        if (!taken && ::fstat(made.fd, &st) == 0 && st.st_nlink > 0)
            return 0;
        ::close(made.fd);
        made.fd = -1;
    }
    return EEXIST;
}

// The bytes into the temporary file and onto the disk.
int fillTemporary(const Temporary &temporary, const QByteArray &bytes)
{
    if (const int error = writeAll(temporary.fd, bytes))
        return error;
    // A full disk or a network file system may only tell here.
    return ::fsync(temporary.fd) != 0 ? errno : 0;
}

// Makes the file under its own name, never over anything: where a file system has no hard
// links (FAT, some shares), so a crash may leave it short there.
int writeExclusively(const QByteArray &name, const QByteArray &bytes)
{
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

// writeInPlace for a regular file: `fd` open for writing, `old` its bytes.
int overwrite(int fd, const QByteArray &old, const QByteArray &bytes, bool &partly)
{
    partly = false;
    // Room first: a full disk or a size limit then fails before any byte is changed.
    if (bytes.size() > old.size()) {
        if (const int error = ::posix_fallocate(fd, 0, off_t(bytes.size()))) {
            if (::ftruncate(fd, off_t(old.size())) != 0)
                partly = true;
            return error;
        }
    }
    qsizetype written = 0;
    bool cut = false;
    int error = writeAllAt(fd, bytes, written);
    // Cut last: a size limit below the old size would refuse to grow the file back.
    if (error == 0 && bytes.size() < old.size()) {
        cut = true;
        if (::ftruncate(fd, off_t(bytes.size())) != 0)
            error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (error == 0)
        return 0;
    // The old bytes back where they were changed, and its old length.
    qsizetype restored = 0;
    const QByteArray changed = cut ? old : old.left(written);
    partly = writeAllAt(fd, changed, restored) != 0 || ::ftruncate(fd, off_t(old.size())) != 0 ||
             ::fsync(fd) != 0;
    return error;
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
    if (::stat(name.constData(), &st) != 0)
        return ::access(name.constData(), W_OK) == 0;
    if (S_ISDIR(st.st_mode))
        return ::access(name.constData(), W_OK | X_OK) == 0;
    // Root may write anything; a file that nobody may write is meant to stay as it is.
    if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
        return false;
    return ::access(name.constData(), W_OK) == 0;
}

bool sameObject(const QString &a, const QString &b, bool &bothExist)
{
    struct stat first = {};
    struct stat second = {};
    bothExist = ::stat(nativePath(a).constData(), &first) == 0 &&
                ::stat(nativePath(b).constData(), &second) == 0;
    // Inode numbers are unique only within one device, so both must match.
    return bothExist && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::optional<ObjectId> objectId(const QString &path)
{
    struct stat st = {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return ObjectId(quint64(st.st_dev), quint64(st.st_ino));
}

// A refused file also returns 0 but leaves `file` unopened, so callers must look at notRegular
// before they read.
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
    // Asked again of the open descriptor, since the path may by now lead to something else than at
    // the first stat().
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        notRegular = true;
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Once this succeeds the QFile closes the descriptor; until then it must be closed here.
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

int writeInPlace(const QString &path, const QByteArray &bytes, bool *partly)
{
    if (partly)
        *partly = false;
    const QByteArray name = nativePath(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno; // ENXIO: a pipe that nobody reads
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return closeKeeping(fd, writeAll(fd, bytes)); // a device or a pipe takes them as they come
    // The old bytes, to put back on a failure, from the same file.
    QByteArray old;
    const int reader = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    struct stat same = {};
    int error = reader < 0 ? errno : ::fstat(reader, &same) != 0 ? errno : 0;
    if (error == 0 && (same.st_dev != st.st_dev || same.st_ino != st.st_ino))
        error = EAGAIN; // replaced meanwhile
    if (error == 0)
        error = readAll(reader, old);
    if (reader >= 0)
        ::close(reader);
    if (error != 0) {
        // Writable but not readable (mode 222): written over without a way back.
        if (error != EACCES)
            return closeKeeping(fd, error);
        const bool cut = ::ftruncate(fd, 0) == 0;
        error = cut ? writeAll(fd, bytes) : errno;
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (partly)
            *partly = error != 0 && cut;
        return closeKeeping(fd, error);
    }
    bool broken = false;
    error = overwrite(fd, old, bytes, broken);
    if (partly)
        *partly = broken;
    return closeKeeping(fd, error);
}

int replaceFile(const QString &path, const QByteArray &bytes, bool *partly)
{
    if (partly)
        *partly = false;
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
    removeLeftTemporaries(pathFromNative(folder));
    Temporary temporary;
    if (const int error = makeTemporary(folder, temporary)) {
        // A folder where this user may not make files, but may write the file itself.
        if (exists && (error == EACCES || error == EPERM))
            return writeInPlace(pathFromNative(target), bytes, partly);
        return error;
    }
    const auto discard = [&](int error) {
        ::unlink(temporary.path.constData());
        ::close(temporary.fd);
        return error;
    };
    if (exists) {
        // A new file belongs to whoever makes it: another owner's or group's file keeps
        // both when written in place.
        struct stat fresh = {};
        if (::fstat(temporary.fd, &fresh) != 0 || fresh.st_uid != existing.st_uid ||
            fresh.st_gid != existing.st_gid) {
            discard(0);
            return writeInPlace(pathFromNative(target), bytes, partly);
        }
        if (::fchmod(temporary.fd, existing.st_mode & 07777) != 0)
            return discard(errno);
    }
    if (const int error = fillTemporary(temporary, bytes))
        return discard(error);
    // Renamed while still locked, so that no sweep takes it before.
    if (::rename(temporary.path.constData(), target.constData()) != 0)
        return discard(errno);
    ::close(temporary.fd);
    syncFolder(folder);
    return 0;
}

int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = nativePath(path);
    const QByteArray folder = folderOf(name);
    removeLeftTemporaries(pathFromNative(folder));
    Temporary temporary;
    if (const int error = makeTemporary(folder, temporary))
        return error;
    int error = fillTemporary(temporary, bytes);
    // link() puts it in place whole and, unlike rename(), never over anything: an existing
    // file or a link, also one that leads nowhere, makes it fail with EEXIST.
    if (error == 0 && ::link(temporary.path.constData(), name.constData()) != 0) {
        error = errno;
        if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS)
            error = writeExclusively(name, bytes);
    }
    ::unlink(temporary.path.constData());
    ::close(temporary.fd);
    if (error == 0)
        syncFolder(folder);
    return error;
}

void removeLeftTemporaries(const QString &folder)
{
    const QByteArray base = nativePath(folder);
    DIR *dir = ::opendir(base.constData());
    if (!dir)
        return;
    const QByteArray own = kTemporaryStart + QByteArray::number(qint64(::getpid())) + '-';
    struct Left
    {
        QByteArray path;
        bool locked; // made by a version that locks it: "<process id>-<random>"
    };
    QList<Left> left;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith(kTemporaryStart) && name.endsWith(kTemporaryEnd) &&
            !name.startsWith(own))
            left << Left{base + '/' + name,
                         name.sliced(qsizetype(sizeof kTemporaryStart) - 1).contains('-')};
    }
    ::closedir(dir);
    for (const Left &file : left) {
        const char *path = file.path.constData();
        // Never through a link; O_RDWR where it can, since an emulated flock may need it.
        int fd = ::open(path, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat opened = {};
        struct stat named = {};
        // One that was never locked only once it is surely no longer written.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            (file.locked || ::time(nullptr) - opened.st_mtime > 600) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path, &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path);
        ::close(fd);
    }
}

bool nameFits(const QString &folder, const QString &fileName)
{
    const long limit = ::pathconf(nativePath(folder).constData(), _PC_NAME_MAX);
    return nativePath(fileName).size() <= (limit > 0 ? limit : 255);
}

int appendToFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = nativePath(path);
    const int fd =
        ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    struct stat entry;
    int error = ::fstat(fd, &entry) != 0 ? errno : S_ISREG(entry.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(fd);
        return error;
    }
    error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    return closeKeeping(fd, error);
}

QString recoverRawName(const QString &path)
{
    if (!path.contains(QChar::ReplacementCharacter) || status(path).kind != Kind::Missing)
        return path;
    const QStringList parts = QDir::cleanPath(QDir(path).absolutePath()).split(QLatin1Char('/'));
    QString found; // parts.first() is the empty name before the root's slash
    // The path is rebuilt from the root, because a folder's name may have lost bytes too, and what
    // lies in it can be looked up only under the recovered name.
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
                // Decoding shows bytes that are no UTF-8 as U+FFFD, so names that differ only in
                // 0xFE and 0xFF look alike and both fit. With two fits, or none, the path comes
                // back unchanged.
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
