#include "RS232.h"

#include "DeviceFile.h"
#include "LastWords.h"
#include "LinuxChecks.h"
#include "PortClaim.h"
#include "PortList.h"
#include "Protocol.h"
#include "VisibleText.h"

#include <QFile>
#include <QSerialPort>
#include <cerrno>

#include <grp.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zarvik {

namespace {

// The file QSerialPort opens for a location: a bare name lives in /dev.
QString deviceFile(const QString &location)
{
    return location.startsWith(QLatin1Char('/')) ? location : QStringLiteral("/dev/") + location;
}

// errno of access(file, R_OK | W_OK), 0 when the file may be read and written.
int accessErrno(const QString &file)
{
    if (::access(QFile::encodeName(file).constData(), R_OK | W_OK) != 0)
        return errno;
    return 0;
}

// The group whose members may read and write the device file; empty when there is none.
QString deviceGroup(const QString &file)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(file).constData(), &status) != 0 ||
        (status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return {};
    group entry{};
    group *found = nullptr;
    std::vector<char> buffer(4096);
    if (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return {};
}

// A port another program has, or that a lock file it cannot remove keeps, as a refusal.
PortResult describeClaim(const PortClaim &claim)
{
    PortResult result = describeOpenError(EBUSY);
    result.reason = visibleText(claim.reason());
    if (claim.holders.isEmpty() && !claim.lockProgram.isEmpty()) {
        // The process with the lock's number runs another program: not to be ended for it.
        result.detail = QStringLiteral("Prozess %1 nicht beenden; läuft %2 nicht mehr, die "
                                       "Sperrdatei löschen: sudo rm %3")
                            .arg(QString::number(claim.locker->pid), visibleText(claim.lockProgram),
                                 shellWord(claim.lockPath));
    } else if (!claim.holders.isEmpty() || claim.locker) {
        result.detail = QStringLiteral("Das Programm beenden, dann erneut versuchen.");
        if (claim.locker)
            result.detail = QStringLiteral("Sperrdatei ") + claim.lockPath + QStringLiteral(". ") +
                            result.detail;
    } else if (!claim.notLocks.isEmpty()) {
        result.detail =
            QStringLiteral("Nachsehen, wer es angelegt hat, und es entfernen: ls -ld ") +
            shellWord(claim.notLocks.first().path);
    } else if (!claim.ownLock.isEmpty()) {
        result.detail = QStringLiteral("Dieses Programm hat die Schnittstelle schon geöffnet.");
    } else {
        const StaleLock &lock = claim.kept.first();
        const QString path = shellWord(lock.path);
        result.detail =
            lock.unreadable
                ? QStringLiteral("Ihr Inhalt (sudo cat %1) nennt den Prozess, der sie hält; läuft "
                                 "er nicht mehr: sudo rm %1")
                      .arg(path)
                : QStringLiteral("%1; die Datei darf nur ihr Besitzer entfernen: sudo rm %2")
                      .arg(lock.why, path);
    }
    return result;
}

// What this user must do to get the right to open the port, as the connection check says
// it; `fallback` where the check sees no reason.
QString accessAdvice(const QString &portName, const QString &fallback)
{
    const SystemRoot system(QStringLiteral("/"));
    QList<Finding> portFindings;
    const Finding access = accessFinding(system, checkPort(system, portName, portFindings));
    if (access.verdict != Finding::Verdict::Problem)
        return fallback;
    return access.text + QLatin1Char(' ') + access.remedy + QLatin1Char(' ') +
           access.commands.join(QStringLiteral(" && "));
}

// What the serial port layer's error says of a failed open.
OpenRefusal refusalOf(QSerialPort::SerialPortError error)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return OpenRefusal::NotFound;
    case QSerialPort::PermissionError:
        return OpenRefusal::Permission;
    default:
        return OpenRefusal::Other;
    }
}

} // namespace

class RS232::Line : public QSerialPort
{
};

RS232::RS232(QObject *parent) : BytePort(parent), m_port(std::make_unique<Line>())
{
    connect(m_port.get(), &QSerialPort::readyRead, this,
            [this] { emit rxChar(static_cast<int>(m_port->bytesAvailable())); });
    connect(m_port.get(), &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError error) { onError(int(error)); });
}

RS232::~RS232()
{
    closePort();
}

bool RS232::isOpen() const
{
    return m_port->isOpen();
}

qint64 RS232::bytesWaiting() const
{
    return m_port->bytesAvailable();
}

QString RS232::systemLocation(const QString &name)
{
    return portLocation(name);
}

PortResult RS232::open()
{
    closePort();
    const QString location = systemLocation(port());
    const QString file = deviceFile(location);
    const auto finished = [&](PortResult result) {
        result.message = openFailureStatus(port(), result);
        return result;
    };
    const auto failed = [&](int systemErrno) {
        return finished(
            describeOpenError(systemErrno, systemErrno == EACCES ? deviceGroup(file) : QString()));
    };
    if (const QString fault = nameFault(port()); !fault.isEmpty())
        return finished(describeInvalidName(fault));
    // One device is one port, under whichever name: it is opened and locked under its
    // resolved path, which also keeps the lock file's name short.
    const DeviceFile device = resolveDeviceFile(file);
    if (device.errorNumber != 0)
        return failed(device.errorNumber);
    if (device.terminal == TerminalKind::PtyMultiplexer)
        return finished(describeNoPort(terminalText(device.terminal)));
    if (device.terminal != TerminalKind::None)
        return finished(describeTerminal());
    // A device of no tty driver (/dev/null) is no port, and whoever has it open holds none.
    if (device.characterDevice && !device.ttyDriver)
        return finished(describeNoPort(QStringLiteral("ein anderes Gerät")));
    // Another program's port is not taken: its lock file holds, whatever its form (Qt's own
    // lock handling would delete a lock it cannot read, or one with another program's name),
    // and so does its open file.
    const SystemRoot system(QStringLiteral("/"));
    const PortClaim claim = claimPort(system, device.path, file, processTable(system));
    for (const StaleLock &lock : claim.removed)
        emit notice(removedText(lock));
    if (!claim.free())
        return finished(describeClaim(claim));

    m_port->setPortName(device.path);
    m_port->setBaudRate(kBaudRate);
    m_port->setDataBits(QSerialPort::DataBits(kDataBits));
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(kStopBits == 1 ? QSerialPort::OneStop : QSerialPort::TwoStop);
    m_port->setFlowControl(QSerialPort::NoFlowControl);

    errno = 0;
    if (!m_port->open(QIODevice::ReadWrite)) {
        const int systemErrno = errno;
        const int number =
            openErrorNumber(refusalOf(m_port->error()), accessErrno(file), systemErrno);
        m_port->clearError();
        PortResult result =
            describeOpenError(number, number == EACCES ? deviceGroup(file) : QString());
        if (number == EACCES)
            result.detail = accessAdvice(port(), result.detail);
        return finished(result);
    }
    // A pseudo-terminal refuses the modem lines (UnsupportedOperationError); that is
    // no reason not to use it.
    m_port->setDataTerminalReady(false);
    m_port->setRequestToSend(false);
    m_port->clearError();
    requestLowLatency();
    // A real line loses what arrives while the port is closed; start from an empty queue.
    m_port->clear(QSerialPort::Input);
    m_lockPlace = lastwords::holdFile(QFile::encodeName(ownLockFile(device.path)));
    return {};
}

void RS232::close()
{
    closePort();
}

void RS232::closePort()
{
    lastwords::releaseFile(m_lockPlace);
    m_lockPlace = -1;
    if (m_port->isOpen())
        m_port->close();
}

bool RS232::transmitChar(std::uint8_t byte)
{
    if (!m_port->isOpen()) {
        m_lastErrorNumber = EBADF;
        return false;
    }
    const char c = static_cast<char>(byte);
    errno = 0;
    if (m_port->write(&c, 1) != 1) {
        m_lastErrorNumber = errno != 0 ? errno : EIO;
        return false;
    }
    // Hand the byte to the driver now rather than on the next turn of the event loop.
    if (!m_port->flush() && m_port->error() == QSerialPort::WriteError) {
        m_lastErrorNumber = errno != 0 ? errno : EIO;
        m_port->clearError();
        return false;
    }
    return true;
}

BytePort::Received RS232::readByte()
{
    Received received;
    if (!m_port->isOpen()) {
        received.failed = true;
        return received;
    }
    char c = 0;
    const qint64 n = m_port->read(&c, 1);
    if (n < 0)
        received.failed = true;
    else if (n == 1)
        received.byte = static_cast<std::uint8_t>(c);
    return received;
}

void RS232::onError(int code)
{
    const auto error = QSerialPort::SerialPortError(code);
    // A vanished far end keeps reporting ReadError for as long as the port stays open,
    // a real unplug gives ResourceError: close once and let the next open try again.
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (!m_port->isOpen())
        return;
    closePort();
    m_port->clearError();
    emit portLost();
}

void RS232::requestLowLatency()
{
    // Without it some USB adapters hold a received byte for up to 16 ms. Drivers
    // without the request (pseudo-terminals among them) just say no.
    const int fd = static_cast<int>(m_port->handle());
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
}

} // namespace zarvik
