#include "NewFile.h"

#include "FileSystem.h"
#include "SystemError.h"

#include <cerrno>

namespace zarvik {

int writeNewFile(const QString &path, const QByteArray &bytes)
{
    return fs::writeNewFile(path, bytes);
}

QString writeErrorReason(int errorNumber)
{
    // Where writing puts it more plainly than the system's table.
    switch (errorNumber) {
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Schreibberechtigung");
    case EEXIST:
        return QStringLiteral("Datei schon vorhanden");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Ordner nicht vorhanden");
    case ENXIO:
        return QStringLiteral("niemand liest die Pipe");
    // A file size limit (ulimit -f); the files written here are far below any file system's.
    case EFBIG:
        return QStringLiteral("Grenze für die Dateigröße erreicht");
    default:
        break;
    }
    return systemErrorText(errorNumber);
}

} // namespace zarvik
