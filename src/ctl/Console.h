#pragma once

#include "ConfigImage.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace zarvik::ctl {

// Exit status of every command.
enum Exit : int {
    kExitOk = 0,     // everything done
    kExitFailed = 1, // a device, a port or an output file failed; diff: files differ
    kExitUsage = 2,  // bad arguments or an unreadable input file; nothing was started
};

void printOut(const QString &line);
void printErr(const QString &line);
bool stderrIsTerminal();

// A command's parser with a German help option. `usage` is the synopsis after the
// program name, `description` the text above the options.
struct CommandLine
{
    CommandLine(const QString &command, const QString &usage, const QString &description);

    QCommandLineParser parser;
    QString command;
    QString usage;

    // Parses; prints the help or a clear message. Returns an exit status when the command
    // must end here.
    std::optional<int> parse(const QStringList &arguments);
    // A message about the arguments, the hint to --help, and kExitUsage.
    int usageError(const QString &message) const;
    QString helpText() const;
};

// Why a file could not be written at path (its folder missing or not writable, the file
// itself not writable or a folder); empty when it can.
QString outputProblem(const QString &path);

// " Fehler bei "Datei laden!"" with the reason and the file.
QString loadErrorText(const QString &path, const QString &reason);

// A configuration file read all or nothing, as the window's load does.
struct LoadedFile
{
    CellImage cells{};
    QString portName;
};
std::optional<LoadedFile> loadOrReport(const QString &path);

// What the window's refresh does to an image that arrives (read-out or load) while a freshly
// started window shows normal mode: stamps the tool's version and, when the image brings
// broadcast mode, clears the relay functions.
void refreshAsFreshWindow(CellImage &image);

} // namespace zarvik::ctl
