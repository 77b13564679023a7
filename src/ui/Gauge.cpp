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

void ProgressGauge::setBackColor(const QColor &colour)
{
    m_backColor = colour;
    update();
}

void ProgressGauge::setForeColor(const QColor &colour)
{
    m_foreColor = colour;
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
    const int barWidth = inner.width() * m_progress / 100;
    const QRect bar(inner.left(), inner.top(), barWidth, inner.height());
    const QRect rest(inner.left() + barWidth, inner.top(), inner.width() - barWidth,
                     inner.height());

    painter.fillRect(rest, m_backColor);
    painter.fillRect(bar, m_foreColor);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    painter.setFont(font());
    painter.setClipRect(rest);
    painter.setPen(m_foreColor);
    painter.drawText(inner, Qt::AlignCenter, text());
    painter.setClipRect(bar);
    painter.setPen(m_backColor);
    painter.drawText(inner, Qt::AlignCenter, text());
}
