#pragma once

#include "ConfigImage.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The backups of a folder as "Sicherung zurückspielen…" and zarvikctl offer them: when each
// was read, from which port, and which device it holds (its own address and mode).
namespace zarvik::rt1 {

struct BackupEntry
{
    QString path;
    QDateTime taken;  // when it was read, from its name
    QString portName; // the port it was read from (line 129)
    CellImage cells{};

    int ownAddress() const { return cells[cell::kOwnAddress]; }
    // "Normalbetrieb", "Broadcastbetrieb"
    QString modeText() const;
    // "14.12.2026 09:30:05"
    QString takenText() const;
    // "14.12.2026 09:30:05, /dev/ttyUSB0, eigene Adresse 9, Normalbetrieb"
    QString summary() const;
};

// The backup at path; nothing where it is none (isBackupFile) or cannot be read.
std::optional<BackupEntry> readBackup(const QString &path);
// The folder's backups, the newest first; the user's own files, links and folders beside them
// are none.
QList<BackupEntry> listBackups(const QString &folder);

// What playing `entry` back does, for the one who is about to: the port it goes to (and the
// one it was read from, where that is another), that it goes cell for cell as it was read,
// and the two options of the Kommunikation menu.
QString playBackNote(const BackupEntry &entry, const QString &port, bool backupFirst,
                     bool checkAfter);

} // namespace zarvik::rt1
