#pragma once

#include "ConfigImage.h"
#include "SiteCheck.h"
#include "SiteRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The devices of one radio system ("Anlage") as files: a folder's .rt1 files and files
// added from elsewhere, which stay where they are. Reads them, reads them again when they
// change on disk, takes a proposed fix into a file (the old one kept as a backup first) and
// back, and saves a device read from the line as a new file in the folder.
namespace zarvik {

class SiteDevices
{
public:
    struct Entry
    {
        QString path; // absolute
        CellImage cells{};
        QStringList lines; // the file's lines as read
        QByteArray bytes;  // the file as read: what `cells` and the check stand for
        QDateTime modified;
        qint64 size = -1;
        QString problem; // why the file cannot be read (loadSiteFile); not checked then
        // What the system's record says of it; nothing for a file of no system.
        std::optional<siterecord::Device> record;
    };

    // What adding files came to, for the window's message line.
    struct Added
    {
        QStringList unread; // "name (why)"; added all the same, as entries with a problem
        QStringList known;  // names already among the devices
    };

    // A change taken from a finding, to be undone.
    struct Change
    {
        QString path;
        QByteArray before; // the file's bytes before the change
        QByteArray after;  // what the change wrote
        QString text;      // "pumpe.rt1: Empfang von Adresse 7 → 1"
    };

    const QList<Entry> &entries() const { return m_entries; }
    // The entries' names as the check and its findings call them (siteDeviceNames).
    QStringList names() const;
    QString folder() const { return m_folder; }

    // The folder's .rt1 files in place of the files of the folder opened before, those that
    // cannot be read among them; files added from elsewhere stay; temporary files an
    // interrupted run left there go. Empty, or why the folder cannot be a system's.
    QString openFolder(const QString &folder);
    // Reads each file once (one file under several names too); a file that cannot be read
    // becomes an entry with its problem.
    Added addFiles(const QStringList &paths);
    void remove(int index);
    // Reads again what changed on disk, the records too; true if anything did.
    bool refresh();

    // Writes the fix into the file of entry `index`, only into the file as it was read (and
    // checked): one changed on disk since is read again instead, and nothing is written. The
    // file's old bytes go to a backup in `backupFolder` first, then only the lines of the
    // cells the fix changes are written anew. A write-protected file is refused. Empty, with
    // the change in `taken`, or why not.
    QString applyFix(int index, const SiteFix &fix, const QString &backupFolder, Change &taken);
    // Puts the file's old bytes back, only while it holds what the change wrote: an edit made
    // since is never taken back (`changedSince` then, and the file is read again). Empty, or
    // why not.
    QString undo(const Change &change, bool *changedSince = nullptr);
    // What taking the fix into entry `index` changes, named by the file:
    // "pumpe.rt1: Empfang von Adresse 7 → 1".
    QString fixText(int index, const SiteFix &fix) const;

    // "Gerät 3" for the folder's third device, made unique among its files: the name offered
    // before a device is read, whose address is not known yet.
    QString suggestedName() const;
    // Why `name` cannot be a new device's file name in the folder (a sign a file name cannot
    // hold, too long for one, taken); empty if it can.
    QString nameProblem(const QString &name) const;
    // Saves a device read from the line as `name`.rt1 in the folder, never over a file, and
    // adds it. Empty, or why not.
    QString saveNew(const QString &name, const CellImage &cells, const QString &portName);

    // Why the last line for a record could not be written (a fix, an undo, a read-in that
    // was done all the same); empty when it was. Emptied by the call.
    QString takeRecordProblem() { return std::exchange(m_recordProblem, {}); }

private:
    bool read(Entry &entry);
    // What the records say of each entry; true if that changed.
    bool readRecords();
    // A line in the record of the system `path` is a device of: this folder's, or the
    // folder of a file added from another system.
    void record(const QString &path, siterecord::Event event, const QString &detail);

    QString m_folder;
    QList<Entry> m_entries;
    QString m_recordProblem;
};

} // namespace zarvik
