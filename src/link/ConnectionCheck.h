#pragma once

#include "ConfigImage.h"
#include "Exchange.h"
#include "Outcome.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>

namespace zarvik {

class BytePort;

// One result of checking the connection to the device, in the user's words.
struct Finding
{
    enum class Verdict {
        Ok,      // ✔ nothing in the way here
        Problem, // ✗ in the way; remedy says what to do
        Info,    // ℹ worth knowing
    };

    Verdict verdict = Verdict::Info;
    QString text;         // one German sentence
    QString detail;       // what the system or the line showed (lines); may be empty
    QString remedy;       // what to do; may be empty for Ok and Info
    QStringList commands; // commands to copy, each whole on its own line
    // The device is not asked after this finding: the port is another program's, or none.
    bool stopsProbe = false;

    static Finding ok(const QString &text) { return {Verdict::Ok, text, {}, {}, {}, false}; }
    static Finding info(const QString &text, const QString &detail = {})
    {
        return {Verdict::Info, text, detail, {}, {}, false};
    }
    static Finding problem(const QString &text, const QString &remedy,
                           const QStringList &commands = {}, const QString &detail = {})
    {
        return {Verdict::Problem, text, detail, remedy, commands, false};
    }
};

// "✔", "✗" or "ℹ".
QString verdictSymbol(Finding::Verdict verdict);
// "In Ordnung", "Problem" or "Hinweis", for a screen reader.
QString verdictWord(Finding::Verdict verdict);
// The finding as text lines: "✗ text", then "  detail" (each line), "  → remedy" and
// "    command"; control characters (of a name the system gave) shown as "�".
QStringList findingLines(const Finding &finding);
// "Schnittstelle P", then the lines of every finding.
QString reportText(const QString &portName, const QList<Finding> &findings);

// Everything the system tells about the named port before a byte is sent: that it exists
// and is a serial port, whether this user may open it, who else has it open, and the
// services known to take adapters away. Every file of the system is read below `root`
// ("/" in use; a test gives a folder laid out like one). Each platform has its own.
QList<Finding> checkSystem(const QString &portName, const QString &root = QStringLiteral("/"));

// What the system tells of serial adapters beyond any one port: the USB serial adapters it
// sees (with their driver, or none), the services that take adapters away, and the kernel's
// last words on them. For a search without a port, and when there is none.
QList<Finding> checkMachine(const QString &root = QStringLiteral("/"));
// A finding in the window's words: a remedy that sends the user to the command line's list
// of ports („zarvikctl ports“) names the window's port menu instead.
Finding inWindowWords(Finding finding);

// What checkSystem() and checkMachine() look at on this platform, for the help text.
QString systemChecksHelp();

// An FTDI adapter's latency timer of `ms` on Windows, which the program cannot set there:
// above 2 ms how long a read-out takes with it, and where the device manager sets it for
// the port `shown` ("USB Serial Port (COM7)").
Finding windowsLatencyFinding(int ms, const QString &shown);

// What the device's answer to the read request for cell 0 says about the connection.
Finding answerFinding(const Outcome &outcome);

// The whole check of one port: the system's facts at once, then the device's answer to a
// lead-in and the read request for cell 0, through the same exchange as a read-out, with
// the usual reply time-out. The port is closed again at the end.
class ConnectionCheck : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionCheck(BytePort &port, QObject *parent = nullptr);

    // Where the system's files are read: "/" unless set.
    void setSystemRoot(const QString &root) { m_root = root; }
    // The findings in the window's words (inWindowWords), for a window that runs the check.
    void setWindowWords(bool on) { m_windowWords = on; }
    void setReplyTimeout(std::chrono::milliseconds timeout) { m_exchange.setReplyTimeout(timeout); }
    // The exchange that asks the device, for a trace of its bytes.
    Exchange &exchange() { return m_exchange; }

    // Starts over. A port that cannot be opened, or that the system's facts keep from being
    // asked (another program's, no serial port), ends the check inside the call.
    void start();
    // Only the system's facts, with a note why the device is not asked; ends inside the call.
    void startWithoutDevice(const QString &why);
    // Stops the device's check; the check ends with a note.
    void cancel();

    bool isRunning() const { return m_running; }
    QString portName() const;
    const QList<Finding> &findings() const { return m_findings; }
    // Whether the device answered.
    bool answered() const { return m_answered; }
    // Whether the device was asked at all.
    bool asked() const { return m_asked; }
    QString reportText() const;

signals:
    // A finding was added; the device's check is on its way.
    void findingsChanged();
    // Exactly once per start.
    void finished();

private:
    void onExchangeFinished(const Outcome &outcome);
    // checkSystem() in the words of whoever runs the check.
    QList<Finding> systemFindings() const;

    BytePort &m_port;
    CellImage m_image{}; // the probe leaves it alone
    Exchange m_exchange;
    QString m_root = QStringLiteral("/");
    bool m_windowWords = false;
    QList<Finding> m_findings;
    bool m_running = false;
    bool m_answered = false;
    bool m_asked = false;
};

} // namespace zarvik
