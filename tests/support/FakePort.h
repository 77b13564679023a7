#pragma once

#include "BytePort.h"
#include "ConfigImage.h"
#include "sim_device.h"

#include <QByteArray>
#include <cerrno>
#include <optional>

// A device behind a scripted port, in the test's own process: what the exchange sends goes
// to the simulator's device logic, whose answers arrive on the next turns of the event
// loop. No pseudo-terminal, no real waiting.
class FakePort : public zarvik::BytePort
{
    Q_OBJECT
public:
    struct Script
    {
        zarvik::CellImage cells{};
        zarvik::sim::Faults faults{}; // silent, stop after, wrong echo, corrupt
        int answerDelayMs = 0;        // an answer arrives this long after its request
        int lostAfter = -1;           // the port goes away right after answering this cell
        int failTransmit = 0;         // the Nth byte handed over fails (1 = the first); 0 never
        int loseAtTransmit = 0;       // the port goes away while the Nth byte is handed over
        int transmitErrno = EIO;
        QByteArray waitingAtOpen; // line noise: already waiting when the port opens
        // Opening fails with this result (its message is filled in as the real port does).
        std::optional<zarvik::PortError> refuseOpen;
    };

    FakePort();
    explicit FakePort(const Script &script, QObject *parent = nullptr);

    zarvik::PortResult open() override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool transmitChar(std::uint8_t byte) override;
    Received readByte() override;
    qint64 bytesWaiting() const override { return m_inbox.size(); }
    int lastErrorNumber() const override { return m_lastErrorNumber; }

    // Bytes arrive now, all with one notification, as from a device talking on its own.
    void deliver(const QByteArray &bytes);
    // The next readByte() fails.
    void failNextRead() { m_failNextRead = true; }
    // The port goes away now.
    void lose();
    // Opening fails from now on (nothing: opens again).
    void setRefuseOpen(std::optional<zarvik::PortError> error) { m_script.refuseOpen = error; }
    // The device holds this value in a cell from now on.
    void setCell(int cell, std::uint8_t value) { m_device.cells[std::size_t(cell)] = value; }

    // Everything handed over since the start, and the device's cells now.
    const QByteArray &sent() const { return m_sent; }
    zarvik::CellImage cells() const;
    int opens() const { return m_opens; }

private:
    Script m_script;
    zarvik::sim::Device m_device;
    bool m_open = false;
    int m_generation = 0; // answers in flight when the port closes are lost
    QByteArray m_inbox;
    QByteArray m_sent;
    int m_transmits = 0;
    int m_lastErrorNumber = 0;
    int m_opens = 0;
    bool m_failNextRead = false;
};
