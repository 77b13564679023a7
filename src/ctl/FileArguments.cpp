#include "FileArguments.h"

#include "Console.h"
#include "Rt1File.h"
#include "VisibleText.h"

#include <QFileInfo>

#include <unistd.h>

namespace zarvik::ctl {

QString outputProblem(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("Ordner %1 nicht vorhanden").arg(folder.filePath());
    if (file.isDir())
        return QStringLiteral("ist ein Ordner");
    if (file.exists()) {
        if (::access(QFile::encodeName(file.filePath()).constData(), W_OK) != 0)
            return QStringLiteral("Datei nicht beschreibbar");
        return {};
    }
    if (::access(QFile::encodeName(folder.filePath()).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Ordner %1 nicht beschreibbar").arg(folder.filePath());
    return {};
}

QString loadErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Fehler bei \"Datei laden!\": %1 (%2)").arg(reason, visibleText(path));
}

std::optional<LoadedFile> loadOrReport(const QString &path)
{
    const rt1::LoadResult result = rt1::loadFile(path);
    if (!result.ok) {
        printErr(loadErrorText(path, result.errorText));
        return std::nullopt;
    }
    return LoadedFile{result.cells, result.portName};
}

} // namespace zarvik::ctl
