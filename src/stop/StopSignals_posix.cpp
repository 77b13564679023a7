// StopSignals on POSIX systems: SIGINT, SIGTERM and SIGHUP, through a pipe that the handler
// writes and the event loop reads.
#include "StopSignals.h"

#include "LastWords.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zarvik {

namespace {
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only write to a pipe; the event loop reads the number from the other end.
int g_pipe[2] = {-1, -1};
volatile std::sig_atomic_t g_count = 0;

// Only async-signal-safe calls: the program may be anywhere.
void sayLastWords()
{
    for (int place = 0; place < lastwords::kPlaces; ++place) {
        if (const char *path = lastwords::heldFile(place))
            ::unlink(path);
    }
    for (int place = 0; place < lastwords::kPlaces; ++place) {
        int length = 0;
        const char *line = lastwords::heldLine(place, length);
        while (line && length > 0) {
            const ssize_t written = ::write(STDERR_FILENO, line, std::size_t(length));
            if (written <= 0 && errno != EINTR)
                break;
            if (written > 0) {
                line += written;
                length -= int(written);
            }
        }
    }
}

extern "C" void onStopSignal(int signalNumber)
{
    // Someone who presses Ctrl-C twice means it: the default action, at once, but no lock
    // file left behind and a word on where it stopped.
    if (g_count != 0) {
        const int savedErrno = errno;
        sayLastWords();
        errno = savedErrno;
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    g_count = 1;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
}
} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    if (::pipe(g_pipe) != 0)
        return;
    for (const int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    g_count = 0;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    m_listener = notifier;
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        while (::read(g_pipe[0], &number, 1) == 1)
            noteRequest(number);
    });
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    // One handler at a time: a second signal waits until the first has been noted.
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kStopSignals)
        sigaddset(&action.sa_mask, signalNumber);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kStopSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

void failWritesAtFileSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

StopSignals::~StopSignals()
{
    for (const int signalNumber : kStopSignals)
        std::signal(signalNumber, SIG_DFL);
    delete m_listener;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace zarvik
