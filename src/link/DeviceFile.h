#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zarvik {

// A character device by its numbers.
struct DeviceNumber
{
    quint32 major = 0;
    quint32 minor = 0;
    bool operator==(const DeviceNumber &) const = default;
};

// What a port name leads to on this system: the one device file behind any number of
// symbolic links, under which it is opened and locked.
struct DeviceFile
{
    QString path;          // resolved: no symbolic link, "." or ".." in it
    int errorNumber = 0;   // why there is none: the system's error number (EISDIR for a folder)
    bool terminal = false; // a console or the controlling terminal (see isTerminalNotPort)
};

DeviceFile resolveDeviceFile(const QString &file);

// The lock file this process holds for the device at `path` (a resolved one), as the serial
// port layer names it ("LCK..ttyUSB0" in /run/lock or another lock folder); empty when
// there is none.
QString ownLockFile(const QString &path);

// The controlling terminal (/dev/tty, or the terminal it stands for), the system console
// and the virtual consoles are terminals, not serial ports: bytes sent there would land on
// a screen. Pseudo-terminals other than the controlling one are ports (a simulated device
// sits behind one).
bool isTerminalNotPort(DeviceNumber device, std::optional<DeviceNumber> controlling);

} // namespace zarvik
