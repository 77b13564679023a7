#pragma once

#include <QString>

namespace zarvik {

// A name or a line from outside (a file, a device, the file system) as the program shows it
// in a terminal or on one line of the window: every control character becomes "\xHH", so
// that it can neither steer a terminal nor break a line. Everything else stays as it is.
QString visibleText(const QString &text);

} // namespace zarvik
