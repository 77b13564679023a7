/*
 * Sets the entries of the legend in lines of a given width and paints each as a small drawn sample
 * followed by its words. The constructor fixes the place of each item and the total height, and
 * paint() draws at those places without measuring again. Both take the font and the sample widths
 * from the same two helpers, because the words would otherwise run out of the room reserved for
 * them.
 */
#include "SiteLegend.h"

#include "PictureStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zarvik::picture {

namespace {

constexpr qreal kLineHeight = 26;
constexpr qreal kItemGap = 24;
constexpr qreal kTextGap = 8;
constexpr qreal kArrowSample = 44;
constexpr qreal kSwatch = 24;

qreal sampleWidth(LegendEntry entry)
{
    switch (entry) {
    case LegendEntry::Error:
    case LegendEntry::Warning:
        return kSwatch;
    case LegendEntry::Bus:
    case LegendEntry::SendsSupervised:
        // The eye and the branching trunk need a longer sample than a plain arrow: 56 instead of
        // 44.
        return kArrowSample + 12;
    default:
        break;
    }
    return kArrowSample;
}

QFont legendFont()
{
    return pictureFont(kSmallestText);
}

} // namespace

SiteLegend::SiteLegend(const QList<LegendEntry> &entries, qreal width)
{
    const QFontMetricsF metrics(legendFont());
    qreal x = 0;
    int line = 0;
    for (LegendEntry entry : entries) {
        const qreal itemWidth =
            sampleWidth(entry) + kTextGap + metrics.horizontalAdvance(text(entry));
        // An item that does not fit moves to the next line, but one wider than the whole line
        // stays where it is at the start. With a width of 300 and items of 150, the second would
        // begin at 174 and end at 324, so it wraps. The gap after an item does not count.
        if (x > 0 && x + itemWidth > width) {
            x = 0;
            ++line;
        }
        // The y is the middle of the line, 13 for the first and 39 for the second; samples and
        // words are both placed around it.
        m_items << Item{entry, QPointF(x, (line + 0.5) * kLineHeight)};
        x += itemWidth + kItemGap;
    }
    m_height = entries.isEmpty() ? 0 : (line + 1) * kLineHeight;
}

QString SiteLegend::text(LegendEntry entry)
{
    switch (entry) {
    case LegendEntry::Sends:
        return QStringLiteral("sendet an");
    case LegendEntry::WithAck:
        return QStringLiteral("mit Rückmeldung");
    case LegendEntry::SendsSupervised:
        return QStringLiteral("sendet an und wird überwacht (zykl. Meldungen)");
    case LegendEntry::Supervises:
        return QStringLiteral("überwacht zykl. Meldungen");
    case LegendEntry::Listens:
        return QStringLiteral("hört zu, ohne zu überwachen");
    case LegendEntry::Bus:
        return QStringLiteral("gemeinsame Leitung");
    case LegendEntry::Broken:
        return QStringLiteral("rot mit Text: kommt nicht an, und warum");
    case LegendEntry::Error:
        return QStringLiteral("Fehler");
    case LegendEntry::Warning:
        return QStringLiteral("Warnung");
    }
    // Reached only by a value that is none of the entries above; it gets no words.
    return {};
}

void SiteLegend::paint(QPainter &painter) const
{
    const QFont font = legendFont();
    const QFontMetricsF metrics(font);
    for (const Item &item : m_items) {
        const qreal x = item.at.x(), y = item.at.y();
        const qreal right = x + sampleWidth(item.entry);
        // The arrow begins 6 units in and ends at the right edge of the sample, where the space
        // before the words starts.
        const auto arrow = [&](Stroke stroke, const QColor &colour) {
            painter.setPen(strokePen(stroke, colour, false));
            drawArrowPath(painter, {QPointF(x + 6, y), QPointF(right, y)}, stroke, true);
        };
        switch (item.entry) {
        case LegendEntry::Sends:
            arrow(Stroke::Sends, kInk);
            break;
        case LegendEntry::WithAck:
            arrow(Stroke::Sends, kInk);
            // Drawn after the arrow, so that the dot lies on top of the line.
            drawAckDot(painter, QPointF(x + 6, y), QPointF(right, y), kInk);
            break;
        case LegendEntry::SendsSupervised:
            arrow(Stroke::Sends, kInk);
            drawEye(painter, QPointF(right - 14 - kEyeWidth / 2, y), kInk);
            break;
        case LegendEntry::Supervises:
            arrow(Stroke::Supervises, kQuiet);
            break;
        case LegendEntry::Listens:
            arrow(Stroke::Listens, kQuiet);
            break;
        case LegendEntry::Bus: {
            // A trunk that branches to two receivers.
            const qreal split = x + 20;
            painter.setPen(strokePen(Stroke::Sends, kInk, false));
            painter.drawLine(QPointF(x + 2, y), QPointF(split, y));
            painter.drawLine(QPointF(split, y - 8), QPointF(split, y + 8));
            for (const qreal branch : {y - 8, y + 8}) {
                // The pen is set again for each branch, so the second does not depend on the state
                // in which drawArrowPath leaves the painter.
                painter.setPen(strokePen(Stroke::Sends, kInk, false));
                drawArrowPath(painter, {QPointF(split, branch), QPointF(right, branch)},
                              Stroke::Sends, true);
            }
            break;
        }
        case LegendEntry::Broken:
            painter.setPen(strokePen(Stroke::Sends, kErrorColour, true));
            drawArrowPath(painter, {QPointF(x + 6, y), QPointF(right, y)}, Stroke::Sends, true);
            break;
        case LegendEntry::Error:
        case LegendEntry::Warning: {
            const bool error = item.entry == LegendEntry::Error;
            painter.setPen(QPen(error ? kErrorColour : kWarningColour, 2.4));
            painter.setBrush(error ? kErrorFill : kWarningFill);
            // 16 units high and centred on the line's middle. The pen is 2.4 wide and drawn along
            // the edge, so the frame reaches 1.2 units beyond the rectangle.
            painter.drawRoundedRect(QRectF(x, y - 8, kSwatch, 16), 3, 3);
            break;
        }
        }
        // The samples leave their own colour in the pen, and the words would be drawn in it.
        painter.setPen(Qt::black);
        painter.setFont(font);
        // The point given is the start of the baseline, not the top of the text. With an ascent of
        // 10 it lies 4 units below the middle, which puts the letters about level with the sample.
        painter.drawText(QPointF(right + kTextGap, y + metrics.ascent() / 2 - 1), text(item.entry));
    }
}

} // namespace zarvik::picture
