/*
 * Makes a port from the factory or the serial default and names it either way.
 */
#include "PortFactory.h"

#include "SerialPort.h"

namespace zarvik::ctl {

std::unique_ptr<BytePort> makePort(const PortFactory &factory, const QString &name)
{
    std::unique_ptr<BytePort> port = factory ? factory(name) : makeSerialPort();
    port->setPort(name);
    return port;
}

} // namespace zarvik::ctl
