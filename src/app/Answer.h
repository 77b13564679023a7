#pragma once

#include <QString>

namespace zarvik {

// The answer to --help, --version or wrong arguments, to standard output (standard error
// for an error): as the terminal shows it on Linux; on Windows, where the window program
// has no console of its own, to the console it was started from, or to the file or pipe
// its output goes to (Answer_posix.cpp, Answer_win.cpp).
void writeAnswer(const QString &text, bool error);

} // namespace zarvik
