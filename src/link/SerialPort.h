#pragma once

#include "BytePort.h"

#include <memory>

namespace zarvik {

// The machine's serial port under the byte-port seam: Qt SerialPort on Linux, the
// communications API on Windows. Named "COM1" until setPort() says otherwise.
std::unique_ptr<BytePort> makeSerialPort(QObject *parent = nullptr);

} // namespace zarvik
