#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

// The pages of the Anlagenbericht before they are painted: paragraphs broken into lines and
// set from top to bottom, a paragraph's lines carried over to the next page where the page
// is full, so that the number of pages is known before the first one is painted. Lengths in
// the PDF's dots.
namespace zarvik::report {

// A paragraph broken into lines for one width, with the metrics of the PDF.
class Paragraph
{
public:
    // The lines after the first begin `hangingIndent` further right. `formats` set off parts
    // of the text, e.g. a finding's level.
    Paragraph(const QString &text, const QFont &font, qreal width, QPaintDevice *device,
              const QColor &colour = Qt::black, qreal hangingIndent = 0,
              const QList<QTextLayout::FormatRange> &formats = {});

    int lineCount() const;
    // From the top of line `first` to the bottom of line `first + count - 1`.
    qreal height(int first, int count) const;
    qreal height() const { return height(0, lineCount()); }
    // Where a line's text lies, from the paragraph's top left.
    QRectF lineRect(int line) const;
    // Draws lines `first` to `first + count - 1`, the first one's top left at `at`.
    void draw(QPainter &painter, QPointF at, int first, int count) const;

private:
    qreal lineTop(int line) const;

    std::shared_ptr<QTextLayout> m_layout;
    QColor m_colour;
};
using ParagraphPtr = std::shared_ptr<const Paragraph>;

struct PlacedText
{
    ParagraphPtr paragraph;
    int first = 0;
    int count = 0;
    QPointF at;
};

// The site picture, or a part of it, on a page.
struct PlacedPicture
{
    QRectF source;   // in picture units
    QPointF at;      // its top left on the page
    qreal scale = 1; // dots per picture unit
    // For a tile: the width of the legend below it, in picture units; 0 for the whole
    // picture, which holds its legend.
    qreal legendWidth = 0;
    // For the overview of a picture in tiles: the whole picture without words, and these
    // tiles (in picture units) framed on it with their numbers.
    QList<QRectF> overviewOf;
};

struct Page
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QList<PlacedText> texts;
    QList<QLineF> rules;
    std::optional<PlacedPicture> picture;
};

// Sets paragraphs on pages from top to bottom.
class Flow
{
public:
    // The room for the contents of a portrait and of a landscape page.
    Flow(QSizeF portrait, QSizeF landscape);

    void newPage(QPageLayout::Orientation orientation = QPageLayout::Portrait);
    bool atTop() const { return m_y <= 0; }
    // How far down the page is set.
    qreal cursor() const { return m_y; }
    qreal width() const;
    // Below what is set on the page so far.
    qreal room() const;
    qreal roomOfEmptyPage() const;

    // Space below what is set; none at the top of a page.
    void skip(qreal space);
    // Sets the paragraph at `x`. A paragraph that does not fit here but on an empty page goes
    // on the next page whole, and so does one that would leave less than `keepWith` below
    // it (a heading and the start of what it heads); a longer one goes on line by line.
    void add(const ParagraphPtr &paragraph, qreal x = 0, qreal keepWith = 0);
    // Sets the paragraph at `offset` from the left at the current height, for a block whose
    // room the caller has made sure of; `advance` moves down past the block.
    void place(const ParagraphPtr &paragraph, QPointF offset);
    void advance(qreal height) { m_y += height; }
    void rule(qreal space);
    Page &page() { return m_pages.last(); }

    const QList<Page> &pages() const { return m_pages; }

private:
    QSizeF size() const;

    QSizeF m_portrait;
    QSizeF m_landscape;
    QList<Page> m_pages;
    qreal m_y = 0;
};

} // namespace zarvik::report
