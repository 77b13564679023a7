// The Linux and POSIX side of a port name: symbolic links, device numbers, the controlling
// terminal.
#include "DeviceFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace zarvik {

namespace {
// Linux device numbers: /dev/tty is 5:0, /dev/console 5:1; the virtual consoles
// /dev/tty0../dev/tty63 are 4:0..4:63 (4:64 and above are the serial ports ttyS).
// /dev/ptmx is 5:2.
constexpr quint32 kTtyAuxMajor = 5;
constexpr quint32 kControllingTtyMinor = 0;
constexpr quint32 kConsoleMinor = 1;
constexpr quint32 kPtmxMinor = 2;
constexpr quint32 kTtyMajor = 4;
constexpr quint32 kVirtualConsoles = 64;

std::optional<DeviceNumber> controllingTerminal()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    return controllingTerminalOf(stat.readAll());
}
} // namespace

std::optional<DeviceNumber> controllingTerminalOf(const QByteArray &stat)
{
    // The command name in parentheses may hold blanks and parentheses itself.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 5)
        return std::nullopt;
    bool ok = false;
    const quint32 number = fields.at(4).toUInt(&ok); // after state, ppid, pgrp, session
    if (!ok || number == 0)
        return std::nullopt;
    return DeviceNumber{(number >> 8) & 0xfff, (number & 0xff) | ((number >> 12) & 0xfff00)};
}

TerminalKind terminalKind(DeviceNumber device, std::optional<DeviceNumber> controlling)
{
    if (device.major == kTtyAuxMajor) {
        switch (device.minor) {
        case kControllingTtyMinor:
            return TerminalKind::Controlling;
        case kConsoleMinor:
            return TerminalKind::Console;
        case kPtmxMinor:
            return TerminalKind::PtyMultiplexer;
        default:
            break;
        }
    }
    if (device.major == kTtyMajor && device.minor < kVirtualConsoles)
        return TerminalKind::VirtualConsole;
    if (controlling && device == *controlling)
        return TerminalKind::Controlling;
    return TerminalKind::None;
}

bool listsTtyMajor(const QByteArray &drivers, quint32 major)
{
    // "name /dev/path major minor-range type", e.g. "usbserial /dev/ttyUSB 188 0-511 serial".
    for (const QByteArray &line : drivers.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 3 && fields.at(2) == QByteArray::number(major))
            return true;
    }
    return false;
}

bool isTerminalNotPort(DeviceNumber device, std::optional<DeviceNumber> controlling)
{
    return terminalKind(device, controlling) != TerminalKind::None;
}

QString terminalText(TerminalKind kind)
{
    switch (kind) {
    case TerminalKind::Controlling:
        return QStringLiteral("das Terminal, in dem dieses Programm läuft");
    case TerminalKind::Console:
        return QStringLiteral("die Konsole dieses Rechners");
    case TerminalKind::VirtualConsole:
        return QStringLiteral("eine virtuelle Konsole dieses Rechners");
    case TerminalKind::PtyMultiplexer:
        return QStringLiteral("der Zugang, über den Programme neue Pseudoterminals anlegen");
    case TerminalKind::None:
        break;
    }
    return {};
}

QString ownLockFile(const QString &path)
{
    // Where Qt's serial port looks for a lock folder, and how it names the file: the path
    // without "/dev/", '/' made '_'. The file holds the process id on its first line.
    static const char *const kFolders[] = {"/var/lock",         "/etc/locks", "/var/spool/locks",
                                           "/var/spool/uucp",   "/tmp",       "/var/tmp",
                                           "/var/lock/lockdev", "/run/lock"};
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const char *folder : kFolders) {
        QFile lock(QLatin1String(folder) + QStringLiteral("/LCK..") + name);
        if (lock.open(QIODevice::ReadOnly) && lock.readLine(64).trimmed() == pid)
            return lock.fileName();
    }
    return {};
}

DeviceFile resolveDeviceFile(const QString &file)
{
    DeviceFile device;
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(file).constData(), resolved)) {
        device.errorNumber = errno;
        return device;
    }
    device.path = QFile::decodeName(resolved);
    struct stat status = {};
    if (::stat(resolved, &status) != 0) {
        device.errorNumber = errno;
        return device;
    }
    if (S_ISDIR(status.st_mode)) {
        device.errorNumber = EISDIR;
        return device;
    }
    device.characterDevice = S_ISCHR(status.st_mode);
    if (device.characterDevice) {
        device.terminal =
            terminalKind({major(status.st_rdev), minor(status.st_rdev)}, controllingTerminal());
        // Without the list (no /proc) the serial port layer finds out for itself.
        QFile drivers(QStringLiteral("/proc/tty/drivers"));
        device.ttyDriver = !drivers.open(QIODevice::ReadOnly) ||
                           listsTtyMajor(drivers.readAll(), major(status.st_rdev));
    }
    return device;
}

} // namespace zarvik
