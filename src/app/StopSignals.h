#pragma once

#include <QObject>

class QSocketNotifier;

namespace zarvik {

// Turns SIGINT, SIGTERM and SIGHUP into a signal of the event loop, so that a program can
// end what it is doing (stop an exchange, close the port, write its files) instead of
// dying in the middle. One instance per program; the default handling returns with it.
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
    void onReadable();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};

} // namespace zarvik
