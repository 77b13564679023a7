#include "StopSignals.h"

#include "LastWords.h"

#include <QWinEventNotifier>

#include <atomic>
#include <csignal>

#include <windows.h>

namespace zarvik {

namespace {
// The console's control events stand for the stop signals, so that a program ends the same
// way and with the same exit status on every system: Ctrl-C and Ctrl-Break are an interrupt,
// a closed console window a hang-up, log-off and shutdown a termination.
int signalFor(DWORD controlType)
{
    switch (controlType) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        return SIGINT;
    case CTRL_CLOSE_EVENT:
        return 1; // SIGHUP, which Windows does not define
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        return SIGTERM;
    default:
        return 0;
    }
}

// The handler runs on a thread the system starts for it; it only records the request and
// wakes the event loop.
HANDLE g_event = nullptr;
std::atomic<int> g_received{0};

// The lines of where each device stopped, for an end at once. No lock files here: a port is
// opened exclusively, and the system lets go of it with the process.
void sayLastWords()
{
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == INVALID_HANDLE_VALUE || error == nullptr)
        return;
    for (int place = 0; place < lastwords::kPlaces; ++place) {
        int length = 0;
        const char *line = lastwords::heldLine(place, length);
        DWORD written = 0;
        if (line && length > 0)
            WriteFile(error, line, DWORD(length), &written, nullptr);
    }
}

BOOL WINAPI onConsoleControl(DWORD controlType)
{
    const int number = signalFor(controlType);
    if (number == 0)
        return FALSE;
    int expected = 0;
    if (!g_received.compare_exchange_strong(expected, number)) {
        // Someone who presses Ctrl-C twice means it: end at once, with a word on where each
        // device stopped.
        sayLastWords();
        ExitProcess(UINT(128 + expected));
    }
    SetEvent(g_event);
    // After a closed console, a log-off or a shutdown the system ends the process as soon as
    // this returns: wait while the program ends cleanly on its own thread (it exits itself;
    // the system allows a few seconds).
    if (controlType == CTRL_CLOSE_EVENT || controlType == CTRL_LOGOFF_EVENT ||
        controlType == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);
    return TRUE;
}
} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    g_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_received = 0;
    auto *notifier = new QWinEventNotifier(g_event, this);
    m_listener = notifier;
    connect(notifier, &QWinEventNotifier::activated, this, [this] {
        ResetEvent(g_event);
        noteRequest(g_received);
    });
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(onConsoleControl, FALSE);
    delete m_listener;
    CloseHandle(g_event);
    g_event = nullptr;
}

void failWritesAtFileSizeLimit() {}

} // namespace zarvik
