/*
 * Paints the ellipse half a pixel inside the widget on each side, so the one-pixel outline is not
 * cut off.
 */
#include "EllipseShape.h"

#include <QPainter>

EllipseShape::EllipseShape(QWidget *parent) : QWidget(parent) {}

void EllipseShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(0x00, 0x80, 0x00));
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
