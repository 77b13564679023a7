/*
 * Reads backup files into entries, lists a folder's entries with the newest first, and words them
 * for the user. Both a single file and a whole folder go through readBackup, so the same test
 * decides what counts as a backup.
 */
#include "BackupList.h"

#include "Backups.h"
#include "ChoiceFields.h"
#include "Rt1File.h"
#include "VisibleText.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace zarvik::rt1 {

QString BackupEntry::modeText() const
{
    return QString::fromUtf8(isBroadcastMode(cells) ? choicefield::kBroadcastMode.label
                                                    : choicefield::kNormalMode.label);
}

QString BackupEntry::takenText() const
{
    return taken.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString BackupEntry::summary() const
{
    return QStringLiteral("%1, %2, eigene Adresse %3, %4")
        .arg(takenText(), visibleText(portName))
        .arg(ownAddress())
        .arg(modeText());
}

std::optional<BackupEntry> readBackup(const QString &path)
{
    if (!isBackupFile(path))
        return std::nullopt;
    const LoadResult loaded = loadFile(path);
    // A backup that cannot be loaded is treated like a file that is none, so one damaged file does
    // not keep listBackups from returning the others.
    if (!loaded.ok)
        return std::nullopt;
    // The values follow the order of the members in BackupEntry.
    return BackupEntry{path, backupTime(QFileInfo(path).fileName()), loaded.portName, loaded.cells};
}

QList<BackupEntry> listBackups(const QString &folder)
{
    const QDir dir(folder);
    QList<BackupEntry> entries;
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name)) {
        if (const std::optional<BackupEntry> entry = readBackup(dir.filePath(name)))
            entries << *entry;
    }
    // By the time in the name; of one second, the later name ("_2" after none) first.
    std::sort(entries.begin(), entries.end(), [](const BackupEntry &a, const BackupEntry &b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        // '_' sorts above '.', so a name with "_2" is greater than the same name without it. Names
        // within a folder differ, so the order is always definite.
        return QFileInfo(a.path).fileName() > QFileInfo(b.path).fileName();
    });
    return entries;
}

QString playBackNote(const BackupEntry &entry, const QString &port, bool backupFirst,
                     bool checkAfter)
{
    QString note = QStringLiteral("Zurückgespielt an %1: die Zellen 0 bis 125 so, wie sie "
                                  "gesichert sind.")
                       .arg(visibleText(port));
    // The names are compared raw and made visible only for the text.
    if (entry.portName != port)
        note += QStringLiteral(" Gesichert wurde an %1.").arg(visibleText(entry.portName));
    const auto onOff = [](bool on) { return on ? QStringLiteral("ein") : QStringLiteral("aus"); };
    // These arg calls apply only to this literal, not to the note before it, so a percent sign in
    // a port name stays untouched.
    return note + QStringLiteral("\nVor dem Programmieren sichern: %1, nach dem Programmieren "
                                 "prüfen: %2 (Menü Kommunikation).")
                      .arg(onOff(backupFirst), onOff(checkAfter));
}

} // namespace zarvik::rt1
