#pragma once

#include "ConfigImage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Backups of a device's configuration, taken before it is programmed: .rt1 files named by
// the time and the port, in one folder, the newest kBackupsKept of them kept.
namespace zarvik::rt1 {

inline constexpr int kBackupsKept = 20;
// A backup names itself here, in the first of the free lines: "Sicherung: <file name>".
// Only a regular file under a backup's name that says so counts as a backup.
inline constexpr int kBackupMarkerLine = 130;

// "2026-12-14_09-30-05_ttyUSB0.rt1" in folder; the port's last path part, with anything
// unusual in a file name made "_". A name already taken on disk or in `taken` (the other
// backups of a batch) gets "_2", "_3", ...
QString backupPath(const QString &folder, const QString &portName, const QDateTime &when,
                   const QStringList &taken = {});

// Whether the file at path is one this program wrote as a backup: a regular file under a
// backup's name whose line 130 names it so (a link, a copy under another name: no backup).
bool isBackupFile(const QString &path);
// When a backup was read, from its name; invalid for any other name.
QDateTime backupTime(const QString &fileName);
// Where the window keeps its backups, whichever program asks: "backups" in zarvik-config's
// data folder (~/.local/share/zarvik-config/backups, %LOCALAPPDATA%\zarvik-config\backups).
QString windowBackupFolder();
// Where the window keeps its backups unless it is given a folder: "backups" in the running
// program's own data folder, which for zarvik-config is windowBackupFolder() (a test keeps its
// own).
QString defaultBackupFolder();

// Writes the cells as a new configuration file (the port name in line 129) to path, making
// its folder if needed, then removes the oldest backups in that folder beyond kBackupsKept;
// never the one just written nor any in `batch` (the backups of the batch it belongs to).
// Returns why it could not write, in words that name the folder; empty when done.
QString writeBackup(const QString &path, const CellImage &cells, const QString &portName,
                    const QStringList &batch = {});

// Keeps a file's own bytes, exactly as they are, as a new file at path (the backup taken
// before a change to the file), making its folder if needed. Such a copy names itself
// nowhere, so the keeping of the newest backups never removes it. Returns why it could not
// write, in words that name the folder; empty when done.
QString writeBackupCopy(const QString &path, const QByteArray &bytes);

// The backup step of a programming, for the window and zarvikctl alike: writeBackup() of the
// cells it is given, with these arguments.
std::function<QString(const CellImage &cells)>
backupWriter(const QString &path, const QString &portName, const QStringList &batch = {});

} // namespace zarvik::rt1
