#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the boxes and arrows of a site picture go. Devices stand in columns from left to right
// along the direction of sending (a pair side by side, a chain in a row, the receivers of one
// sender in a column to its right); rows longer than a few columns wrap into bands below each
// other. Every arrow runs from the side of its sender's box to the side of its receiver's
// box through the free space between columns and rows only, so it crosses no box.
namespace zarvik {

struct LayoutEdge
{
    int from = 0;
    int to = 0;
};

struct LayoutMetrics
{
    qreal boxWidth = 176;
    qreal boxHeight = 100;
    qreal columnGap = 72;   // between two columns with no arrow running along them
    qreal rowGap = 24;      // between two boxes of one column
    qreal trackGap = 8;     // between two arrows running side by side
    qreal trackMargin = 16; // from a box to the nearest arrow running beside it
    qreal componentGap = 48;
    int maxColumns = 6; // a longer row wraps
};

struct SiteLayout
{
    QList<QRectF> boxes;          // one per device
    QList<QList<QPointF>> arrows; // one per edge, first point on the sender's box
    QSizeF size;
};

SiteLayout layoutSite(int deviceCount, const QList<LayoutEdge> &edges,
                      const LayoutMetrics &metrics = {});

} // namespace zarvik
