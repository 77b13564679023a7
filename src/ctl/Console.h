#pragma once

#include <QString>

class QJsonObject;

#include <functional>

namespace zarvik::ctl {

// Where a run's lines go: standard output and standard error, unless a sink takes them (a
// test that runs the commands in its own process).
using ConsoleSink = std::function<void(bool error, const QString &text)>;

// A run's output, with what its options said about it (-q, -v, --utf8).
class Console
{
public:
    explicit Console(ConsoleSink sink = {}) : m_sink(std::move(sink)) {}

    // One line of our own on standard output or standard error. A control character that
    // comes with a name from a file or a device is shown as \xHH instead of steering the
    // terminal.
    void out(const QString &line);
    void err(const QString &line);
    // Text of several lines, as it stands (made visible already).
    void text(const QString &text);
    // A line on standard error that tells, but reports no fault: left out with -q.
    void note(const QString &line);
    // A command's whole answer for scripts (--json): the object on standard output, in UTF-8
    // on every system, also with -q.
    void json(const QJsonObject &object);
    // Whether standard error is a terminal; never while a sink takes the lines, nor with -q
    // (no progress then).
    bool stderrIsTerminal() const;
    // The progress bar's text on standard error, as it stands; only where that is a terminal.
    void bar(const QString &text);
    // Takes back the bar's line.
    void clearBar();

    // -q: standard output stays empty (but for --json) and only faults reach standard error.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    // -v: every byte of every exchange on standard error, as --trace writes it.
    void setVerbose(bool verbose) { m_verbose = verbose; }
    bool isVerbose() const { return m_verbose; }
    // --utf8: a file or pipe gets UTF-8 instead of the console's code page (see writeText).
    void setUtf8(bool utf8) { m_utf8 = utf8; }

private:
    void write(bool error, const QString &text, bool utf8);
    void print(bool error, const QString &line);

    ConsoleSink m_sink;
    bool m_quiet = false;
    bool m_verbose = false;
    bool m_utf8 = false;
};

} // namespace zarvik::ctl
