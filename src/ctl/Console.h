#pragma once

#include <QString>

#include <functional>

namespace zarvik::ctl {

// One line of our own on standard output or standard error. A control character that comes
// with a name from a file or a device is shown as \xHH instead of steering the terminal.
void printOut(const QString &line);
void printErr(const QString &line);
// Text of several lines, as it stands (made visible already).
void printText(const QString &text);
// Whether standard error is a terminal; never while a sink takes the lines.
bool stderrIsTerminal();

// Where the lines go: standard output and standard error, unless a sink takes them (a test
// that runs the commands in its own process). An empty sink gives them back to the streams.
using ConsoleSink = std::function<void(bool error, const QString &text)>;
void setConsoleSink(ConsoleSink sink);

} // namespace zarvik::ctl
