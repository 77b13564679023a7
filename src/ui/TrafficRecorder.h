#pragma once

#include "TrafficLog.h"

#include <QObject>
#include <QString>
#include <QTime>
#include <functional>
#include <memory>

class QWidget;

namespace zarvik {

class BytePort;
class Exchange;
class TrafficWindow;

// The line traffic of this program run, for "Protokoll…": every byte of the exchange with
// the name of its port, the end of every exchange in the words of the status line and of
// the line, the notes of whoever starts one ("Auslesen: COM1") and of the port's opening (a
// stale lock file removed). Each note carries the time of day ("# 22:58:03 Auslesen: COM1"):
// the bytes count microseconds from the program's start, which tells no one when an exchange
// ran. Kept in a TrafficLog, shown in a TrafficWindow of its own beside the main window, made
// when first asked for.
class TrafficRecorder : public QObject
{
    Q_OBJECT
public:
    // Made before anyone else follows the exchange's end, so that the end comes first in
    // the log and what a caller concludes from it after.
    TrafficRecorder(Exchange &exchange, const BytePort &port, QWidget *window);
    ~TrafficRecorder() override;

    using TimeOfDay = std::function<QTime()>;

    // A line "# " + the time of day + " " + text.
    void note(const QString &text);
    // The clock of the notes (QTime::currentTime at first).
    void setTimeOfDay(TimeOfDay clock) { m_timeOfDay = std::move(clock); }
    // "Protokoll…": the window shown and raised.
    void showWindow();

    TrafficLog &log() { return m_log; }
    // Null until first shown.
    TrafficWindow *window() const { return m_window.get(); }

private:
    const BytePort &m_port;
    QWidget *m_parent;
    TimeOfDay m_timeOfDay = &QTime::currentTime;
    TrafficLog m_log; // its times count from here, about the program's start
    // A window of its own, with the main window as its parent.
    std::unique_ptr<TrafficWindow> m_window;
};

} // namespace zarvik
