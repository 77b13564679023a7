#pragma once

// Backups as the window and zarvikctl take them, at times of the test's choosing, and the
// bytes a programming sends: for the tests of the way back.

#include "Backups.h"
#include "ConfigImage.h"
#include "Protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace testsupport {

// A time of December 2026.
inline QDateTime decemberAt(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second));
}

// Writes a backup of `cells` as read from `port` at `when` into `folder`; its path, or nothing
// when it could not be written.
inline QString writeBackupAt(const QString &folder, const QString &port, const QDateTime &when,
                             const zarvik::CellImage &cells)
{
    const QString path = zarvik::rt1::backupPath(folder, port, when);
    return zarvik::rt1::writeBackup(path, cells, port).isEmpty() ? path : QString();
}

// The bytes a programming of exactly these cells sends: the lead-in, then a write request
// per cell 0..125.
inline QByteArray programmingBytes(const zarvik::CellImage &cells)
{
    QByteArray bytes(zarvik::kLeadInLength, char(zarvik::kLeadInByte));
    for (int i = 0; i < zarvik::kProgramCellCount; ++i)
        bytes.append(char(zarvik::CMD_WRITE_CELL))
            .append(char(i))
            .append(char(cells[std::size_t(i)]));
    return bytes;
}

} // namespace testsupport
