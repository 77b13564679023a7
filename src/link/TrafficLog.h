#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>

namespace zarvik {

// The line traffic of a program run as text lines, the newest last, for a window to show
// and save. It keeps at most `capacity` lines: older ones are dropped, and one line at the
// top says how many.
class TrafficLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 100'000;

    explicit TrafficLog(QObject *parent = nullptr);

    void setCapacity(int lines);
    void append(const QString &line);
    void clear();

    // The dropped-lines note, if any, then the lines kept.
    QStringList lines() const;
    // lines(), each ended by a line feed.
    QString text() const;
    qint64 dropped() const { return m_dropped; }

signals:
    void appended(const QString &line);
    // Cleared, or older lines dropped: a view shows lines() anew.
    void reset();

private:
    int m_capacity = kCapacity;
    std::deque<QString> m_lines;
    qint64 m_dropped = 0;
};

} // namespace zarvik
