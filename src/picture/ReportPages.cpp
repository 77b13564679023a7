/*
 * Text is broken into lines once, in the Paragraph constructor, and pages then take runs of those
 * lines, so a paragraph carried over to another page is not broken again. Flow keeps one cursor,
 * m_y, which belongs to the last page in its list: what is set goes on that page at that height,
 * and newPage starts again from 0. The pages hold line numbers and positions, which are the
 * arguments that Paragraph::draw needs when painting begins.
 */
#include "ReportPages.h"

#include <QPainter>

namespace zarvik::report {

namespace {

constexpr qreal kLineSpacing = 1.05; // of a line's height, so that wrapped lines do not touch

} // namespace

Paragraph::Paragraph(const QString &text, const QFont &font, qreal width, QPaintDevice *device,
                     const QColor &colour, qreal hangingIndent,
                     const QList<QTextLayout::FormatRange> &formats)
    : m_layout(std::make_shared<QTextLayout>(text, font, device)), m_colour(colour)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    m_layout->setFormats(formats);
    m_layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        // The indent comes off the width as well, so that all lines end at the same right edge.
        // The width has to be set before height() is asked, since it decides what the line holds.
        const qreal indent = line.lineNumber() == 0 ? 0 : hangingIndent;
        line.setLineWidth(width - indent);
        line.setPosition(QPointF(indent, y));
        y += line.height() * kLineSpacing;
    }
    m_layout->endLayout();
}

int Paragraph::lineCount() const
{
    return m_layout->lineCount();
}

qreal Paragraph::lineTop(int line) const
{
    return m_layout->lineAt(line).y();
}

qreal Paragraph::height(int first, int count) const
{
    // lineAt needs a line that exists, so an empty run stops here. The spacing after the last line
    // is not counted: two lines of height 200 have their tops at 0 and 210 and give 410.
    if (count <= 0)
        return 0;
    const QTextLine last = m_layout->lineAt(first + count - 1);
    return last.y() + last.height() - lineTop(first);
}

QRectF Paragraph::lineRect(int line) const
{
    const QTextLine l = m_layout->lineAt(line);
    return QRectF(l.x(), l.y(), l.naturalTextWidth(), l.height());
}

void Paragraph::draw(QPainter &painter, QPointF at, int first, int count) const
{
    painter.setPen(m_colour);
    // Each line adds its own y when drawn, so the origin moves up by the first line's top. A run
    // whose first line has its top at 630, drawn at height 0, gets the origin -630.
    const QPointF origin = at - QPointF(0, lineTop(first));
    for (int i = first; i < first + count; ++i)
        m_layout->lineAt(i).draw(&painter, origin);
}

Flow::Flow(QSizeF portrait, QSizeF landscape) : m_portrait(portrait), m_landscape(landscape)
{
    // The other methods use m_pages.last(), so there has to be a page from the start.
    newPage();
}

void Flow::newPage(QPageLayout::Orientation orientation)
{
    m_pages << Page{orientation, {}, {}, std::nullopt};
    m_y = 0;
}

QSizeF Flow::size() const
{
    return m_pages.last().orientation == QPageLayout::Portrait ? m_portrait : m_landscape;
}

qreal Flow::width() const
{
    return size().width();
}

qreal Flow::room() const
{
    return size().height() - m_y;
}

qreal Flow::roomOfEmptyPage() const
{
    return size().height();
}

void Flow::skip(qreal space)
{
    if (!atTop())
        m_y += space;
}

void Flow::add(const ParagraphPtr &paragraph, qreal x, qreal keepWith)
{
    const qreal whole = paragraph->height();
    // With 300 left, a paragraph of 250 that keeps 100 below it needs 350 and moves on, if an
    // empty page holds 350. Otherwise moving would gain nothing, and it starts here and is split
    // below.
    if (!atTop() && whole + keepWith > room() && whole + keepWith <= roomOfEmptyPage())
        newPage(m_pages.last().orientation);
    int first = 0;
    while (first < paragraph->lineCount()) {
        int count = 0;
        while (first + count < paragraph->lineCount() &&
               paragraph->height(first, count + 1) <= room())
            ++count;
        // A line taller than an empty page still goes on one, rather than nowhere.
        if (count == 0 && atTop())
            count = 1;
        // This happens part way down a page only. The next round is at the top, where at least one
        // line is taken, so the loop comes to an end.
        if (count == 0) {
            newPage(m_pages.last().orientation);
            continue;
        }
        m_pages.last().texts << PlacedText{paragraph, first, count, QPointF(x, m_y)};
        m_y += paragraph->height(first, count);
        first += count;
        if (first < paragraph->lineCount())
            newPage(m_pages.last().orientation);
    }
}

void Flow::place(const ParagraphPtr &paragraph, QPointF offset)
{
    // The cursor stays where it is, so that columns side by side can be measured from the same
    // height.
    m_pages.last().texts << PlacedText{paragraph, 0, paragraph->lineCount(),
                                       QPointF(offset.x(), m_y + offset.y())};
}

void Flow::rule(qreal space)
{
    skip(space);
    m_pages.last().rules << QLineF(0, m_y, width(), m_y);
    m_y += space;
}

} // namespace zarvik::report
