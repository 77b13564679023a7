/*
 * Turns a mix of folders and files into one list in which no file occurs twice. siteInputs
 * replaces each folder by what siteFilesIn finds there and passes every file through one shared
 * step, which either adds it or notes it as another spelling of a file already taken.
 */
#include "SiteFiles.h"

#include "FileSystem.h"
#include "SameFile.h"
#include "VisibleText.h"

#include <QDir>

#include <algorithm>

namespace zarvik {

QStringList siteFilesIn(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("*.rt1"), QStringLiteral("*.RT1"),
                                              QStringLiteral("*.Rt1"), QStringLiteral("*.rT1")},
                                             QDir::Files | QDir::Readable, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (fs::status(path).kind == fs::Kind::Regular)
            files << path;
    }
    files.removeDuplicates();
    return files;
}

SiteInputs siteInputs(const QStringList &paths)
{
    SiteInputs inputs;
    const auto take = [&inputs](const QString &file) {
        const auto known =
            std::find_if(inputs.files.begin(), inputs.files.end(),
                         [&](const QString &input) { return sameFile(input, file); });
        if (known == inputs.files.end()) {
            // Both lists grow together, so the same index in each belongs to the same file; the
            // branch below relies on this.
            inputs.files << file;
            inputs.otherSpellings << QStringList{};
        } else {
            inputs.otherSpellings[known - inputs.files.begin()] << file;
        }
    };
    for (const QString &path : paths) {
        // A missing path is no folder either, so it enters the list like a file.
        if (fs::status(path).kind != fs::Kind::Folder) {
            take(path);
            continue;
        }
        const QStringList inFolder = siteFilesIn(path);
        // Only the first such folder is named, and the paths after it are still taken.
        if (inFolder.isEmpty() && inputs.problem.isEmpty())
            inputs.problem =
                QStringLiteral("im Ordner %1 liegt keine .rt1-Datei").arg(visibleText(path));
        for (const QString &file : inFolder)
            take(file);
    }
    return inputs;
}

} // namespace zarvik
