#pragma once

#include <QString>

namespace zarvik {

// A name or a line from outside (a file, a device, the file system) as the program shows it
// in a terminal or on one line of the window: every control character becomes "\xHH", so
// that it can neither steer a terminal nor break a line; a byte of a file name that is no
// UTF-8 (kept as U+DC80 + byte) becomes "\xHH" too; the invisible characters that turn or
// hide the text around them (U+200B–U+200F, U+202A–U+202E, U+2066–U+2069) and any other lone
// surrogate become "\uHHHH". Everything else stays as it is.
QString visibleText(const QString &text);

// A file's or folder's path as the program shows it: with the system's separators
// (backslashes on Windows), then by visibleText's rule.
QString visiblePath(const QString &path);

} // namespace zarvik
