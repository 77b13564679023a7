#pragma once

#include <QString>
#include <QStringList>

class TForm1;

namespace zarvik {

// What the command line of zarvik-config asks for.
struct StartArguments
{
    enum class Action {
        Run,     // start the window, loading `file` when one is named
        Help,    // print `text` to standard output, exit 0
        Version, // print `text` to standard output, exit 0
        Error,   // print `text` to standard error, exit kUsageExit
    };
    Action action = Action::Run;
    QString file; // Run: absolute name of the configuration to load; empty for none
    QString text;
    // Options that are not ours. QApplication takes its own (-platform, -style, ...) off
    // the list, so with such options only the list that it leaves can be judged.
    bool otherOptions = false;
};

// Exit status for wrong arguments, as zarvikctl's.
inline constexpr int kUsageExit = 2;

// `arguments` as QCoreApplication::arguments() gives them, the program's name first.
// --help (-h) wins over everything else, then --version; at most one file may be named,
// and "--" ends the options.
StartArguments parseStartArguments(const QStringList &arguments);

// Loads `file` into the window as "&Laden" would once the event loop runs, so that the
// window is up and a failed load shows in its status line. Nothing for an empty name.
void openStartFile(TForm1 &form, const QString &file);

} // namespace zarvik
