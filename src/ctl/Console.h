#pragma once

#include <QString>

namespace zarvik::ctl {

// One line of our own on standard output or standard error. A control character that comes
// with a name from a file or a device is shown as \xHH instead of steering the terminal.
void printOut(const QString &line);
void printErr(const QString &line);
bool stderrIsTerminal();

} // namespace zarvik::ctl
