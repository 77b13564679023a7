#include "Exchange.h"

#include "BytePort.h"
#include "Protocol.h"

#include <algorithm>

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

QString cancelledText(Task task, int cell)
{
    QString text = QStringLiteral("abgebrochen bei Zelle %1").arg(cell);
    if (task != Task::Programming)
        return text;
    if (cell == 0)
        return text + QStringLiteral("; keine Zelle ist programmiert");
    return text + QStringLiteral("; Zellen 0 bis %1 sind programmiert").arg(cell - 1);
}
} // namespace

Exchange::Exchange(BytePort &port, CellImage &edata, QObject *parent)
    : QObject(parent), m_port(port), EDATA(edata), m_replyTimeout(kReplyTimeout)
{
    qRegisterMetaType<zarvik::Outcome>();
    qRegisterMetaType<zarvik::Traffic>();
    Timer1.setTimerType(Qt::PreciseTimer);
    connect(&Timer1, &QTimer::timeout, this, &Exchange::Timer1Timer);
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

void Exchange::start(Task task)
{
    // The start commands stay available during an exchange: a new start ends the running
    // one instead of mixing its answers into the new one.
    cancel();
    ++m_run;
    m_task = task;
    m_awaited.reset();
    m_received.reset();
    m_sendErrorNumber = 0;
    if (!setupport()) {
        finish(Outcome::Kind::OpenFailed);
        return;
    }
    if (task == Task::Programming) {
        applyProgrammingStart(EDATA);
        m_sent = EDATA;
    }
    m_cellCounter = 0;
    // The bytes of the start belong to this exchange already; whoever follows it hears of
    // it once the first request is out, so a start that cannot send changes nothing shown.
    setState(runningState(task), Announce::Later);
    bool sent = true;
    for (int i = 0; i < kLeadInLength && sent; ++i)
        sent = send(kLeadInByte);
    if (sent)
        sent = task == Task::Programming ? transmit(CMD_WRITE_CELL, 0, m_sent[0])
                                         : transmit(CMD_READ_CELL, 0, 0);
    if (m_state == State::Idle) // the port went away while the start was sending
        return;
    if (!sent) {
        setState(State::Idle, Announce::Never);
        finish(Outcome::Kind::SendFailed, transmitFailedText(m_sendErrorNumber));
        return;
    }
    emit stateChanged(m_state);
    emit progressChanged(0);
}

void Exchange::cancel()
{
    if (m_state == State::Idle)
        return;
    m_port.close();
    finish(Outcome::Kind::Cancelled, cancelledText(m_task, m_cellCounter));
}

QString Exchange::cancelText() const
{
    return m_state == State::Idle ? QString() : cancelledText(m_task, m_cellCounter);
}

void Exchange::setState(State state, Announce announce)
{
    if (state == m_state)
        return;
    m_state = state;
    if (announce == Announce::Now)
        emit stateChanged(state);
}

bool Exchange::setupport()
{
    m_openResult = m_port.open(); // closes the port first if it is open
    if (!m_openResult.ok())
        return false;
    m_cellCounter = 0;
    return true;
}

void Exchange::closeport()
{
    Timer1.stop();
    setState(State::Idle);
}

bool Exchange::send(std::uint8_t byte)
{
    if (!m_port.transmitChar(byte)) {
        m_sendErrorNumber = m_port.lastErrorNumber();
        return false;
    }
    Traffic entry;
    entry.direction = Traffic::Direction::Tx;
    entry.byte = byte;
    entry.at = std::chrono::steady_clock::now();
    entry.task = m_task;
    entry.cell = m_cellCounter;
    emit traffic(entry);
    return true;
}

bool Exchange::transmit(std::uint8_t befehl, std::uint8_t addr, std::uint8_t data)
{
    m_awaited = Request{befehl, addr, befehl == CMD_WRITE_CELL ? data : std::uint8_t(0)};
    m_received.reset();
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
        Traffic entry;
        entry.direction = Traffic::Direction::Rx;
        entry.byte = *received.byte;
        entry.at = std::chrono::steady_clock::now();
        if (m_state != State::Idle)
            entry.task = m_task;
        entry.cell = m_cellCounter;
        emit traffic(entry);
        handleByte(*received.byte);
        if (m_port.bytesWaiting() <= 0)
            return;
    }
}

void Exchange::handleByte(std::uint8_t value)
{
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
    const quint64 run = m_run;
    emit progressChanged(percent(m_cellCounter, kReadProgressDivisor));
    if (run != m_run || m_state == State::Idle) // ended or restarted by whoever follows it
        return;
    m_rxtxData[m_cellCounter] = value;
    ++m_cellCounter;
    if (m_task == Task::Probe) {
        finish(Outcome::Kind::Done, QStringLiteral("Gerät antwortet (Zelle 0 = %1)").arg(value));
        return;
    }
    if (m_cellCounter < kReadCellCount) {
        transmit(CMD_READ_CELL, m_cellCounter, 0);
        return;
    }
    if (m_task == Task::Readout)
        copyrxdata(EDATA, m_rxtxData);
    finish(Outcome::Kind::Done, QStringLiteral("Daten erfolgreich gelesen"));
}

void Exchange::handleWriteAnswer(std::uint8_t value)
{
    // A wrong echo is dropped; the right byte may still follow within the time-out.
    if (value != m_sent[m_cellCounter]) {
        m_received = value;
        return;
    }
    const quint64 run = m_run;
    emit progressChanged(percent(m_cellCounter, kProgramProgressDivisor));
    if (run != m_run || m_state == State::Idle)
        return;
    ++m_cellCounter;
    if (m_cellCounter < kProgramCellCount) {
        transmit(CMD_WRITE_CELL, m_cellCounter, m_sent[m_cellCounter]);
        return;
    }
    finish(Outcome::Kind::Done, programmedText(QStringLiteral("Daten erfolgreich programmiert")));
}

QString Exchange::programmedText(const QString &text) const
{
    if (std::equal(m_sent.begin(), m_sent.begin() + kProgramCellCount, EDATA.begin()))
        return text;
    return text + QStringLiteral(" (Stand vom Start; die Anzeige wurde seither geändert)");
}

void Exchange::Timer1Timer()
{
    finish(Outcome::Kind::TimedOut, transferErrorText(m_cellCounter));
}

void Exchange::onPortLost()
{
    // Unplugged while an answer is awaited: no answer can come, so end now with what the
    // time-out would have said.
    if (m_state != State::Idle)
        finish(Outcome::Kind::PortLost, transferErrorText(m_cellCounter));
}

void Exchange::finish(Outcome::Kind kind, const QString &text)
{
    Outcome outcome;
    outcome.kind = kind;
    outcome.task = m_task;
    outcome.cell = m_cellCounter;
    outcome.cellsDone =
        kind == Outcome::Kind::OpenFailed || kind == Outcome::Kind::SendFailed ? 0 : m_cellCounter;
    outcome.errorNumber = m_sendErrorNumber;
    outcome.text = text;
    if (kind == Outcome::Kind::OpenFailed) {
        outcome.open = m_openResult;
        outcome.text = m_openResult.message;
        outcome.detail = m_openResult.detail;
    } else if (kind != Outcome::Kind::Done) {
        outcome.awaited = m_awaited;
        outcome.received = m_received;
    }
    closeport();
    emit finished(outcome);
}

} // namespace zarvik
