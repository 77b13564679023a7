#include "SameFile.h"

#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zarvik {

bool sameFile(const QString &a, const QString &b)
{
    bool bothExist = false;
    const bool same = fs::sameObject(a, b, bothExist);
    if (bothExist)
        return same;
    // A file yet to be made: its name in its folder decides, however the folder is spelt.
    const QFileInfo first(QDir::cleanPath(QFileInfo(a).absoluteFilePath()));
    const QFileInfo second(QDir::cleanPath(QFileInfo(b).absoluteFilePath()));
    if (first.fileName() != second.fileName())
        return false;
    bool foldersExist = false;
    const bool sameFolder = fs::sameObject(first.path(), second.path(), foldersExist);
    return foldersExist ? sameFolder : first.filePath() == second.filePath();
}

} // namespace zarvik
