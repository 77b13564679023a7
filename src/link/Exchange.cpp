#include "Exchange.h"

#include "BytePort.h"
#include "Protocol.h"

#include <algorithm>
#include <utility>

namespace zarvik {

namespace {
int percent(int cell, int divisor)
{
    return (cell * 100 + divisor / 2) / divisor;
}

Exchange::State runningState(Task task)
{
    return task == Task::Programming ? Exchange::State::Programming : Exchange::State::Reading;
}

// `writeSent`: the write request for `cell` has gone out, so the device may hold it.
QString cancelledText(Task task, int cell, bool writeSent)
{
    QString text = QStringLiteral("abgebrochen bei Zelle %1").arg(cell);
    if (task != Task::Programming)
        return text;
    if (cell == 0)
        text += QStringLiteral("; keine Zelle ist sicher programmiert");
    else
        text += QStringLiteral("; Zellen 0 bis %1 sind programmiert").arg(cell - 1);
    if (writeSent)
        text += QStringLiteral(", Zelle %1 vielleicht (Schreiben gesendet, Echo nicht "
                               "abgewartet)")
                    .arg(cell);
    return text;
}

// An end as `kind` with `text`; the run's part is filled in as it finishes.
Outcome ended(Outcome::Kind kind, const QString &text)
{
    Outcome outcome;
    outcome.kind = kind;
    outcome.text = text;
    return outcome;
}

// An echo shows in this many bytes: the lead-in, the first request and, for a read-out,
// the second request's command and cell, which a device's answers will hardly repeat.
constexpr qsizetype kEchoProof = kLeadInLength + 4;
// A device answers after a whole request; more than this many bytes at once are not taken.
constexpr int kMostBytesTaken = 4096;
constexpr std::chrono::milliseconds kProbeListen{150};
// How long the rest of a suspected echo may take: a whole request at 19200 baud and an
// adapter's latency.
constexpr std::chrono::milliseconds kEchoWait{100};
} // namespace

Exchange::Exchange(BytePort &port, CellImage &edata, QObject *parent)
    : QObject(parent), m_port(port), EDATA(edata), m_replyTimeout(kReplyTimeout),
      m_probeListen(kProbeListen)
{
    qRegisterMetaType<zarvik::Outcome>();
    qRegisterMetaType<zarvik::Traffic>();
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &Exchange::Timer1Timer);
    m_listen.setSingleShot(true);
    connect(&m_listen, &QTimer::timeout, this, &Exchange::listenEnded);
    connect(&m_port, &BytePort::rxChar, this, &Exchange::RS232RxChar);
    connect(&m_port, &BytePort::portLost, this, &Exchange::onPortLost);
}

void Exchange::startReadout()
{
    start(Task::Readout);
}

void Exchange::startReadback()
{
    start(Task::Readback);
}

void Exchange::startProbe()
{
    start(Task::Probe);
}

void Exchange::startProgramming()
{
    start(Task::Programming);
}

void Exchange::startProgramming(const CellImage &cells)
{
    start(Task::Programming, &cells);
}

void Exchange::start(Task task, const CellImage *cells)
{
    // The start commands stay available during an exchange: a new start ends the running
    // one instead of mixing its answers into the new one.
    cancel();
    ++m_starts;
    m_run = {};
    m_run.task = task;
    const PortResult opened = m_port.open(); // closes the port first if it is open
    if (!opened.ok()) {
        Outcome outcome = ended(Outcome::Kind::OpenFailed, opened.message);
        outcome.open = opened;
        outcome.detail = opened.detail;
        finish(std::move(outcome));
        return;
    }
    m_cellCounter = 0;
    if (task == Task::Programming) {
        m_sentOwnCells = cells != nullptr;
        if (cells) {
            m_sent = *cells;
        } else {
            applyProgrammingStart(EDATA);
            m_sent = EDATA;
        }
    }
    // The bytes of the start belong to this exchange already; whoever follows it hears of
    // it once the first request is out, so a start that cannot send changes nothing shown.
    setState(runningState(task), Announce::Later);
    // Nothing was asked yet: what waits is no answer.
    if (m_port.bytesWaiting() > 0) {
        drain();
        setState(State::Idle, Announce::Never);
        lineFault(Outcome::LineFault::Unasked, m_run.forRequest);
        return;
    }
    if (task == Task::Probe && m_probeListen.count() > 0) {
        emit stateChanged(m_state);
        emit progressChanged(0);
        m_run.listening = Listen::BeforeAsking;
        m_listen.start(m_probeListen);
        return;
    }
    if (ask(Announce::Later)) {
        emit stateChanged(m_state);
        emit progressChanged(0);
    }
}

bool Exchange::ask(Announce announce)
{
    bool sent = true;
    for (int i = 0; i < kLeadInLength && sent; ++i)
        sent = send(kLeadInByte);
    if (sent)
        sent = m_run.task == Task::Programming ? transmit(CMD_WRITE_CELL, 0, m_sent[0])
                                               : transmit(CMD_READ_CELL, 0, 0);
    if (m_state == State::Idle) // the port went away while the start was sending
        return false;
    if (!sent) {
        setState(State::Idle, announce == Announce::Later ? Announce::Never : Announce::Now);
        finish(Outcome::Kind::SendFailed, transmitFailedText(m_run.sendErrorNumber));
        return false;
    }
    m_run.firstRequest = m_run.sentHead;
    return true;
}

void Exchange::cancel()
{
    if (m_state == State::Idle)
        return;
    const QString text = cancelText();
    m_port.close();
    finish(Outcome::Kind::Cancelled, text);
}

QString Exchange::cancelText() const
{
    if (m_state == State::Idle)
        return {};
    const bool writeSent = m_run.awaited && m_run.awaited->command == CMD_WRITE_CELL &&
                           m_run.awaited->cell == m_cellCounter;
    return cancelledText(m_run.task, m_cellCounter, writeSent);
}

void Exchange::setState(State state, Announce announce)
{
    if (state == m_state)
        return;
    m_state = state;
    if (announce == Announce::Now)
        emit stateChanged(state);
}

void Exchange::closeport()
{
    Timer1.stop();
    m_listen.stop();
    setState(State::Idle);
}

bool Exchange::send(std::uint8_t byte)
{
    if (!m_port.transmitChar(byte)) {
        m_run.sendErrorNumber = m_port.lastErrorNumber();
        return false;
    }
    if (m_run.sentHead.size() < kEchoProof)
        m_run.sentHead.append(char(byte));
    emit traffic(trafficEntry(Traffic::Direction::Tx, byte));
    return true;
}

bool Exchange::transmit(std::uint8_t befehl, std::uint8_t addr, std::uint8_t data)
{
    m_run.awaited = Request{befehl, addr, befehl == CMD_WRITE_CELL ? data : std::uint8_t(0)};
    m_run.received.reset();
    m_run.forRequest.clear();
    if (!send(befehl) || !send(addr))
        return false;
    if (befehl == CMD_WRITE_CELL && !send(data))
        return false;
    // The port may go away while a byte is handed over, which has ended the exchange:
    // no answer to wait for.
    if (m_state == State::Idle)
        return false;
    Timer1.stop();
    Timer1.setInterval(m_replyTimeout);
    Timer1.start();
    return true;
}

void Exchange::RS232RxChar()
{
    while (m_port.isOpen()) {
        const BytePort::Received received = m_port.readByte();
        if (received.failed) {
            emit receiveFailed();
            return;
        }
        // Nothing taken: nothing to store or compare; the answer or the time-out follows.
        if (!received.byte)
            return;
        if (take(*received.byte) && echoSeen()) {
            lineFault(Outcome::LineFault::Echo, m_run.firstRequest);
            return;
        }
        handleByte(*received.byte);
        if (m_port.bytesWaiting() <= 0)
            return;
    }
}

void Exchange::drain()
{
    for (int taken = 0; taken < kMostBytesTaken && m_port.isOpen() && m_port.bytesWaiting() > 0;
         ++taken) {
        const BytePort::Received received = m_port.readByte();
        if (received.failed || !received.byte)
            return;
        take(*received.byte);
    }
}

bool Exchange::take(std::uint8_t byte)
{
    emit traffic(trafficEntry(Traffic::Direction::Rx, byte));
    if (m_state == State::Idle)
        return false;
    m_run.forRequest.append(char(byte));
    if (m_run.takenHead.size() >= kEchoProof)
        return false;
    m_run.takenHead.append(char(byte));
    return true;
}

Traffic Exchange::trafficEntry(Traffic::Direction direction, std::uint8_t byte) const
{
    Traffic entry;
    entry.direction = direction;
    entry.byte = byte;
    entry.at = std::chrono::steady_clock::now();
    // A byte sent is its run's even where handing it over ended the run (the port went away).
    if (direction == Traffic::Direction::Tx || m_state != State::Idle)
        entry.task = m_run.task;
    entry.cell = m_cellCounter;
    return entry;
}

bool Exchange::echoSeen() const
{
    const qsizetype proof = std::min(kEchoProof, m_run.sentHead.size());
    return m_run.takenHead.size() >= kLeadInLength + 2 && m_run.takenHead.size() >= proof &&
           m_run.sentHead.startsWith(m_run.takenHead);
}

void Exchange::moreThanOneByte(bool mayWait)
{
    drain();
    if (m_run.takenHead.size() >= kLeadInLength + 2 && m_run.sentHead.startsWith(m_run.takenHead)) {
        lineFault(Outcome::LineFault::Echo, m_run.firstRequest);
        return;
    }
    // The start of an echo, the rest on its way: judged once it is in or the wait is over.
    if (mayWait && m_run.sentHead.startsWith(m_run.takenHead)) {
        Timer1.stop();
        m_run.listening = Listen::Judging;
        m_listen.start(kEchoWait);
        return;
    }
    lineFault(Outcome::LineFault::ExtraBytes, m_run.forRequest);
}

void Exchange::handleByte(std::uint8_t value)
{
    // While the probe listens, or the rest of an echo is awaited, a byte is only kept with
    // the bytes for the request: judged when the listening ends.
    if (m_run.listening != Listen::No)
        return;
    switch (m_state) {
    case State::Reading:
        handleReadAnswer(value);
        break;
    case State::Programming:
        handleWriteAnswer(value);
        break;
    case State::Idle: // no exchange runs: the byte is dropped
        break;
    }
}

// A failed send of the next request is not reported here: the reply timer, still
// running from the request just answered, ends the exchange.

void Exchange::handleReadAnswer(std::uint8_t value)
{
    const quint64 run = m_starts;
    emit progressChanged(percent(m_cellCounter, kReadProgressDivisor));
    if (run != m_starts || m_state == State::Idle) // ended or restarted by whoever follows it
        return;
    // A device has sent its one byte; another one already here is no answer.
    if (m_port.bytesWaiting() > 0) {
        moreThanOneByte();
        return;
    }
    m_rxtxData[m_cellCounter] = value;
    ++m_cellCounter;
    if (m_run.task == Task::Probe) {
        Timer1.stop();
        if (m_probeListen.count() > 0) {
            m_run.listening = Listen::AfterAnswer;
            m_run.forRequest = QByteArray(1, char(value));
            m_listen.start(m_probeListen);
            return;
        }
        finish(Outcome::Kind::Done, doneText());
        return;
    }
    if (m_cellCounter < kReadCellCount) {
        transmit(CMD_READ_CELL, m_cellCounter, 0);
        return;
    }
    if (m_run.task == Task::Readout)
        copyrxdata(EDATA, m_rxtxData);
    finish(Outcome::Kind::Done, doneText());
}

void Exchange::handleWriteAnswer(std::uint8_t value)
{
    // A wrong echo is dropped; the right byte may still follow within the time-out.
    if (value != m_sent[m_cellCounter]) {
        m_run.received = value;
        return;
    }
    if (m_port.bytesWaiting() > 0) {
        moreThanOneByte();
        return;
    }
    const quint64 run = m_starts;
    emit progressChanged(percent(m_cellCounter, kProgramProgressDivisor));
    if (run != m_starts || m_state == State::Idle)
        return;
    ++m_cellCounter;
    if (m_cellCounter < kProgramCellCount) {
        transmit(CMD_WRITE_CELL, m_cellCounter, m_sent[m_cellCounter]);
        return;
    }
    finish(Outcome::Kind::Done, doneText());
}

QString Exchange::programmedText(const QString &text) const
{
    if (m_sentOwnCells ||
        std::equal(m_sent.begin(), m_sent.begin() + kProgramCellCount, EDATA.begin()))
        return text;
    return text + QStringLiteral(" (Stand vom Start; die Anzeige wurde seither geändert)");
}

void Exchange::Timer1Timer()
{
    finish(Outcome::Kind::TimedOut, transferErrorText(m_cellCounter));
}

void Exchange::listenEnded()
{
    const Listen listened = std::exchange(m_run.listening, Listen::No);
    if (m_state == State::Idle)
        return;
    if (listened == Listen::Judging) {
        moreThanOneByte(false);
        return;
    }
    if (listened == Listen::BeforeAsking) {
        if (!m_run.forRequest.isEmpty()) {
            lineFault(Outcome::LineFault::Unasked, m_run.forRequest);
            return;
        }
        ask(Announce::Now);
        return;
    }
    if (m_run.forRequest.size() > 1) {
        moreThanOneByte();
        return;
    }
    finish(Outcome::Kind::Done, doneText());
}

void Exchange::lineFault(Outcome::LineFault fault, const QByteArray &bytes)
{
    // An echo answered nothing: no cell came from a device.
    if (fault == Outcome::LineFault::Echo)
        m_cellCounter = 0;
    Outcome outcome = ended(Outcome::Kind::LineFault, transferErrorText(m_cellCounter));
    outcome.lineFault = fault;
    outcome.lineBytes = bytes;
    finish(std::move(outcome));
}

void Exchange::onPortLost()
{
    // Unplugged while an answer is awaited: no answer can come, so end now with what the
    // time-out would have said.
    if (m_state != State::Idle)
        finish(Outcome::Kind::PortLost, transferErrorText(m_cellCounter));
}

QString Exchange::doneText() const
{
    switch (m_run.task) {
    case Task::Probe:
        return QStringLiteral("Gerät antwortet (Zelle 0 = %1)").arg(m_rxtxData[0]);
    case Task::Readout:
    case Task::Readback:
        break;
    case Task::Programming:
        return programmedText(QStringLiteral("Daten erfolgreich programmiert"));
    }
    return QStringLiteral("Daten erfolgreich gelesen");
}

void Exchange::finish(Outcome::Kind kind, const QString &text)
{
    finish(ended(kind, text));
}

void Exchange::finish(Outcome outcome)
{
    const Outcome::Kind kind = outcome.kind;
    outcome.task = m_run.task;
    outcome.cell = m_cellCounter;
    outcome.cellsDone =
        kind == Outcome::Kind::OpenFailed || kind == Outcome::Kind::SendFailed ? 0 : m_cellCounter;
    outcome.errorNumber = m_run.sendErrorNumber;
    if (kind != Outcome::Kind::Done && kind != Outcome::Kind::OpenFailed) {
        outcome.awaited = m_run.awaited;
        outcome.received = m_run.received;
    }
    if (kind == Outcome::Kind::PortLost)
        outcome.detail = portLostDetail();
    closeport();
    emit finished(outcome);
}

} // namespace zarvik
