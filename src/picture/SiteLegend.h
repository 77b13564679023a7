#pragma once

#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

// The legend below the site picture: a sample and a few words for every kind of arrow and mark
// the picture draws, and the colours of its boxes, in lines no wider than the picture.
namespace zarvik::picture {

enum class LegendEntry {
    Sends,
    WithAck,
    SendsSupervised, // one arrow with an eye
    Supervises,
    Listens,
    Bus,
    Broken,
    Error,
    Warning,
};

class SiteLegend
{
public:
    // `entries` in the order they are shown.
    SiteLegend(const QList<LegendEntry> &entries, qreal width);

    qreal height() const { return m_height; }
    // Draws from 0, 0.
    void paint(QPainter &painter) const;

    static QString text(LegendEntry entry);

private:
    struct Item
    {
        LegendEntry entry;
        QPointF at; // the sample's left end, on the line's middle
    };
    QList<Item> m_items;
    qreal m_height = 0;
};

} // namespace zarvik::picture
