/*
 * Forks a child that gives up root's rights, runs the work there and sends the resulting bytes
 * back through a pipe. The parent collects them until the pipe ends or time runs out, then reaps
 * the child, whose exit status decides whether they count. ProgramForNobody uses this path to test
 * its copy under those rights.
 */
#include "AsNobody.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr gid_t kNobody = 65534;
} // namespace

std::optional<QByteArray> runAsNobody(const std::function<QByteArray()> &work, int timeoutMs)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        // The groups go first: once setuid() has given up root, the other two calls would be
        // refused.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(3);
        const QByteArray out = work();
        const bool written = ::write(fds[1], out.constData(), size_t(out.size())) == out.size();
        ::_exit(written ? 0 : 4);
    }
    ::close(fds[1]);
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    for (;;) {
        // The limit covers the whole run, not each read: with 10000 ms allowed and 9900 gone,
        // poll() waits at most 100.
        const qint64 left = timeoutMs - clock.elapsed();
        pollfd entry{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&entry, 1, int(left)) == 0) {
            timedOut = true;
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // Zero is the end of the pipe, which can come only because the parent closed its own
        // writing end above.
        if (n <= 0)
            break;
        out.append(buffer, n);
    }
    ::close(fds[0]);
    // Without the kill, waitpid() would block for as long as the work goes on.
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

void becomeNobody()
{
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        ::_exit(3);
}

ProgramForNobody::ProgramForNobody(const QString &program)
{
    const QString copy = m_dir.filePath(QFileInfo(program).fileName());
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    // QTemporaryDir creates its folder for the owner alone, so the folder needs wider permissions
    // as well as the copy.
    if (!m_dir.isValid() || !QFile::copy(program, copy) ||
        !QFile::setPermissions(m_dir.path(), everyone) || !QFile::setPermissions(copy, everyone)) {
        m_error = "cannot copy " + program + " into a folder of its own under " + QDir::tempPath();
        return;
    }
    // Every folder above the copy must let nobody pass: the temporary folder might not.
    const std::optional<QByteArray> reached = runAsNobody([&copy]() -> QByteArray {
        if (::access(QFile::encodeName(copy).constData(), X_OK) == 0)
            return {};
        // An empty answer means success, so a failure travels as its error text.
        return std::strerror(errno);
    });
    if (!reached || !reached->isEmpty()) {
        m_error = "user nobody cannot start the copy " + copy + " (" +
                  QString::fromLocal8Bit(reached.value_or("no answer")) +
                  "): the temporary folder must be one that every user may enter";
        return;
    }
    m_path = copy;
}
