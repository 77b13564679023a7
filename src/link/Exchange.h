#pragma once

#include "ConfigImage.h"
#include "Outcome.h"

#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zarvik {

class BytePort;

// The read-out and the programming of the device, one request and one answer byte at
// a time, driven by the port's receive notification and the reply timer. Whoever started
// it follows the state, the progress, the bytes on the line and the one outcome at the end.
class Exchange : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Reading, Programming };
    Q_ENUM(State)

    Exchange(BytePort &port, CellImage &edata, QObject *parent = nullptr);

    // Reads all 128 cells; the image takes them only once the last one is in.
    void startReadout();
    // Reads all 128 cells into RXTXData only, for a backup or a check.
    void startReadback();
    // Reads cell 0 only, the image left alone; ends with "Gerät antwortet (Zelle 0 = N)".
    // It listens a while before it asks and after the answer, so that bytes nobody asked
    // for, an echo of the request and a second byte show as line faults.
    void startProbe();
    // Sets cells 60..62 to their programming values and writes cells 0..125 as the image
    // holds them now: the image may change meanwhile without mixing into what is sent.
    void startProgramming();
    // Writes cells 0..125 of `cells` exactly as they are, cells 60..62 included: a backup
    // played back. The image is left alone.
    void startProgramming(const CellImage &cells);
    // Stops a running exchange at once and closes the port; it ends as cancelled.
    void cancel();
    // What a cancel() now would end with ("abgebrochen bei Zelle 3"); empty while idle.
    QString cancelText() const;

    // How long an answer may take, counted from the last request sent.
    void setReplyTimeout(std::chrono::milliseconds timeout) { m_replyTimeout = timeout; }
    std::chrono::milliseconds replyTimeout() const { return m_replyTimeout; }
    // How long the probe listens before it asks and after the answer.
    void setProbeListen(std::chrono::milliseconds time) { m_probeListen = time; }

    State state() const { return m_state; }
    // The exchange state under the names the rest of the program knows.
    std::uint8_t CellCounter() const { return m_cellCounter; } // the cell whose answer is awaited
    bool ReadActive() const { return m_state == State::Reading; }
    bool ProgActive() const { return m_state == State::Programming; }
    // Collects a read-out until its last answer.
    const CellImage &RXTXData() const { return m_rxtxData; }
    // The image the last programming sends, as it was at its start.
    const CellImage &sentImage() const { return m_sent; }
    // `text` as the result of the last programming, with a note when the image has changed
    // since it started: the device then holds the image of the start, not the one shown.
    // A programming of cells of its own has no such note.
    QString programmedText(const QString &text) const;
    bool replyTimerActive() const { return Timer1.isActive(); }

signals:
    void stateChanged(zarvik::Exchange::State state);
    // Percent of the cells answered; 0 when an exchange starts.
    void progressChanged(int percent);
    // Every byte sent and every byte taken, also those that come while no exchange runs.
    void traffic(const zarvik::Traffic &entry);
    // Exactly once per start: how it ended. A start that fails ends inside the call.
    void finished(const zarvik::Outcome &outcome);
    // The port said a byte was there, and reading it failed. The exchange goes on (the
    // answer or the time-out follows); a window sounds its warning.
    void receiveFailed();

private:
    // The probe's listening before it asks and after the answer; the wait for an echo's rest.
    enum class Listen { No, BeforeAsking, AfterAnswer, Judging };
    // What one run knows of itself: each start begins afresh (m_run = {}), and it stays as
    // the run ended until the next start.
    struct Run
    {
        Task task = Task::Readout;
        Listen listening = Listen::No;
        // The request last sent, the byte last taken for it, and why a byte could not be sent.
        std::optional<Request> awaited;
        std::optional<std::uint8_t> received;
        int sendErrorNumber = 0;
        // The first bytes sent and taken, for telling an echo; the lead-in and the first
        // request as sent; the bytes taken since the last request went out.
        QByteArray sentHead;
        QByteArray takenHead;
        QByteArray firstRequest;
        QByteArray forRequest;
    };

    // `cells`: what a programming sends instead of the image.
    void start(Task task, const CellImage *cells = nullptr);
    // The one place the state changes. A start enters its state before its first byte
    // and announces it once the first request is out (Later); a start that cannot send
    // goes back without a word (Never).
    enum class Announce { Now, Later, Never };
    void setState(State state, Announce announce = Announce::Now);
    // The lead-in and the first request, then the exchange's state is announced; false when
    // it has ended instead.
    bool ask(Announce announce);
    // Ends the run: the reply timer and the probe's listening stopped, the state back to
    // idle. It closes no port, whatever its name says: the port stays open, and bytes that
    // come now show as traffic without a task. Only cancel(), the next start's open (which
    // closes the port first) and whoever owns the port close it.
    void closeport();
    bool send(std::uint8_t byte);
    // Sends one request and restarts the reply timer; false if a byte could not be sent.
    bool transmit(std::uint8_t befehl, std::uint8_t addr, std::uint8_t data);
    // The receive notification: takes and handles every waiting byte in turn, however many
    // it announced.
    void RS232RxChar();
    // Takes every byte waiting now, without handling it.
    void drain();
    // A byte read from the port: told as traffic and, while an exchange runs, kept with the
    // bytes for the request. True when it is also one of the run's first bytes, which tell
    // an echo.
    bool take(std::uint8_t byte);
    // A byte on the line now, with the run it belongs to: a byte sent always, a byte taken
    // only while an exchange runs.
    Traffic trafficEntry(Traffic::Direction direction, std::uint8_t byte) const;
    void handleByte(std::uint8_t value);
    void handleReadAnswer(std::uint8_t value);
    void handleWriteAnswer(std::uint8_t value);
    void Timer1Timer();
    // The probe's listening, or the wait for the rest of a suspected echo, is over.
    void listenEnded();
    // What came back so far is what was sent: a line that returns every byte.
    bool echoSeen() const;
    // Ends on bytes beyond the one answer: an echo, or the bytes that came for the request.
    // What may be the start of an echo is given a moment to come whole first.
    void moreThanOneByte(bool mayWait = true);
    void lineFault(Outcome::LineFault fault, const QByteArray &bytes);
    void onPortLost();
    // What a run that has done its task says: "Gerät antwortet (Zelle 0 = N)", "Daten
    // erfolgreich gelesen", "Daten erfolgreich programmiert" (programmedText()).
    QString doneText() const;
    // Back to idle, and `outcome` told with what the run knows filled in: its task, its
    // cells, the request awaited, why a byte could not be sent.
    void finish(Outcome outcome);
    void finish(Outcome::Kind kind, const QString &text = {});

    BytePort &m_port;
    CellImage &EDATA;
    CellImage m_rxtxData{};
    CellImage m_sent{};
    bool m_sentOwnCells = false; // the last programming sent cells of its own, not the image
    QTimer Timer1;               // the reply timer
    std::chrono::milliseconds m_replyTimeout;
    QTimer m_listen; // the probe's listening, the wait for an echo's rest
    std::chrono::milliseconds m_probeListen;
    State m_state = State::Idle;
    Run m_run;
    std::uint8_t m_cellCounter = 0; // CellCounter()
    quint64 m_starts = 0; // counts the starts, so that a handler can tell its run has ended
};

} // namespace zarvik
