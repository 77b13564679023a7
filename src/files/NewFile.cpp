#include "NewFile.h"

#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zarvik {

#ifdef Q_OS_UNIX
int writeNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL also refuses a link in the file's place, even a dangling one.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    // A full disk or a network file system may only tell here.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0)
        ::unlink(name.constData());
    return error;
}
#else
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
#endif

QString writeErrorReason(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("kein Platz mehr auf dem Datenträger");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Speicherplatz-Kontingent erschöpft");
#endif
    case EROFS:
        return QStringLiteral("Datenträger schreibgeschützt");
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Schreibberechtigung");
    case EFBIG:
        return QStringLiteral("Datei zu groß");
    case EEXIST:
        return QStringLiteral("Datei schon vorhanden");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Ordner nicht vorhanden");
    case ENAMETOOLONG:
        return QStringLiteral("Name zu lang");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    default:
        return QStringLiteral("Schreibfehler (Fehler %1)").arg(errorNumber);
    }
}

} // namespace zarvik
