/*
 * Checks a folder's resolved path against the kernel's mount points and then asks the file system
 * itself.
 */
#include "PseudoFolders.h"

#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zarvik {

namespace {
bool under(const QString &path, const QString &folder)
{
    // The added slash keeps /device from counting as a folder under /dev.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

bool isPseudoFolder(const QString &folder)
{
    // Empty for a folder that does not exist; the cleaned absolute path stands in then.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path =
        canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
    for (const char *kernel : {"/proc", "/sys", "/dev"}) {
        if (under(path, QLatin1String(kernel)))
            return true;
    }
    return fs::isKernelFileSystem(path);
}

} // namespace zarvik
