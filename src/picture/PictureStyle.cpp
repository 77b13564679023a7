/*
 * Sets the look of text and lines in the site picture and paints an arrow's pieces.
 * drawArrowPath() draws with the pen already on the painter, as strokePen() makes it, while
 * drawAckDot() and drawEye() take a colour. All three change the painter's pen or brush and do not
 * restore it, so a caller sets them anew.
 */
#include "PictureStyle.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zarvik::picture {

namespace {

constexpr qreal kHeadLength = 11;
constexpr qreal kHeadHalfWidth = 5;

// Equal points have no direction; they give (1, 0) instead of a division by zero.
QPointF unit(QPointF from, QPointF to)
{
    const QPointF d = to - from;
    const qreal length = std::hypot(d.x(), d.y());
    return length > 0 ? d / length : QPointF(1, 0);
}

qreal headScale(Stroke stroke)
{
    return stroke == Stroke::Sends ? 1.0 : 0.8;
}

} // namespace

QFont pictureFont(int pixels, bool bold, bool italic)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QColor levelColour(Level level, const QColor &otherwise)
{
    switch (level) {
    case Level::Error:
        return kErrorColour;
    case Level::Warning:
        return kWarningColour;
    case Level::Note:
        break;
    }
    return otherwise;
}

QPen strokePen(Stroke stroke, const QColor &colour, bool emphasised)
{
    const qreal factor = emphasised ? 1.4 : 1.0;
    QPen pen(colour, (stroke == Stroke::Sends ? 1.7 : 1.1) * factor, Qt::SolidLine, Qt::FlatCap,
             Qt::MiterJoin);
    // Dash lengths count in pen widths: at width 1.1, {5, 3} gives dashes of 5.5 and gaps of 3.3.
    if (stroke == Stroke::Supervises)
        pen.setDashPattern({5, 3});
    else if (stroke == Stroke::Listens)
        pen.setDashPattern({1.5, 2});
    return pen;
}

bool filledHead(Stroke stroke)
{
    return stroke == Stroke::Sends;
}

void drawArrowPath(QPainter &painter, const QList<QPointF> &points, Stroke stroke, bool head)
{
    if (points.size() < 2)
        return;
    const qreal scale = headScale(stroke);
    const bool filled = filledHead(stroke);
    const QPointF tip = points.last();
    const QPointF direction = unit(points.at(points.size() - 2), tip);
    QPainterPath path(points.first());
    for (qsizetype i = 1; i + 1 < points.size(); ++i)
        path.lineTo(points.at(i));
    // A filled head reaches 11 back from the tip and the line ends 8.8 before it, so they overlap
    // by 2.2 and leave no gap.
    path.lineTo(tip - direction * (head && filled ? kHeadLength * scale * 0.8 : 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    if (!head)
        return;
    // Only after the path is drawn: a dashed pen would break up the head's outline.
    QPen solid = painter.pen();
    solid.setStyle(Qt::SolidLine);
    painter.setPen(solid);
    painter.setBrush(solid.color());
    const QPointF back = -direction * kHeadLength * scale;
    const QPointF side(-direction.y() * kHeadHalfWidth * scale,
                       direction.x() * kHeadHalfWidth * scale);
    if (filled) {
        painter.drawPolygon(QPolygonF{tip, tip + back + side, tip + back - side});
    } else {
        painter.drawLine(tip, tip + back + side);
        painter.drawLine(tip, tip + back - side);
    }
}

void drawAckDot(QPainter &painter, QPointF start, QPointF towards, const QColor &colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // With radius 4 around a centre 4.5 along, the dot begins 0.5 from `start`.
    painter.drawEllipse(start + unit(start, towards) * 4.5, 4, 4);
}

void drawEye(QPainter &painter, QPointF centre, const QColor &colour)
{
    const qreal w = kEyeWidth / 2, h = kEyeHeight / 2;
    QPainterPath lids(centre - QPointF(w, 0));
    // A quadratic curve rises half way to its control point, so 2 * h makes the lid peak at h.
    lids.quadTo(centre + QPointF(0, -2 * h), centre + QPointF(w, 0));
    lids.quadTo(centre + QPointF(0, 2 * h), centre - QPointF(w, 0));
    painter.setPen(QPen(colour, 1.3));
    painter.setBrush(Qt::white);
    painter.drawPath(lids);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, 2.3, 2.3);
}

} // namespace zarvik::picture
