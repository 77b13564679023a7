#pragma once

#include "Console.h"
#include "PortFactory.h"

namespace zarvik::ctl {

// What one run of zarvikctl works with, handed to its command: where its lines go and where
// its ports come from. A program's run takes the defaults (the standard streams, the
// machine's serial ports); a test that runs the commands in its own process gives its own.
struct Context
{
    Console console;
    PortFactory ports;

    std::unique_ptr<BytePort> makePort(const QString &name) const
    {
        return ctl::makePort(ports, name);
    }
};

} // namespace zarvik::ctl
