#pragma once

#include "ConfigImage.h"

#include <QDateTime>
#include <QString>

// Backups of a device's configuration, taken before it is programmed: .rt1 files named by
// the time and the port, in one folder, the newest kBackupsKept of them kept.
namespace zarvik::rt1 {

inline constexpr int kBackupsKept = 20;

// "2026-12-14_09-30-05_ttyUSB0.rt1" in folder; the port's last path part, with anything
// unusual in a file name made "_". A name already taken gets "_2", "_3", ...
QString backupPath(const QString &folder, const QString &portName, const QDateTime &when);

// Writes the cells as a configuration file (the port name in line 129) to path, making its
// folder if needed, then removes the oldest backups in that folder beyond kBackupsKept.
// Returns why it could not write, empty when done.
QString writeBackup(const QString &path, const CellImage &cells, const QString &portName);

} // namespace zarvik::rt1
