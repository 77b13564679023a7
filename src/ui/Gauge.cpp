/*
 * Keeps a clamped percentage and schedules a repaint when it changes; painting splits the area
 * inside a one-pixel frame into bar and rest, then draws the same centred text clipped to each.
 */
#include "Gauge.h"

#include <QPainter>

ProgressGauge::ProgressGauge(QWidget *parent) : QWidget(parent) {}

void ProgressGauge::setProgress(int percent)
{
    const int bounded = qBound(0, percent, 100);
    if (bounded == m_progress)
        return;
    m_progress = bounded;
    update();
}

QString ProgressGauge::text() const
{
    return QStringLiteral("%1%").arg(m_progress);
}

void ProgressGauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    // Rounds down: an inner width of 150 at 33 percent gives 49, leaving 101 for the rest.
    const int barWidth = inner.width() * m_progress / 100;
    const QRect bar(inner.left(), inner.top(), barWidth, inner.height());
    const QRect rest(inner.left() + barWidth, inner.top(), inner.width() - barWidth,
                     inner.height());

    painter.fillRect(rest, backColor());
    painter.fillRect(bar, foreColor());
    painter.setPen(Qt::black);
    // A one-pixel outline extends one pixel past the rectangle's right and bottom, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setFont(font());
    painter.setClipRect(rest);
    painter.setPen(foreColor());
    painter.drawText(inner, Qt::AlignCenter, text());
    painter.setClipRect(bar);
    painter.setPen(backColor());
    painter.drawText(inner, Qt::AlignCenter, text());
}
