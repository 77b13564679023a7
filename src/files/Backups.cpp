/*
 * Names, writes, recognises and thins out backup files of a device configuration. A caller first
 * gets a free path from backupPath(), then hands it to writeBackup(), directly or through
 * backupWriter(). The written file carries its own name in a marker line, and isBackup() later
 * compares that line with the name on disk. Only files that pass this check are counted and
 * removed by pruneBackups(), which runs after each successful writeBackup(). No state is held
 * between calls: the folder itself is the record.
 */
#include "Backups.h"

#include "NewFile.h"
#include "Rt1File.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

namespace zarvik::rt1 {

namespace {
// The names backupPath() gives.
const QRegularExpression &backupName()
{
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}_.+\\.rt1$"));
    return name;
}

QString markerFor(const QString &fileName)
{
    return QStringLiteral("Sicherung: ") + fileName;
}

QString portPart(const QString &portName)
{
    // "/dev/ttyUSB0" gives "ttyUSB0"; a name without a slash is taken whole, so "COM3:" becomes
    // "COM3_".
    QString part = portName.section(QLatin1Char('/'), -1);
    for (QChar &c : part) {
        if (!c.isLetterOrNumber() && c != u'-' && c != u'.' && c != u'_')
            c = u'_';
    }
    // backupName() wants at least one character after the time, so an empty part would make a name
    // that isBackup() rejects.
    return part.isEmpty() ? QStringLiteral("port") : part;
}

// A file this program wrote as a backup, under the name it gave it: the user's own files,
// links, folders and copies of a backup under another name never take part in the keeping.
bool isBackup(const QDir &folder, const QString &name)
{
    if (!backupName().match(name).hasMatch())
        return false;
    const QString path = folder.filePath(name);
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    // The whole file is loaded here, so the cheaper tests of name and kind come first.
    const LoadResult loaded = loadFile(path);
    return loaded.ok && loaded.lines.size() >= kBackupMarkerLine &&
           loaded.lines.at(kBackupMarkerLine - 1) == markerFor(name);
}

void pruneBackups(const QString &folder, const QStringList &keep)
{
    const QDir dir(folder);
    QSet<QString> kept;
    for (const QString &path : keep)
        kept.insert(QFileInfo(path).fileName());
    QStringList names = dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    names.removeIf([&dir](const QString &name) { return !isBackup(dir, name); });
    // The names begin with the time, so the oldest come first.
    qsizetype excess = names.size() - kBackupsKept;
    for (const QString &name : names) {
        if (excess <= 0)
            break;
        // A kept file is passed over without lowering excess, so a newer one goes instead: with 22
        // backups and the oldest kept, the second and third are removed.
        if (kept.contains(name))
            continue;
        QFile::remove(dir.filePath(name));
        --excess;
    }
}
} // namespace

bool isBackupFile(const QString &path)
{
    const QFileInfo info(path);
    return isBackup(info.dir(), info.fileName());
}

QDateTime backupTime(const QString &fileName)
{
    if (!backupName().match(fileName).hasMatch())
        return {};
    // The first 19 characters are the time. The pattern checks digits only, so a month 13 passes
    // it and comes out here as an invalid time.
    return QDateTime::fromString(fileName.left(19), QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
}

QString windowBackupFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("zarvik-config/backups"));
}

QString defaultBackupFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("backups"));
}

QString backupPath(const QString &folder, const QString &portName, const QDateTime &when,
                   const QStringList &taken)
{
    const QString stem = when.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss_")) + portPart(portName);
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".rt1"));
    // Nothing is created here, and `taken` is compared as text, so its paths must be spelt with
    // the same folder.
    for (int n = 2; QFileInfo::exists(path) || taken.contains(path); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.rt1").arg(n));
    return path;
}

QString writeBackup(const QString &path, const CellImage &cells, const QString &portName,
                    const QStringList &batch)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(folder);
    QStringList lines = buildLines(cells, portName, firmwareText(cells));
    // Must precede encodeLines(), and needs at least kBackupMarkerLine lines from buildLines().
    lines[kBackupMarkerLine - 1] = markerFor(QFileInfo(path).fileName());
    if (const int error = writeNewFile(path, encodeLines(lines)); error != 0)
        return QStringLiteral("%1 (Ordner %2)").arg(writeErrorReason(error), folder);
    // Reached only once the new file is written, so a failed backup costs no older one.
    pruneBackups(folder, QStringList(batch) << path);
    return {};
}

QString writeBackupCopy(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Ordner %1 kann nicht angelegt werden").arg(folder);
    if (const int error = writeNewFile(path, bytes); error != 0)
        return QStringLiteral("%1 (Ordner %2)").arg(writeErrorReason(error), folder);
    return {};
}

std::function<QString(const CellImage &cells)>
backupWriter(const QString &path, const QString &portName, const QStringList &batch)
{
    // Captured by value, so the writer may outlive the arguments.
    return [path, portName, batch](const CellImage &cells) {
        return writeBackup(path, cells, portName, batch);
    };
}

} // namespace zarvik::rt1
