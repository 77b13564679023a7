#pragma once

#include <QString>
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

} // namespace zarvik::ctl
