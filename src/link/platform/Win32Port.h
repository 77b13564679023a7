#pragma once

#include "BytePort.h"

#include <memory>

namespace zarvik {

// The serial port to the device on Windows, over the communications API: "\\.\<name>" for
// any name ("COM7", "COM12"), with the line settings of Protocol.h, raw bytes. Reading and
// writing are overlapped, and their completion wakes the event loop, so every byte arrives
// on the user-interface thread as soon as the line delivers it.
class Win32Port : public BytePort
{
    Q_OBJECT
public:
    explicit Win32Port(QObject *parent = nullptr);
    ~Win32Port() override;

    PortResult open() override;
    void close() override;
    bool isOpen() const override;

    bool transmitChar(std::uint8_t byte) override;
    Received readByte() override;
    qint64 bytesWaiting() const override;
    // The Windows error code of the last failed transmitChar().
    int lastErrorNumber() const override { return m_lastErrorNumber; }

    // The device path for a port name: "COM7" → "\\.\COM7"; a name that is already a
    // device path stays as it is.
    static QString devicePath(const QString &name);

private:
    struct Io;
    bool startRead();
    bool takeQueued();
    void onReadDone();
    bool startWrite();
    void onWriteDone();
    // The line failed under an open port: close it and say so once.
    void lose();

    std::unique_ptr<Io> m_io;
    int m_lastErrorNumber = 0;
};

} // namespace zarvik
