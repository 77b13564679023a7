/*
 * Keeps a list of device files in step with the disk and overwrites one only after comparing its
 * present bytes with those expected. Opening a folder or adding files runs through read, which
 * fills an entry, and then readRecords, which attaches what the record says of it. applyFix and
 * undo compare, save, read the file again and add a record line. Order matters: m_folder and an
 * entry's cells have to be up to date before readRecords, since the record is judged against both.
 * Failures come back as message texts for the user, and an empty string means success.
 */
#include "SiteDevices.h"

#include "Backups.h"
#include "FileSystem.h"
#include "Rt1File.h"
#include "SameFile.h"
#include "SiteFiles.h"
#include "SiteIdentity.h"
#include "SystemError.h"
#include "VisibleText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace zarvik {

namespace {
// Characters a file name cannot hold on one of the systems the files travel between.
const QString kNotInNames = QStringLiteral("/\\:*?\"<>|");

QString displayName(const QString &path)
{
    return visibleText(QFileInfo(path).fileName());
}

// An empty file is no error, so the outcome lies in `why`, not in the returned bytes: it is set on
// failure and left untouched otherwise. Callers have to pass it in empty.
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
    // Cleared so that an older error is not reported for this read; if the read fails without
    // setting errno, EIO stands in.
    errno = 0;
    // One byte beyond the limit is enough: a file grown past it comes back longer than any content
    // within the limit and so compares unequal.
    const QByteArray bytes = file.read(rt1::kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        why = systemErrorText(errno != 0 ? errno : EIO);
    return bytes;
}
} // namespace

bool SiteDevices::read(Entry &entry)
{
    // Time and size are taken before the contents. If the file changes in between, the entry holds
    // the older stamp, and refresh can see the difference.
    const QFileInfo info(entry.path);
    entry.modified = info.lastModified();
    entry.size = info.size();
    const rt1::LoadResult loaded = loadSiteFile(entry.path);
    if (!loaded.ok) {
        // Cells, lines and bytes keep what an earlier successful read left there, so code acting
        // on them has to look at `problem` first, as applyFix does.
        entry.problem = loaded.errorText;
        return false;
    }
    entry.cells = loaded.cells;
    entry.lines = loaded.lines;
    entry.bytes = loaded.bytes;
    entry.problem.clear();
    return true;
}

QString SiteDevices::openFolder(const QString &folder)
{
    if (fs::status(folder).kind != fs::Kind::Folder)
        return QStringLiteral("Ordner %1 nicht vorhanden").arg(visiblePath(folder));
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    fs::removeLeftTemporaries(absolute);
    QString problem;
    // Listed before m_folder and m_entries are touched, so that a folder that cannot be listed
    // leaves the one opened before in place.
    const QStringList files = siteFilesIn(absolute, problem);
    if (!problem.isEmpty())
        return problem;
    // The former folder is still needed to find the entries to drop, while m_folder must be the
    // new one before addFiles, whose readRecords passes it on. Opening the same folder again drops
    // its entries and reads them anew.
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
        // Entries taken earlier in the same call are in m_entries already, so a file given twice,
        // or once more through a link, is caught as well.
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
    readRecords();
    return added;
}

// An index out of range is ignored. The entries behind the removed one move down by one, so
// indexes kept from before no longer fit.
void SiteDevices::remove(int index)
{
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

// Compares time and size alone, without opening unchanged files. An edit that keeps both is not
// noticed here, which is why applyFix and undo compare the bytes themselves.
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
    // readRecords stands first so that it runs even when `changed` is already true; the other way
    // round, || would skip it.
    return readRecords() || changed;
}

bool SiteDevices::readRecords()
{
    // Made anew for each pass: it keeps a folder's lines after the first look, so one that lived
    // longer would miss lines added since.
    siterecord::Records records;
    bool changed = false;
    for (Entry &entry : m_entries) {
        const std::optional<siterecord::Device> now = records.of(entry.path, entry.cells, m_folder);
        changed = changed || now != entry.record;
        entry.record = now;
    }
    return changed;
}

void SiteDevices::record(const QString &path, siterecord::Event event, const QString &detail)
{
    if (!sameFile(QFileInfo(path).absolutePath(), m_folder) && !inSystem(path))
        return;
    // The result replaces the one before, so a line written successfully also clears an older
    // problem. The file operation itself still counts as done.
    m_recordProblem = siterecord::add(path, event, detail);
    readRecords();
}

QString SiteDevices::applyFix(int index, const SiteFix &fix, const QString &backupFolder,
                              Change &taken)
{
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index).problem.isEmpty())
        return QStringLiteral("Gerät nicht mehr lesbar");
    Entry &entry = m_entries[index];
    // The fix was found for the file as it was read; a change made since (another program,
    // a second window) is never written over.
    QString unread;
    const QByteArray now = fileBytes(entry.path, unread);
    if (!unread.isEmpty())
        return QStringLiteral("nicht lesbar: ") + unread;
    if (now != entry.bytes) {
        // The entry now holds the new contents, but the fix is not tried on them: it was derived
        // from the old cells and may no longer fit.
        read(entry);
        return QStringLiteral("%1 wurde inzwischen geändert und neu geprüft")
            .arg(displayName(entry.path));
    }
    if (!fs::mayWrite(entry.path))
        return QStringLiteral("Datei nicht beschreibbar");
    Change change;
    change.path = entry.path;
    change.before = entry.bytes;
    // Worded while entry.cells still holds the old values; after the read below, the text would
    // start from the changed ones.
    change.text = fixText(index, fix);
    // Works on a copy, so that a failed backup or save leaves the entry as it was.
    CellImage cells = entry.cells;
    applySiteFix(cells, fix);
    change.after = rt1::withCells(entry.bytes, cells);

    const QString backup = rt1::backupPath(backupFolder, QFileInfo(entry.path).completeBaseName(),
                                           QDateTime::currentDateTime());
    // The backup has to succeed before the file is touched; if it fails, nothing is written to the
    // device's file.
    if (const QString failed = rt1::writeBackupCopy(backup, entry.bytes); !failed.isEmpty())
        return QStringLiteral("Sicherung fehlgeschlagen: ") + failed;
    const rt1::SaveResult saved = rt1::saveFile(entry.path, change.after);
    if (!saved.ok)
        return saved.errorText;
    // Read before the record line is added, because record goes through readRecords, which
    // compares the entry's cells with the last programming.
    read(entry);
    record(entry.path, siterecord::Event::FixTaken, change.text);
    taken = change;
    return {};
}

// Works from the path in the change, not from an index, so it still works after entries were
// removed or reordered. `changedSince` tells the case of a later edit apart from the other
// failures.
QString SiteDevices::undo(const Change &change, bool *changedSince)
{
    if (changedSince)
        *changedSince = false;
    const auto readAgain = [&] {
        // Whatever the file's time says: the change and its undoing may share it.
        for (Entry &entry : m_entries) {
            if (sameFile(entry.path, change.path))
                read(entry);
        }
    };
    QString unread;
    const QByteArray now = fileBytes(change.path, unread);
    if (!unread.isEmpty())
        return QStringLiteral("nicht lesbar: ") + unread;
    if (now != change.after) {
        if (changedSince)
            *changedSince = true;
        readAgain();
        return QStringLiteral("%1 wurde seit der Änderung noch einmal geändert und neu geprüft; "
                              "die Datei bleibt, wie sie jetzt ist")
            .arg(displayName(change.path));
    }
    if (!fs::mayWrite(change.path))
        return QStringLiteral("Datei nicht beschreibbar");
    const rt1::SaveResult saved = rt1::saveFile(change.path, change.before);
    if (!saved.ok)
        return saved.errorText;
    readAgain();
    record(change.path, siterecord::Event::FixUndone, change.text);
    return {};
}

QString SiteDevices::suggestedName() const
{
    const auto inFolder = std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return sameFile(QFileInfo(e.path).absolutePath(), m_folder);
    });
    QString name;
    // With two entries in the folder the first try is "Gerät 3", then "Gerät 4" if that is taken.
    // After 1000 tries the last name is returned without a check; saveNew checks it again in any
    // case.
    for (qsizetype n = inFolder + 1;
         n <= inFolder + 1000 && (name.isEmpty() || !nameProblem(name).isEmpty()); ++n)
        name = QStringLiteral("Gerät %1").arg(n);
    return name;
}

QString SiteDevices::nameProblem(const QString &name) const
{
    // Judged without the spaces around it; saveNew trims in the same way, so the name checked is
    // the name written.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Bitte einen Namen angeben.");
    if (std::any_of(trimmed.begin(), trimmed.end(),
                    [](QChar c) { return kNotInNames.contains(c) || c.unicode() < 0x20; }) ||
        trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return QStringLiteral("Ein Name darf keines der Zeichen %1 enthalten.").arg(kNotInNames);
    const QString fileName = trimmed + QStringLiteral(".rt1");
    if (!fs::nameFits(m_folder.isEmpty() ? QStringLiteral(".") : m_folder, fileName))
        return QStringLiteral("Der Name ist zu lang für einen Dateinamen.");
    // Looks at the entries without regard to case, so "Pumpe" is taken if pumpe.rt1 is listed,
    // even from another folder. The look at the disk then also finds what is no entry, such as a
    // file that appeared since or a folder of that name.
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
    // Never over a file, also not over one that appeared since the name was checked.
    const rt1::SaveResult saved = rt1::saveNewFile(path, rt1::deviceFileBytes(cells, portName));
    if (!saved.ok)
        return QStringLiteral("%1 nicht gespeichert: %2").arg(displayName(path), saved.errorText);
    // Added first, so that the entry exists when record calls readRecords and gets the new line at
    // once.
    addFiles({path});
    record(path, siterecord::Event::ReadIn,
           siterecord::recordDetail(
               portName, QStringLiteral("eigene Adresse %1").arg(cells[cell::kOwnAddress])));
    return {};
}

// `index` has to be valid, as at() requires; applyFix has checked it before calling. Position 0 is
// the one place in the single-device list built here.
QString SiteDevices::fixText(int index, const SiteFix &fix) const
{
    // The fix said of this one file alone, whichever device of the check it named.
    const Entry &entry = m_entries.at(index);
    SiteFix own = fix;
    own.device = 0;
    return siteFixText({SiteDevice{displayName(entry.path), entry.cells}}, own);
}

QStringList SiteDevices::names() const
{
    // Named together and in the order of the entries, so that a position in the result matches the
    // index of its entry.
    QStringList paths;
    for (const Entry &entry : m_entries)
        paths << entry.path;
    return siteDeviceNames(paths);
}

} // namespace zarvik
