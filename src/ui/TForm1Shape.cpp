/*
 * A colour change is only stored and a repaint scheduled; painting later reads it.
 */
#include "TForm1Shape.h"

#include <QPainter>

EllipseShape::EllipseShape(QWidget *parent) : QWidget(parent) {}

void EllipseShape::setBrushColor(const QColor &colour)
{
    m_brushColor = colour;
    update();
}

void EllipseShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_brushColor);
    // Inset by half the pen width, so the outline isn't clipped: width 20 spans 0.5 to 19.5.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
