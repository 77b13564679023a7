/*
 * Hands callers a Win32Port as the BytePort they then own.
 */
#include "SerialPort.h"

#include "Win32Port.h"

namespace zarvik {

std::unique_ptr<BytePort> makeSerialPort(QObject *parent)
{
    return std::make_unique<Win32Port>(parent);
}

} // namespace zarvik
