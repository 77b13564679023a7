#pragma once

#include "BytePort.h"

#include <functional>
#include <memory>

// Where the device jobs and doctor get their ports: the machine's serial ports, unless a test
// runs the commands in its own process on ports it scripts.
namespace zarvik::ctl {

using PortFactory = std::function<std::unique_ptr<BytePort>(const QString &name)>;

// A port for the name, not yet open.
std::unique_ptr<BytePort> makePort(const QString &name);
// From now on ports come from `factory`; an empty one gives the machine's serial ports again.
void setPortFactory(PortFactory factory);

} // namespace zarvik::ctl
