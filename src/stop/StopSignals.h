#pragma once

#include <QObject>

namespace zarvik {

// Turns the requests to stop that the system sends a program (Ctrl-C, log-off, shutdown,
// kill) into a signal of the event loop, so that a program can end what it is doing (stop
// an exchange, close the port, write its files) instead of dying in the middle. One instance
// per program; the default handling returns with it. A second request ends the program at
// once, after the last words (see LastWords.h). How the requests are heard is the platform's
// (StopSignals_posix.cpp: SIGINT, SIGTERM and SIGHUP; StopSignals_win.cpp: the console's
// Ctrl-C, Ctrl-Break, close, log-off and shutdown).
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // The first stop signal received, 0 while none has come.
    int received() const { return m_received; }
    // The exit status of a program ended by that signal: 128 + its number.
    int exitStatus() const { return 128 + m_received; }

signals:
    // Once, for the first stop signal; a second one ends the program at once.
    void stopRequested(int signalNumber);

private:
    // The platform's part tells each request here, in the event loop's thread.
    void noteRequest(int signalNumber);

    QObject *m_listener = nullptr; // the platform's, a child of this object
    int m_received = 0;
};

// A write beyond the file size limit (ulimit -f) fails with EFBIG, which the program words
// and survives, instead of ending it at once (SIGXFSZ's default). For the whole process, at
// its start; nothing to do on Windows.
void failWritesAtFileSizeLimit();

} // namespace zarvik
