#pragma once

#include "ConfigImage.h"
#include "SiteCheck.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
        QDateTime modified;
        qint64 size = -1;
        QString problem;      // why the file cannot be read (loadSiteFile); not checked then
        QDateTime programmed; // when the main window last programmed it, in this run
    };

    // What adding files came to, for the window's message line.
    struct Added
    {
        QStringList unread; // "name (why)"; added all the same, as entries with a problem
        QStringList known;  // names already among the devices
    };

    // The last change taken from a finding, to be undone.
    struct Change
    {
        QString path;
        QByteArray before; // the file's bytes before the change
        QString text;      // "pumpe.rt1: Empfang von Adresse 7 → 1"
    };

    const QList<Entry> &entries() const { return m_entries; }
    // The entries' names as the check and its findings call them (siteDeviceNames).
    QStringList names() const;
    QString folder() const { return m_folder; }

    // The folder's .rt1 files in place of the files of the folder opened before, those that
    // cannot be read among them; files added from elsewhere stay. Empty, or why the folder
    // cannot be a system's.
    QString openFolder(const QString &folder);
    // Reads each file once (one file under several names too); a file that cannot be read
    // becomes an entry with its problem.
    Added addFiles(const QStringList &paths);
    void remove(int index);
    // Reads again what changed on disk; true if anything did.
    bool refresh();

    // Writes the fix into the file of entry `index`: the old contents go to a backup in
    // `backupFolder` first, then the file is replaced in one step. The change, or why not.
    std::optional<Change> applyFix(int index, const SiteFix &fix, const QString &backupFolder,
                                   QString &why);
    // Puts the file's old bytes back. Empty, or why not.
    QString undo(const Change &change);

    // "Gerät B3" from the device's own address, made unique among the folder's files.
    QString suggestedName(const CellImage &cells) const;
    // Why `name` cannot be a new device's file name in the folder; empty if it can.
    QString nameProblem(const QString &name) const;
    // Saves a device read from the line as `name`.rt1 in the folder, never over a file, and
    // adds it. Empty, or why not.
    QString saveNew(const QString &name, const CellImage &cells, const QString &portName);

    void setProgrammed(const QString &path, const QDateTime &when);

private:
    bool read(Entry &entry);

    QString m_folder;
    QList<Entry> m_entries;
};

} // namespace zarvik
