/*
 * Draws each level's icon from vector shapes at two sizes and picks the matching text colour, each
 * through its own switch over the level, so a new level needs a case in both.
 */
#include "SiteLevels.h"

#include <QPainter>
#include <QPixmap>

namespace zarvik {

// The level's symbol in its colour, as the picture colours it.
QIcon levelIcon(Level level)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        // A new pixmap holds undefined pixels; without this fill the corners around the shape
        // would show them.
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // Shapes are given on a 16 by 16 grid: at size 32 the factor is 2, so the 2.2 wide mark
        // becomes 4.4 pixels.
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Qt::NoPen);
        QPen mark(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap);
        switch (level) {
        case Level::Error:
            p.setBrush(picture::kErrorColour);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(mark);
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
            break;
        case Level::Warning: {
            p.setBrush(picture::kWarningColour);
            p.drawPolygon(QPolygonF{QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)});
            p.setPen(mark);
            p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
            // The round cap turns this point into a dot as wide as the pen.
            p.drawPoint(QPointF(8, 12.5));
            break;
        }
        case Level::Note:
            p.setBrush(picture::kNoteColour);
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(mark);
            p.drawPoint(QPointF(8, 4.8));
            p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
            break;
        }
        // Painting must end before the icon takes the pixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QColor levelTextColour(Level level)
{
    switch (level) {
    case Level::Error:
        return kErrorText;
    case Level::Warning:
        return kWarningText;
    case Level::Note:
        // Leaves the switch for the return below, which also catches a value outside the
        // enumerators.
        break;
    }
    return kResultText;
}

} // namespace zarvik
