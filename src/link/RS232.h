#pragma once

#include "PortResult.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <cstdint>
#include <optional>

namespace zarvik {

// The serial port to the device: 19200 baud, 8N1, no flow control, DTR and RTS
// inactive, raw bytes. Keeps the port name as the user or a file gave it; only
// "COM1".."COM4" are mapped to the system's device files (see systemLocation).
class RS232 : public QObject
{
    Q_OBJECT
public:
    static constexpr qint32 kBaudRate = 19200;

    struct Received
    {
        std::optional<std::uint8_t> byte; // the byte taken, if one was waiting
        bool failed = false;              // the read itself failed
    };

    explicit RS232(QObject *parent = nullptr);
    ~RS232() override;

    QString port() const { return m_name; }
    // Changes the name. Same name: nothing. Port open: closed and opened again at once
    // under the new name; a failure leaves it closed with the new name and carries
    // "Unable to open com port (Error: N)" in its message. Port closed: only the name.
    PortResult setPort(const QString &name);

    // Opens the port under the current name; the message of a failure is the status
    // line text " Schnittstelle <name> kann nicht geöffnet werden...".
    PortResult open();
    void close();
    bool isOpen() const { return m_port.isOpen(); }

    // Hands one byte to the line at once. On failure lastErrorNumber() tells why.
    bool transmitChar(std::uint8_t byte);
    // Takes at most one waiting byte, without waiting.
    Received readByte();
    qint64 bytesWaiting() const { return m_port.bytesAvailable(); }
    int lastErrorNumber() const { return m_lastErrorNumber; }

    // The device file for a port name: "COM1".."COM4" are /dev/ttyS0../dev/ttyS3 on
    // Linux; every other name, and every name elsewhere, is used as given.
    static QString systemLocation(const QString &name);

signals:
    // Bytes have arrived; count is how many are waiting now.
    void rxChar(int count);
    // The device went away under an open port (adapter unplugged, far end closed).
    // The port has been closed; the next open by name may succeed again.
    void portLost();
    // Every byte handed to the line and every byte taken from it, for a support trace.
    void byteSent(quint8 byte);
    void byteReceived(quint8 byte);

private:
    void onError(QSerialPort::SerialPortError error);
    void requestLowLatency();

    QSerialPort m_port;
    QString m_name = QStringLiteral("COM1");
    int m_lastErrorNumber = 0;
};

} // namespace zarvik
