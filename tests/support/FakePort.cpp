/*
 * Plays a serial device in memory: bytes handed to transmitChar() feed the simulated device, and
 * its answer comes back through a timer and deliver() into the inbox that readByte() empties.
 * Closing raises a generation number, so an answer still on its timer is dropped. Sent bytes,
 * counters and device cells outlast a reopen.
 */
#include "FakePort.h"

#include <QTimer>

#include <algorithm>
#include <utility>

using namespace zarvik;

FakePort::FakePort() : FakePort(Script{}) {}

FakePort::FakePort(const Script &script, QObject *parent)
    : BytePort(parent), m_script(script), m_device(script.faults)
{
    std::copy(script.cells.begin(), script.cells.end(), m_device.cells.begin());
}

PortResult FakePort::open()
{
    // Reopening an open port thus also drops its unread bytes and pending answers.
    close();
    if (m_script.refuseOpen) {
        PortResult result;
        result.error = *m_script.refuseOpen;
        result.errorNumber = ENOENT;
        result.reason = QStringLiteral("nicht vorhanden");
        result.detail = QStringLiteral("scripted refusal");
        result.message = openFailureStatus(port(), result);
        return result;
    }
    m_open = true;
    ++m_opens;
    m_inbox = m_script.waitingAtOpen;
    return {};
}

void FakePort::close()
{
    if (!m_open)
        return;
    m_open = false;
    ++m_generation;
    m_inbox.clear();
}

bool FakePort::transmitChar(std::uint8_t byte)
{
    ++m_transmits;
    // The count includes failed calls and runs on across reopens: with failTransmit 3 the third
    // call fails, and its byte is neither recorded nor fed to the device.
    if (!m_open || m_transmits == m_script.failTransmit) {
        m_lastErrorNumber = m_open ? m_script.transmitErrno : EBADF;
        return false;
    }
    m_sent.append(static_cast<char>(byte));
    // As a real port that finds the far end gone while flushing: the byte was taken, the
    // loss is told at once.
    if (m_transmits == m_script.loseAtTransmit) {
        lose();
        return true;
    }
    const std::optional<sim::Answer> answer = m_device.feed(byte);
    if (!answer)
        return true;
    QByteArray bytes;
    for (std::uint8_t b : answer->bytes)
        bytes.append(static_cast<char>(b));
    const int generation = m_generation;
    const int cell = answer->cell;
    QTimer::singleShot(
        m_script.answerDelayMs, Qt::PreciseTimer, this, [this, bytes, generation, cell] {
            if (generation != m_generation)
                return;
            // A slot on rxChar may close or reopen the port in here, hence the second look at the
            // generation below.
            deliver(bytes);
            // Gone before the next request can be answered.
            if (cell >= 0 && cell == m_script.lostAfter && generation == m_generation)
                lose();
        });
    return true;
}

BytePort::Received FakePort::readByte()
{
    Received received;
    // A closed port fails without using up m_failNextRead, which then hits the first read after
    // reopening.
    if (!m_open || std::exchange(m_failNextRead, false)) {
        received.failed = true;
        return received;
    }
    if (!m_inbox.isEmpty()) {
        received.byte = static_cast<std::uint8_t>(m_inbox.front());
        m_inbox.remove(0, 1);
    }
    return received;
}

void FakePort::deliver(const QByteArray &bytes)
{
    if (!m_open)
        return;
    m_inbox.append(bytes);
    emit rxChar(static_cast<int>(m_inbox.size()));
}

void FakePort::lose()
{
    if (!m_open)
        return;
    // Closed first, so that slots on portLost find isOpen() false and may reopen.
    close();
    emit portLost();
}

CellImage FakePort::cells() const
{
    CellImage cells;
    std::copy(m_device.cells.begin(), m_device.cells.end(), cells.begin());
    return cells;
}
