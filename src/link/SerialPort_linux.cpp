/*
 * Hands callers an RS232 as the BytePort they then own.
 */
#include "SerialPort.h"

#include "RS232.h"

namespace zarvik {

std::unique_ptr<BytePort> makeSerialPort(QObject *parent)
{
    return std::make_unique<RS232>(parent);
}

} // namespace zarvik
