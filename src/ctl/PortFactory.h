#pragma once

#include "BytePort.h"

#include <functional>
#include <memory>

namespace zarvik::ctl {

// Where the device jobs and doctor get their ports: the machine's serial ports, unless a test
// runs the commands in its own process on ports it scripts. The link's factory, as the window's
// connection check takes it.
using zarvik::PortFactory;

// A port for the name, not yet open: from `factory`, or a serial port where it is empty.
std::unique_ptr<BytePort> makePort(const PortFactory &factory, const QString &name);

} // namespace zarvik::ctl
