#include "PortList.h"

#include <QDir>
#include <QFileInfo>

namespace zarvik {

QList<StableName> stableNames(const QString &folder)
{
    QList<StableName> names;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink())
            continue;
        // canonicalFilePath() is empty for a link whose target is gone.
        names.append({entry.absoluteFilePath(), entry.canonicalFilePath()});
    }
    return names;
}

} // namespace zarvik
