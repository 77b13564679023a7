#pragma once

#include "PortResult.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zarvik {

// The byte line under the exchange: a named port that opens, closes, sends one byte and
// takes one byte at a time. The real serial port stands behind it in the program, a
// scripted device in the tests.
class BytePort : public QObject
{
    Q_OBJECT
public:
    struct Received
    {
        std::optional<std::uint8_t> byte; // the byte taken, if one was waiting
        bool failed = false;              // the read itself failed
    };

    using QObject::QObject;

    // The name as the user or a file gave it; "COM1" at first.
    QString port() const { return m_name; }
    // Changes the name. Same name: nothing. Port open: closed and opened again at once
    // under the new name; a failure leaves it closed with the new name and carries
    // "Unable to open com port (Error: N)" in its message. Port closed: only the name.
    PortResult setPort(const QString &name);
    // Opens the port under the current name, closing it first if it is open; the message
    // of a failure is the status line text " Schnittstelle <name> kann nicht geöffnet...".
    virtual PortResult open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Hands one byte to the line at once. On failure lastErrorNumber() tells why.
    virtual bool transmitChar(std::uint8_t byte) = 0;
    // Takes at most one waiting byte, without waiting.
    virtual Received readByte() = 0;
    virtual qint64 bytesWaiting() const = 0;
    // The system's error number of the last failed transmitChar().
    virtual int lastErrorNumber() const = 0;

signals:
    // Bytes have arrived; count is how many are waiting now.
    void rxChar(int count);
    // The device went away under an open port (adapter unplugged, far end closed). The
    // port has been closed; the next open by name may succeed again.
    void portLost();
    // Something the opening did that the user should hear of, though it is no failure:
    // "Verwaiste Sperrdatei /run/lock/LCK..ttyUSB0 entfernt: Prozess 31337 läuft nicht mehr."
    void notice(const QString &text);

private:
    QString m_name = QStringLiteral("COM1");
};

// Where whoever needs a port of its own gets it: a port for `name`, not yet open, which the
// caller then names. The machine's serial ports in the program (serialPorts()), scripted
// devices in a test.
using PortFactory = std::function<std::unique_ptr<BytePort>(const QString &name)>;

} // namespace zarvik
