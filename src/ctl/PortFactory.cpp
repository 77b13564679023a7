/*
 * Makes ports with the factory that is set, or as serial ports without one, and gives each its
 * name either way.
 */
#include "PortFactory.h"

#include "SerialPort.h"

namespace zarvik::ctl {

namespace {
PortFactory &factory()
{
    static PortFactory made;
    return made;
}
} // namespace

std::unique_ptr<BytePort> makePort(const QString &name)
{
    std::unique_ptr<BytePort> port = factory() ? factory()(name) : makeSerialPort();
    port->setPort(name);
    return port;
}

void setPortFactory(PortFactory made)
{
    factory() = std::move(made);
}

} // namespace zarvik::ctl
