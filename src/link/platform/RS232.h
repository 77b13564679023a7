#pragma once

#include "BytePort.h"

#include <memory>

namespace zarvik {

// The serial port to the device, with the line settings of Protocol.h, raw bytes. Keeps the port
// name as the user or a file gave it; only "COM1".."COM4" are mapped to the system's device files
// (see systemLocation).
class RS232 : public BytePort
{
    Q_OBJECT
public:
    explicit RS232(QObject *parent = nullptr);
    ~RS232() override;

    PortResult open() override;
    void close() override;
    bool isOpen() const override;

    bool transmitChar(std::uint8_t byte) override;
    Received readByte() override;
    qint64 bytesWaiting() const override;
    int lastErrorNumber() const override { return m_lastErrorNumber; }

    // The device file for a port name: "COM1".."COM4" are /dev/ttyS0../dev/ttyS3 on
    // Linux; every other name, and every name elsewhere, is used as given.
    static QString systemLocation(const QString &name);

private:
    void onError(int code);
    void requestLowLatency();
    // Closes the port; its lock file is no longer ours to remove.
    void closePort();

    class Line; // the system's serial port, private to RS232.cpp
    std::unique_ptr<Line> m_port;
    int m_lastErrorNumber = 0;
    int m_lockPlace = -1; // of the open port's lock file among the program's last words
};

} // namespace zarvik
