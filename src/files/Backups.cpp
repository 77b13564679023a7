#include "Backups.h"

#include "Rt1File.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zarvik::rt1 {

namespace {
// Only files made by backupPath() take part in the keeping.
const QRegularExpression &backupName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_.+\\.rt1$"));
    return name;
}

QString portPart(const QString &portName)
{
    QString part = portName.section(QLatin1Char('/'), -1);
    for (QChar &c : part) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'.' && c != u'_')
            c = u'_';
    }
    return part.isEmpty() ? QStringLiteral("port") : part;
}

void pruneBackups(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    names.removeIf([](const QString &name) { return !backupName().match(name).hasMatch(); });
    // The names begin with the time, so the oldest come first.
    for (qsizetype i = 0; i + kBackupsKept < names.size(); ++i)
        QFile::remove(QDir(folder).filePath(names.at(i)));
}
} // namespace

QString backupPath(const QString &folder, const QString &portName, const QDateTime &when)
{
    const QString stem = when.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss_")) + portPart(portName);
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".rt1"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.rt1").arg(n));
    return path;
}

QString writeBackup(const QString &path, const CellImage &cells, const QString &portName)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(folder);
    const SaveResult saved =
        saveFile(path, encodeLines(buildLines(cells, portName, firmwareText(cells))));
    if (!saved.ok)
        return saved.errorText;
    pruneBackups(folder);
    return {};
}

} // namespace zarvik::rt1
