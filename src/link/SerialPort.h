#pragma once

#include "BytePort.h"

#include <memory>

namespace zarvik {

// The machine's serial port under the byte-port seam: Qt SerialPort on Linux, the
// communications API on Windows. Named "COM1" until setPort() says otherwise.
std::unique_ptr<BytePort> makeSerialPort(QObject *parent = nullptr);
// The machine's serial ports as a port factory.
inline PortFactory serialPorts()
{
    return [](const QString &) { return makeSerialPort(); };
}

// What a port name leads to, so that two names of one device compare equal: the device
// file behind links on Linux ("/dev/ttyUSB0" for a by-id name), the port itself on Windows
// ("COM7" for "com7" and "\\.\COM7"). The name itself when it leads nowhere.
QString portIdentity(const QString &name);

} // namespace zarvik
