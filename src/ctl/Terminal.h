#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace zarvik::ctl {

// Text to a standard stream, so that the user's terminal shows the German letters right:
// in the locale's encoding on Linux; on Windows as wide characters to a console window
// (cmd.exe, PowerShell) and as UTF-8 to a file or pipe.
void writeText(std::FILE *stream, const QString &text);

// Whether the stream is a terminal (a console window on Windows), not a file or pipe.
bool isTerminal(std::FILE *stream);

// Takes back the line the cursor is on (the progress bar) and returns to its start.
void clearLine(std::FILE *stream);

// Pictures are drawn without a window: on systems whose window system may be missing (no
// display, a server) Qt is told to draw off screen.
void drawWithoutDisplay();

// The command line after the program's name, each argument exactly as given: on POSIX
// systems a file name's bytes that are no UTF-8 are kept (see NativePath).
QStringList commandArguments(int argc, char **argv);

} // namespace zarvik::ctl
