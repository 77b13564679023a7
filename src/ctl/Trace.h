#pragma once

#include "Outcome.h"

#include <QFile>
#include <QList>
#include <QString>
#include <chrono>

class QCommandLineParser;

namespace zarvik {
class Exchange;
}

namespace zarvik::ctl {

class Console;

// Records every byte on the lines of a run for support: one line per byte with the
// microseconds since the start of the command, the direction, the value and the port:
//     1234 TX E3 /dev/ttyUSB0
// into the file of --trace, and with -v on the console's standard error as well.
class Trace
{
public:
    using Clock = std::chrono::steady_clock;
    Trace(Console &console, Clock::time_point start) : m_console(console), m_start(start) {}

    Console &console() const { return m_console; }
    bool open(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    // Why the file could not be made or written.
    QString errorText() const;
    // Records what this exchange sends and takes from now on, where there is a file or -v.
    void attach(Exchange &exchange, const QString &portName);
    // False when a line could not be written.
    bool close();

private:
    void record(const QString &portName, const Traffic &entry);

    Console &m_console;
    Clock::time_point m_start;
    QFile m_file;
    int m_openError = 0;
    int m_writeError = EIO;
    bool m_ok = true;
    bool m_headingShown = false; // on standard error
};

// A file that a command reads or writes besides the trace, and what a message calls it
// ("die Eingabedatei").
struct TracedAlongside
{
    QString path; // empty: none
    QString role;
};

// Why the --trace option may not name this file: the trace would overwrite a file the
// command reads or writes. Empty when there is no trace or it names none of them.
QString traceClash(const QCommandLineParser &parser, const QList<TracedAlongside> &files);

// Opens the file of the --trace option when it is given. False, with the message on the
// trace's console, when it cannot be created: an output that cannot be written, like a file that
// cannot be saved.
bool openTraceOption(Trace &trace, const QCommandLineParser &parser);

} // namespace zarvik::ctl
