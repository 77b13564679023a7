#pragma once

#include "Outcome.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <deque>

namespace zarvik {

// The line traffic of a program run, the newest last, for a window to show and save. A day
// at the device makes hundreds of thousands of bytes, so each is kept as a small record
// (direction, byte, time, task, cell) and becomes a text line only when asked:
//     1234 TX E3 /dev/ttyUSB0
// The program's own comments are lines of their own ("# Auslesen: COM1"). At most `capacity`
// lines are kept: each line beyond drops the oldest, and one line at the top says how many
// have gone.
class TrafficLog : public QObject
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCapacity = 100'000;

    // Times count from `start`.
    explicit TrafficLog(Clock::time_point start = Clock::now(), QObject *parent = nullptr);

    // Fewer lines than kept now drops the oldest at once. A view shows the log anew.
    void setCapacity(int lines);
    int capacity() const { return m_capacity; }
    // A byte on the line of the port of that name.
    void append(const Traffic &entry, const QString &portName);
    // "# " + text
    void appendComment(const QString &text);
    void clear();

    // The lines kept, without the dropped-lines note.
    qsizetype size() const { return qsizetype(m_records.size()); }
    QString line(qsizetype index) const;
    qint64 dropped() const { return m_dropped; }
    // "# 5000 ältere Zeilen verworfen"; empty while none have been dropped.
    QString droppedNote() const;
    // The dropped-lines note, if any, then the lines kept.
    QStringList lines() const;
    // lines(), each ended by a line feed.
    QString text() const;

signals:
    // One line more at the end (line(size() - 1)); the oldest may have been dropped for it.
    void appended();
    // Cleared or otherwise changed as a whole: a view shows lines() anew.
    void reset();

private:
    // A line in eight bytes. Bits 0-1 say what it is. A byte: bits 2-9 its value, 10-11 its
    // task (0: none, else 1 + Task), 12-19 the cell, 20-63 the microseconds since the start
    // (half a year). A comment: bits 2-63 its number.
    using Record = std::uint64_t;
    enum Kind : std::uint64_t { kTx = 0, kRx = 1, kComment = 2 };
    // From this record on (counted since the start, dropped ones included) bytes are on the
    // port m_ports[port]; ports change seldom, so they are not in each record.
    struct PortSpan
    {
        quint64 firstRecord = 0;
        qsizetype port = 0;
    };

    void push(Record record);
    void dropOldest();
    QString portOf(qsizetype index) const;

    Clock::time_point m_start;
    int m_capacity = kCapacity;
    std::deque<Record> m_records;
    // The comments kept, oldest first; the first one has number m_firstComment.
    std::deque<QString> m_comments;
    quint64 m_firstComment = 0;
    QStringList m_ports;
    std::deque<PortSpan> m_portSpans;
    qint64 m_dropped = 0;
};

} // namespace zarvik
