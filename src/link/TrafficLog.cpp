/*
 * Keeps a bounded list of text lines and tells views what changed: appended() carries a single new
 * line while the list still fits, reset() means that lines were dropped or cleared and lines() has
 * to be read again.
 */
#include "TrafficLog.h"

#include <algorithm>

namespace zarvik {

TrafficLog::TrafficLog(QObject *parent) : QObject(parent) {}

void TrafficLog::setCapacity(int lines)
{
    // Lines already held beyond a lowered capacity stay until the next append().
    m_capacity = std::max(1, lines);
}

void TrafficLog::append(const QString &line)
{
    m_lines.push_back(line);
    if (int(m_lines.size()) <= m_capacity) {
        emit appended(line);
        return;
    }
    // Drop a twentieth at once, so that a view is rebuilt now and then, not at every line.
    const int drop = std::max<int>(int(m_lines.size()) - m_capacity, m_capacity / 20);
    m_lines.erase(m_lines.begin(), m_lines.begin() + drop);
    m_dropped += drop;
    emit reset();
}

void TrafficLog::clear()
{
    m_lines.clear();
    m_dropped = 0;
    emit reset();
}

QStringList TrafficLog::lines() const
{
    QStringList lines;
    lines.reserve(qsizetype(m_lines.size()) + 1);
    if (m_dropped > 0)
        lines << QStringLiteral("# %1 ältere Zeilen verworfen").arg(m_dropped);
    for (const QString &line : m_lines)
        lines << line;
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
