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

// A character device that looks like a terminal to the system and is no serial port.
enum class TerminalKind {
    None,           // a serial port, a pseudo-terminal of its own, or no terminal at all
    Controlling,    // /dev/tty, or the terminal it stands for: where this program runs
    Console,        // /dev/console
    VirtualConsole, // /dev/tty0../dev/tty63
    PtyMultiplexer, // /dev/ptmx: each open makes a new pseudo-terminal
};

// What a port name leads to on this system: the one device file behind any number of
// symbolic links, under which it is opened and locked.
struct DeviceFile
{
    QString path;        // resolved: no symbolic link, "." or ".." in it
    int errorNumber = 0; // why there is none: the system's error number (EISDIR for a folder)
    TerminalKind terminal = TerminalKind::None;
    bool characterDevice = false;
    bool ttyDriver = false; // a character device of a tty driver (see listsTtyMajor)
};

DeviceFile resolveDeviceFile(const QString &file);

// The lock file this process holds for the device at `path` (a resolved one), as the serial
// port layer names it ("LCK..ttyUSB0" in /run/lock or another lock folder); empty when
// there is none.
QString ownLockFile(const QString &path);

// The controlling terminal (/dev/tty, or the terminal it stands for), the system console
// and the virtual consoles are terminals, not serial ports: bytes sent there would land on
// a screen. /dev/ptmx makes a new pseudo-terminal whose far end nobody holds. Pseudo-terminals
// other than the controlling one are ports (a simulated device sits behind one).
TerminalKind terminalKind(DeviceNumber device, std::optional<DeviceNumber> controlling);
bool isTerminalNotPort(DeviceNumber device, std::optional<DeviceNumber> controlling);
// The controlling terminal named in the text of /proc/PID/stat (field 7, tty_nr); none for a
// process without one.
std::optional<DeviceNumber> controllingTerminalOf(const QByteArray &stat);
// Whether the kernel's list of tty drivers (the text of /proc/tty/drivers) has the major
// number: serial ports, USB serial adapters, pseudo-terminals, consoles. /dev/null is none.
bool listsTtyMajor(const QByteArray &drivers, quint32 major);
// "das Terminal, in dem dieses Programm läuft", "die Konsole dieses Rechners", ...
QString terminalText(TerminalKind kind);

} // namespace zarvik
