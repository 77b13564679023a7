#include "SimulatorProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kStartMs = 5000;
constexpr int kStopMs = 5000;
// How long a running program's lock file may still name a fresh terminal before it goes.
constexpr int kOldLockMs = 2000;

// The lock folders that the port claim reads (src/link/platform/PortClaim_linux.cpp).
const char *const kLockFolders[] = {
    "/run/lock",  "/var/lock", "/var/lock/lockdev", "/var/spool/locks", "/var/spool/uucp",
    "/etc/locks", "/tmp",      "/var/tmp"};

// The lock files that claim a terminal: its name below /dev with '/' as '_' (Qt's,
// "LCK..pts_3") and its last part (minicom's, "LCK..3").
QStringList lockFilesOf(const QString &terminal)
{
    const QStringList names{"LCK.." + terminal.mid(5).replace('/', '_'),
                            "LCK.." + terminal.section('/', -1)};
    QStringList paths;
    for (const char *folder : kLockFolders) {
        for (const QString &name : names)
            paths << QLatin1String(folder) + '/' + name;
    }
    return paths;
}

// The process that a lock file names: first, as a number in text (Qt's form, UUCP's,
// minicom's) or in four bytes (the old binary form); 0 when it names none. Only a regular
// file is read: a FIFO would not answer.
qint64 lockOwner(const QString &path, const struct stat &entry)
{
    QFile file(path);
    if (!S_ISREG(entry.st_mode) || !file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.read(64);
    bool ok = false;
    const qint64 pid = bytes.simplified().split(' ').first().toLongLong(&ok);
    if (ok)
        return pid;
    if (bytes.size() == 4) {
        qint32 binary = 0;
        std::memcpy(&binary, bytes.constData(), sizeof binary);
        return binary;
    }
    return 0;
}

bool running(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// A fresh terminal may have the number of an earlier one, whose lock file may still be
// there: a program ended by SIGKILL leaves its own behind (a suite ended for taking too
// long, a test's QProcess that killed its zarvikctl), a test that planted one may remove it
// only after its terminal has gone, and Qt's serial port closes a terminal a moment before
// it removes the lock. None can be the fresh terminal's; left there, one would claim the
// simulator's port for another program (zarvikctl would refuse the port, or say that it
// removed a stale lock). A running program's lock gets a moment to go; then, and at once
// when its program has ended, it is removed, and said so.
void clearOldLocks(const QString &terminal)
{
    const QDeadlineTimer deadline(kOldLockMs);
    for (;;) {
        bool waiting = false;
        for (const QString &path : lockFilesOf(terminal)) {
            const QByteArray file = QFile::encodeName(path);
            struct stat entry = {};
            if (::lstat(file.constData(), &entry) != 0)
                continue; // none, or gone meanwhile (/var/lock is /run/lock)
            const qint64 owner = lockOwner(path, entry);
            if (running(owner) && !deadline.hasExpired()) {
                waiting = true;
                continue;
            }
            const bool removed = ::unlink(file.constData()) == 0;
            qWarning("SimulatorProcess: %s %s, left from an earlier terminal %s (process %lld, "
                     "%s)",
                     removed ? "removed" : "cannot remove", file.constData(), qPrintable(terminal),
                     owner, running(owner) ? "running" : "ended");
        }
        if (!waiting)
            return;
        QThread::msleep(5);
    }
}
} // namespace

struct SimulatorProcess::Run
{
    QProcess process;
};

SimulatorProcess::SimulatorProcess(QStringList options, const zarvik::CellImage &cells)
    : m_options(std::move(options)), m_cells(cells), m_run(std::make_unique<Run>())
{
}

// Stopping comes before the members are destroyed, so the folder in m_dir still exists while the
// simulator writes its dump.
SimulatorProcess::~SimulatorProcess()
{
    if (m_run->process.state() != QProcess::NotRunning)
        stop();
}

bool SimulatorProcess::canLink()
{
    return true;
}

qint64 SimulatorProcess::processId() const
{
    return m_run->process.processId();
}

bool SimulatorProcess::start()
{
    if (!m_dir.isValid() || !writeCells(path("cells.txt"), m_cells)) {
        m_error = "cannot prepare the simulator's folder";
        return false;
    }
    QProcess &process = m_run->process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(ZARVIK_SIM_PATH), arguments());
    if (!process.waitForStarted(kStartMs)) {
        m_error = process.errorString();
        return false;
    }
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kStartMs)) {
            m_error = "the simulator printed no terminal path";
            return false;
        }
    }
    m_terminalPath = QString::fromLocal8Bit(process.readLine()).trimmed();
    if (m_terminalPath.isEmpty())
        return false;
    clearOldLocks(m_terminalPath);
    return true;
}

bool SimulatorProcess::stop()
{
    QProcess &process = m_run->process;
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kStopMs)) {
            process.kill();
            // Collects the killed process; the result stays false, as it had no chance to exit by
            // itself.
            process.waitForFinished(kStopMs);
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool SimulatorProcess::waitForExit()
{
    QProcess &process = m_run->process;
    return process.state() == QProcess::NotRunning || process.waitForFinished(kStopMs);
}
