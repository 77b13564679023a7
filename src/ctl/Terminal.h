#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace zarvik::ctl {

// Text to a standard stream, so that the user's terminal shows the German letters right:
// in UTF-8 on Linux; on Windows as wide characters to a console window
// (cmd.exe, PowerShell), and to a file or pipe in the console's code page, which type and
// find read (a sign the code page lacks as a plain equivalent), or in UTF-8 where `utf8` says
// so (--utf8, for tools that read it; JSON).
void writeText(std::FILE *stream, const QString &text, bool utf8);
// What --utf8 does on this system, for the help.
QString utf8OptionHelp();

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
