#include "SameFile.h"

#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace zarvik {

namespace {
#ifdef Q_OS_UNIX
bool sameObject(const QString &a, const QString &b, bool &bothExist)
{
    struct stat first = {};
    struct stat second = {};
    bothExist = ::stat(nativePath(a).constData(), &first) == 0 &&
                ::stat(nativePath(b).constData(), &second) == 0;
    return bothExist && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
#else
bool sameObject(const QString &a, const QString &b, bool &bothExist)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    bothExist = first.exists() && second.exists();
    return bothExist &&
           first.canonicalFilePath().compare(second.canonicalFilePath(), Qt::CaseInsensitive) == 0;
}
#endif
} // namespace

bool sameFile(const QString &a, const QString &b)
{
    bool bothExist = false;
    const bool same = sameObject(a, b, bothExist);
    if (bothExist)
        return same;
    // A file yet to be made: its name in its folder decides, however the folder is spelt.
    const QFileInfo first(QDir::cleanPath(QFileInfo(a).absoluteFilePath()));
    const QFileInfo second(QDir::cleanPath(QFileInfo(b).absoluteFilePath()));
    if (first.fileName() != second.fileName())
        return false;
    bool foldersExist = false;
    const bool sameFolder = sameObject(first.path(), second.path(), foldersExist);
    return foldersExist ? sameFolder : first.filePath() == second.filePath();
}

} // namespace zarvik
