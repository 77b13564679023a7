#pragma once

#include <QByteArray>
#include <QString>

// Writing a file that must not replace anything: a backup.
namespace zarvik {

// Makes `path` as a new file with the bytes, whole or not at all (written beside it, then put
// in place), never over an existing file or a link. Returns 0, or the system's error number
// of what failed.
int writeNewFile(const QString &path, const QByteArray &bytes);

// What such an error number means to the user: "kein Platz mehr auf dem Datenträger".
QString writeErrorReason(int errorNumber);

} // namespace zarvik
