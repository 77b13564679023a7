/*
 * Packs each log line into a 64-bit record and turns it back into text on request. Bytes and
 * comments both enter through push(), which trims the front once the capacity is exceeded and then
 * signals. Comment texts and port names lie in side queues found by running numbers, so
 * dropOldest() and clear() have to keep those queues in step with the records.
 */
#include "TrafficLog.h"

#include <algorithm>

namespace zarvik {

namespace {
constexpr int kKindBits = 2;
constexpr std::uint64_t kKindMask = (1u << kKindBits) - 1;
constexpr int kByteShift = 2;
constexpr int kTaskShift = 10;
constexpr int kCellShift = 12;
constexpr int kTimeShift = 20;
} // namespace

TrafficLog::TrafficLog(Clock::time_point start, QObject *parent) : QObject(parent), m_start(start)
{
}

void TrafficLog::setCapacity(int lines)
{
    m_capacity = std::max(1, lines);
    while (size() > m_capacity)
        dropOldest();
    // Sent even when nothing was dropped, since a view also takes its own line limit from the
    // capacity.
    emit reset();
}

void TrafficLog::append(const Traffic &entry, const QString &portName)
{
    // A record's number stays the same while older ones go: each drop adds one to m_dropped and
    // takes one from size().
    const quint64 number = quint64(m_dropped) + quint64(size());
    if (m_portSpans.empty() || m_ports.at(m_portSpans.back().port) != portName) {
        qsizetype port = m_ports.indexOf(portName);
        if (port < 0) {
            port = m_ports.size();
            m_ports.append(portName);
        }
        m_portSpans.push_back({number, port});
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(entry.at - m_start);
    const std::uint64_t task = entry.task ? 1 + std::uint64_t(*entry.task) : 0;
    // Tx, byte E3, no task, cell 5 at 1234 µs gives 38C | 5000 | 4D200000 = 4D20538C in hex. A
    // time before the start counts as 0.
    push((entry.direction == Traffic::Direction::Tx ? kTx : kRx) |
         std::uint64_t(entry.byte) << kByteShift | task << kTaskShift |
         std::uint64_t(std::uint8_t(entry.cell)) << kCellShift |
         std::uint64_t(std::max<std::int64_t>(0, us.count())) << kTimeShift);
}

void TrafficLog::appendComment(const QString &text)
{
    const quint64 number = m_firstComment + quint64(m_comments.size());
    m_comments.push_back(text);
    push(kComment | number << kKindBits);
}

void TrafficLog::push(Record record)
{
    m_records.push_back(record);
    if (size() > m_capacity)
        dropOldest();
    emit appended();
}

void TrafficLog::dropOldest()
{
    // Comments leave in the order they came, so the text of the oldest comment record is at the
    // front of m_comments.
    if ((m_records.front() & kKindMask) == kComment) {
        m_comments.pop_front();
        ++m_firstComment;
    }
    m_records.pop_front();
    // Must be raised before the spans are checked: with spans from 0 and 3, dropping record 2
    // makes it 3 and the first span goes.
    ++m_dropped;
    // A span is needed while the first record kept may be in it.
    while (m_portSpans.size() > 1 && m_portSpans[1].firstRecord <= quint64(m_dropped))
        m_portSpans.pop_front();
}

void TrafficLog::clear()
{
    m_records.clear();
    m_comments.clear();
    m_firstComment = 0;
    m_ports.clear();
    m_portSpans.clear();
    m_dropped = 0;
    emit reset();
}

QString TrafficLog::portOf(qsizetype index) const
{
    // Only for byte records, as a comment logged before the first byte has no span. With spans
    // from 0 and 3, number 2 finds the second as the first one beyond it, and the one before holds
    // the port.
    const quint64 number = quint64(m_dropped) + quint64(index);
    const auto after =
        std::upper_bound(m_portSpans.cbegin(), m_portSpans.cend(), number,
                         [](quint64 n, const PortSpan &span) { return n < span.firstRecord; });
    return m_ports.at(std::prev(after)->port);
}

QString TrafficLog::line(qsizetype index) const
{
    const Record record = m_records.at(std::size_t(index));
    if ((record & kKindMask) == kComment)
        return QStringLiteral("# ") +
               m_comments.at(std::size_t((record >> kKindBits) - m_firstComment));
    Traffic entry;
    entry.direction = (record & kKindMask) == kTx ? Traffic::Direction::Tx : Traffic::Direction::Rx;
    // The cast keeps eight bits and so cuts off the task, cell and time above them.
    entry.byte = std::uint8_t(record >> kByteShift);
    entry.at = m_start + std::chrono::microseconds(record >> kTimeShift);
    if (const int task = int(record >> kTaskShift & 3); task != 0)
        entry.task = Task(task - 1);
    entry.cell = int(std::uint8_t(record >> kCellShift));
    return trafficLine(entry, m_start, portOf(index));
}

QString TrafficLog::droppedNote() const
{
    if (m_dropped == 0)
        return {};
    if (m_dropped == 1)
        return QStringLiteral("# 1 ältere Zeile verworfen");
    return QStringLiteral("# %1 ältere Zeilen verworfen").arg(m_dropped);
}

QStringList TrafficLog::lines() const
{
    QStringList lines;
    lines.reserve(size() + 1);
    if (m_dropped > 0)
        lines << droppedNote();
    for (qsizetype i = 0; i < size(); ++i)
        lines << line(i);
    return lines;
}

QString TrafficLog::text() const
{
    QString text;
    for (const QString &line : lines())
        text += line + QLatin1Char('\n');
    return text;
}

} // namespace zarvik
