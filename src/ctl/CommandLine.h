#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

namespace zarvik::ctl {

class Console;

// Exit status of every command.
enum Exit : int {
    kExitOk = 0,     // everything done
    kExitFailed = 1, // a device, a port or an output file failed; diff: files differ
    kExitUsage = 2,  // bad arguments or an unreadable input file; nothing was started
};

// A command's parser with the options every command takes: a German help, --utf8, -q and -v.
// `usage` is the synopsis after the program name, `description` the text above the options.
// What the options say about the output goes to `console`, which also hears the messages.
struct CommandLine
{
    CommandLine(Console &console, const QString &command, const QString &usage,
                const QString &description);

    Console &console;
    QCommandLineParser parser;
    QString command;
    QString usage;

    // A positional argument for the help, its name never broken.
    void addArgument(const QString &name, const QString &description,
                     const QString &syntax = QString());
    // --json: the command answers with one object for scripts (Console::json).
    void addJsonOption();
    // Whether --json was given.
    bool json() const;

    // Parses; prints the help or a clear message. Returns an exit status when the command
    // must end here.
    std::optional<int> parse(const QStringList &arguments);
    // A message about the arguments, the hint to --help, and kExitUsage.
    int usageError(const QString &message) const;
    QString helpText() const;

    // check and report: the system's folder or its device files as the positional arguments.
    void addSiteArguments();
    // Those arguments once parsed; an exit status (with the message said) where there are none.
    std::optional<int> siteArgumentsMissing() const;

private:
    struct Argument
    {
        QString name;
        QString description;
    };
    QList<Argument> m_arguments;
    bool m_json = false;
};

// The options every command takes, which may also stand before the command: "--utf8", "-q",
// "--quiet", "-v", "--verbose", and "--json" (refused by a command without it).
bool isCommonOption(const QString &argument);

} // namespace zarvik::ctl
