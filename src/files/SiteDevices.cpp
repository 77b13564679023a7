#include "SiteDevices.h"

#include "Backups.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "Rt1File.h"
#include "SameFile.h"
#include "SiteFiles.h"
#include "SystemError.h"
#include "VisibleText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zarvik {

namespace {
// Characters a file name cannot hold on one of the systems the files travel between.
const QString kNotInNames = QStringLiteral("/\\:*?\"<>|");

QString displayName(const QString &path)
{
    return visibleText(QFileInfo(path).fileName());
}

QByteArray fileBytes(const QString &path, QString &why)
{
    QFile file;
    bool notRegular = false;
    if (const int error = fs::openForReading(file, path, notRegular)) {
        why = systemErrorText(error);
        return {};
    }
    if (notRegular) {
        why = QStringLiteral("keine reguläre Datei");
        return {};
    }
    return file.read(rt1::kMaxFileSize);
}
} // namespace

bool SiteDevices::read(Entry &entry)
{
    const QFileInfo info(entry.path);
    entry.modified = info.lastModified();
    entry.size = info.size();
    const rt1::LoadResult loaded = loadSiteFile(entry.path);
    if (!loaded.ok) {
        entry.problem = loaded.errorText;
        return false;
    }
    entry.cells = loaded.cells;
    entry.lines = loaded.lines;
    entry.problem.clear();
    return true;
}

QString SiteDevices::openFolder(const QString &folder)
{
    if (fs::status(folder).kind != fs::Kind::Folder)
        return QStringLiteral("Ordner %1 nicht vorhanden").arg(visiblePath(folder));
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    QString problem;
    const QStringList files = siteFilesIn(absolute, problem);
    if (!problem.isEmpty())
        return problem;
    const QString previous = m_folder;
    m_folder = absolute;
    // The files of the folder opened before go; files added from elsewhere stay.
    if (!previous.isEmpty())
        m_entries.removeIf(
            [&](const Entry &e) { return sameFile(QFileInfo(e.path).absolutePath(), previous); });
    addFiles(files);
    return {};
}

SiteDevices::Added SiteDevices::addFiles(const QStringList &paths)
{
    Added added;
    for (const QString &path : paths) {
        Entry entry;
        entry.path = QFileInfo(path).absoluteFilePath();
        if (std::any_of(m_entries.begin(), m_entries.end(),
                        [&](const Entry &e) { return sameFile(e.path, entry.path); })) {
            added.known << displayName(path);
            continue;
        }
        // One that cannot be read stays as an entry, named with its problem, and is tried
        // again with every refresh.
        if (!read(entry))
            added.unread << QStringLiteral("%1 (%2)").arg(displayName(path), entry.problem);
        m_entries << entry;
    }
    return added;
}

void SiteDevices::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

bool SiteDevices::refresh()
{
    bool changed = false;
    for (Entry &entry : m_entries) {
        const QFileInfo info(entry.path);
        if (!entry.problem.isEmpty() || info.lastModified() != entry.modified ||
            info.size() != entry.size) {
            read(entry);
            changed = true;
        }
    }
    return changed;
}

std::optional<SiteDevices::Change> SiteDevices::applyFix(int index, const SiteFix &fix,
                                                         const QString &backupFolder, QString &why)
{
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index).problem.isEmpty()) {
        why = QStringLiteral("Gerät nicht mehr lesbar");
        return std::nullopt;
    }
    Entry &entry = m_entries[index];
    // The file as it is now, not as it was read: someone may have changed it meanwhile.
    if (!read(entry)) {
        why = entry.problem;
        return std::nullopt;
    }
    Change change;
    change.path = entry.path;
    change.before = fileBytes(entry.path, why);
    if (change.before.isEmpty())
        return std::nullopt;
    SiteDevice shown{displayName(entry.path), entry.cells};
    SiteFix own = fix;
    own.device = 0;
    change.text = siteFixText({shown}, own);

    const QString portName = entry.lines.value(rt1::kPortLine - 1);
    const QString backup = rt1::backupPath(backupFolder, QFileInfo(entry.path).completeBaseName(),
                                           QDateTime::currentDateTime());
    if (const QString failed = rt1::writeBackup(backup, entry.cells, portName); !failed.isEmpty()) {
        why = QStringLiteral("Sicherung fehlgeschlagen: ") + failed;
        return std::nullopt;
    }
    CellImage cells = entry.cells;
    applySiteFix(cells, fix);
    QStringList lines = entry.lines;
    for (int i = 0; i < kCellCount && i < lines.size(); ++i)
        lines[i] = QString::number(cells[std::size_t(i)]);
    const rt1::SaveResult saved = rt1::saveFile(entry.path, rt1::encodeLines(lines));
    if (!saved.ok) {
        why = saved.errorText;
        return std::nullopt;
    }
    read(entry);
    return change;
}

QString SiteDevices::undo(const Change &change)
{
    const rt1::SaveResult saved = rt1::saveFile(change.path, change.before);
    if (!saved.ok)
        return saved.errorText;
    // Read again whatever the file's time says: the change and its undoing may share it.
    for (Entry &entry : m_entries) {
        if (sameFile(entry.path, change.path))
            read(entry);
    }
    return {};
}

QString SiteDevices::suggestedName(const CellImage &cells) const
{
    const QString base = QStringLiteral("Gerät B%1").arg(cells[cell::kOwnAddress]);
    QString name = base;
    for (int n = 2; !nameProblem(name).isEmpty() && n < 1000; ++n)
        name = QStringLiteral("%1 (%2)").arg(base).arg(n);
    return name;
}

QString SiteDevices::nameProblem(const QString &name) const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Bitte einen Namen angeben.");
    if (std::any_of(trimmed.begin(), trimmed.end(),
                    [](QChar c) { return kNotInNames.contains(c) || c.unicode() < 0x20; }) ||
        trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return QStringLiteral("Ein Name darf keines der Zeichen %1 enthalten.").arg(kNotInNames);
    const QString fileName = trimmed + QStringLiteral(".rt1");
    const bool taken = std::any_of(m_entries.begin(), m_entries.end(),
                                   [&](const Entry &e) {
                                       return QFileInfo(e.path).fileName().compare(
                                                  fileName, Qt::CaseInsensitive) == 0;
                                   }) ||
                       (!m_folder.isEmpty() &&
                        fs::status(QDir(m_folder).filePath(fileName)).kind != fs::Kind::Missing);
    if (taken)
        return QStringLiteral("Den Namen „%1“ hat schon ein Gerät dieser Anlage.")
            .arg(visibleText(trimmed));
    return {};
}

QString SiteDevices::saveNew(const QString &name, const CellImage &cells, const QString &portName)
{
    if (m_folder.isEmpty())
        return QStringLiteral("Keine Anlage geöffnet.");
    if (const QString problem = nameProblem(name); !problem.isEmpty())
        return problem;
    const QString path = QDir(m_folder).filePath(name.trimmed() + QStringLiteral(".rt1"));
    const QByteArray bytes =
        rt1::encodeLines(rt1::buildLines(cells, portName, firmwareText(cells)));
    // Never over a file, also not over one that appeared since the name was checked.
    if (const int error = fs::writeNewFile(path, bytes); error != 0)
        return QStringLiteral("%1 nicht gespeichert: %2")
            .arg(displayName(path), writeErrorReason(error));
    addFiles({path});
    return {};
}

void SiteDevices::setProgrammed(const QString &path, const QDateTime &when)
{
    for (Entry &entry : m_entries) {
        if (sameFile(entry.path, path))
            entry.programmed = when;
    }
}

QStringList SiteDevices::names() const
{
    QStringList paths;
    for (const Entry &entry : m_entries)
        paths << entry.path;
    return siteDeviceNames(paths);
}

} // namespace zarvik
