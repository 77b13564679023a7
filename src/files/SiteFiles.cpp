#include "SiteFiles.h"

#include "FileSystem.h"
#include "SameFile.h"
#include "SystemError.h"
#include "VisibleText.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cerrno>

namespace zarvik {

namespace {

QString specialText(fs::Special special, bool link)
{
    switch (special) {
    case fs::Special::Pipe:
        return link ? QStringLiteral("ein Verweis auf eine FIFO")
                    : QStringLiteral("keine Datei, sondern eine FIFO");
    case fs::Special::Socket:
        return link ? QStringLiteral("ein Verweis auf einen Socket")
                    : QStringLiteral("keine Datei, sondern ein Socket");
    case fs::Special::Device:
        return link ? QStringLiteral("ein Verweis auf ein Gerät")
                    : QStringLiteral("keine Datei, sondern ein Gerät");
    case fs::Special::None:
        break;
    }
    return QStringLiteral("keine reguläre Datei");
}

rt1::LoadResult refused(rt1::LoadError error, const QString &why)
{
    rt1::LoadResult result;
    result.error = error;
    result.errorText = why;
    return result;
}

} // namespace

QStringList siteFilesIn(const QString &folder, QString &problem)
{
    // The system's own listing: QDir's would lose the bytes of a name that are no UTF-8.
    QStringList names;
    if (const int error = fs::folderEntries(folder, names)) {
        problem = QStringLiteral("Ordner %1 nicht lesbar: %2")
                      .arg(visiblePath(folder), systemErrorText(error));
        return {};
    }
    std::sort(names.begin(), names.end());
    const QDir dir(folder);
    QStringList files;
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(".rt1"), Qt::CaseInsensitive))
            continue;
        const QString path = dir.filePath(name);
        if (fs::status(path).kind != fs::Kind::Folder)
            files << path;
    }
    return files;
}

SiteInputs siteInputs(const QStringList &paths)
{
    SiteInputs inputs;
    // Each file is looked at once, so that a folder of thousands takes no comparison of every
    // pair; the few that cannot be looked at are compared by their names.
    QHash<fs::ObjectId, qsizetype> byId;
    QList<qsizetype> unknown;
    const auto take = [&](const QString &file) {
        const std::optional<fs::ObjectId> id = fs::objectId(file);
        qsizetype known = -1;
        if (id) {
            known = byId.value(*id, -1);
        } else {
            const auto same = std::find_if(unknown.begin(), unknown.end(), [&](qsizetype i) {
                return sameFile(inputs.files.at(i), file);
            });
            known = same == unknown.end() ? -1 : *same;
        }
        if (known >= 0) {
            inputs.otherSpellings[known] << file;
            return;
        }
        if (id)
            byId.insert(*id, inputs.files.size());
        else
            unknown << inputs.files.size();
        inputs.files << file;
        inputs.otherSpellings << QStringList{};
    };
    const auto note = [&inputs](const QString &problem) {
        if (inputs.problem.isEmpty())
            inputs.problem = problem;
    };
    for (const QString &path : paths) {
        const fs::Status status = fs::status(path);
        if (status.kind == fs::Kind::Missing && !status.link && status.errorNumber == ENOENT) {
            // A name given that leads to nothing at all is a wrong argument, not a file.
            note(QStringLiteral("nicht vorhanden (%1)").arg(visiblePath(path)));
            continue;
        }
        if (status.kind != fs::Kind::Folder) {
            take(path);
            continue;
        }
        // What an interrupted run left in a system's folder goes with the next look at it.
        fs::removeLeftTemporaries(path);
        QString problem;
        const QStringList inFolder = siteFilesIn(path, problem);
        if (!problem.isEmpty())
            note(problem);
        else if (inFolder.isEmpty())
            note(QStringLiteral("im Ordner %1 liegt keine .rt1-Datei").arg(visiblePath(path)));
        for (const QString &file : inFolder)
            take(file);
    }
    return inputs;
}

rt1::LoadResult loadSiteFile(const QString &path)
{
    // Refused by its type before anything is opened: a FIFO or a device could make the read
    // wait or never end.
    const fs::Status status = fs::status(path);
    switch (status.kind) {
    case fs::Kind::Missing:
        return refused(rt1::LoadError::CannotOpen,
                       status.link && status.errorNumber == ENOENT
                           ? QStringLiteral("ein Verweis, der ins Leere zeigt")
                           : QStringLiteral("nicht lesbar: ") +
                                 systemErrorText(status.errorNumber));
    case fs::Kind::Folder:
        return refused(rt1::LoadError::NotRegular,
                       status.link ? QStringLiteral("ein Verweis auf einen Ordner")
                                   : QStringLiteral("keine Datei, sondern ein Ordner"));
    case fs::Kind::Other:
        return refused(rt1::LoadError::NotRegular, specialText(status.special, status.link));
    case fs::Kind::Regular:
        break;
    }
    rt1::LoadResult loaded = rt1::loadFile(path);
    if (loaded.error == rt1::LoadError::CannotOpen)
        loaded.errorText = QStringLiteral("nicht lesbar: ") + loaded.errorText;
    return loaded;
}

QString overDeviceFile(const QString &output, const QStringList &deviceFiles,
                       const QString &theWhat)
{
    for (const QString &device : deviceFiles) {
        if (sameFile(output, device))
            return QStringLiteral("%1 würde die Gerätedatei %2 überschreiben")
                .arg(theWhat, visiblePath(device));
    }
    return {};
}

} // namespace zarvik
