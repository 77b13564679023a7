#pragma once

#include <QString>

class QJsonObject;

#include <functional>

namespace zarvik::ctl {

// One line of our own on standard output or standard error. A control character that comes
// with a name from a file or a device is shown as \xHH instead of steering the terminal.
void printOut(const QString &line);
void printErr(const QString &line);
// Text of several lines, as it stands (made visible already).
void printText(const QString &text);
// A line on standard error that tells, but reports no fault: left out with -q.
void printNote(const QString &line);
// A command's whole answer for scripts (--json): the object on standard output, in UTF-8 on
// every system, also with -q.
void printJson(const QJsonObject &object);
// Whether standard error is a terminal; never while a sink takes the lines, nor with -q (no
// progress then).
bool stderrIsTerminal();

// -q: standard output stays empty (but for --json) and only faults reach standard error.
void setQuiet(bool quiet);
// -v: every byte of every exchange on standard error, as --trace writes it.
void setVerbose(bool verbose);
bool isVerbose();

// Where the lines go: standard output and standard error, unless a sink takes them (a test
// that runs the commands in its own process). An empty sink gives them back to the streams.
using ConsoleSink = std::function<void(bool error, const QString &text)>;
void setConsoleSink(ConsoleSink sink);

} // namespace zarvik::ctl
