#pragma once

#include <QByteArray>
#include <QString>

// Writing a file that must not replace anything: a backup.
namespace zarvik {

// Creates `path` as a new file (never over an existing file, never through a link), writes
// the bytes and waits until they are on the disk. On failure nothing of the file remains.
// Returns 0, or the system's error number of what failed.
int writeNewFile(const QString &path, const QByteArray &bytes);

// What such an error number means to the user: "kein Platz mehr auf dem Datenträger".
QString writeErrorReason(int errorNumber);

} // namespace zarvik
