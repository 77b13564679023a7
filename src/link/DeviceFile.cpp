// The Linux and POSIX side of a port name: symbolic links, device numbers, the controlling
// terminal.
#include "DeviceFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace zarvik {

namespace {
// Linux device numbers: /dev/tty is 5:0, /dev/console 5:1; the virtual consoles
// /dev/tty0../dev/tty63 are 4:0..4:63 (4:64 and above are the serial ports ttyS).
constexpr quint32 kTtyAuxMajor = 5;
constexpr quint32 kControllingTtyMinor = 0;
constexpr quint32 kConsoleMinor = 1;
constexpr quint32 kTtyMajor = 4;
constexpr quint32 kVirtualConsoles = 64;

// The controlling terminal of this process, from field 7 (tty_nr) of /proc/self/stat.
std::optional<DeviceNumber> controllingTerminal()
{
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks and parentheses itself.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 5)
        return std::nullopt;
    bool ok = false;
    const quint32 number = fields.at(4).toUInt(&ok); // after state, ppid, pgrp, session
    if (!ok || number == 0)
        return std::nullopt;
    return DeviceNumber{(number >> 8) & 0xfff, (number & 0xff) | ((number >> 12) & 0xfff00)};
#else
    return std::nullopt;
#endif
}
} // namespace

bool isTerminalNotPort(DeviceNumber device, std::optional<DeviceNumber> controlling)
{
    if (device.major == kTtyAuxMajor &&
        (device.minor == kControllingTtyMinor || device.minor == kConsoleMinor))
        return true;
    if (device.major == kTtyMajor && device.minor < kVirtualConsoles)
        return true;
    return controlling && device == *controlling;
}

QString ownLockFile(const QString &path)
{
#ifdef Q_OS_UNIX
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
#else
    Q_UNUSED(path)
#endif
    return {};
}

DeviceFile resolveDeviceFile(const QString &file)
{
    DeviceFile device;
#ifdef Q_OS_UNIX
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
    if (S_ISCHR(status.st_mode))
        device.terminal = isTerminalNotPort({major(status.st_rdev), minor(status.st_rdev)},
                                            controllingTerminal());
#else
    device.path = file;
#endif
    return device;
}

} // namespace zarvik
