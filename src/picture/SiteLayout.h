#pragma once

#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the boxes and arrows of a site picture go. Devices stand in columns from left to right
// along the direction of sending (a pair side by side, a chain in a row, a few receivers of one
// sender in a column to its right); rows longer than a few columns wrap into bands below each
// other. Every arrow runs from the side of its sender's box to the side of its receiver's box
// in horizontal and vertical lines through the free space between columns and rows only, so it
// crosses no box, and it ends in a horizontal piece with room for its label.
//
// A sender with more receivers than `fanLimit` that have no other partner feeds them through
// one bus: the receivers stand in a grid of several columns, and their arrows share a trunk
// from the sender and branch off to each receiver. Arrows from such receivers back to their
// sender (and from many senders without other partners into one receiver) are collected the
// same way.
namespace zarvik {

struct LayoutEdge
{
    int from = 0;
    int to = 0;
    QSizeF label; // room for a label or mark beside the arrow's end; empty for none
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
    qreal labelRoom = 16; // between a label and the box it stands beside, for the arrow's head
    qreal labelLift = 2;  // between a label and the line below it
    int maxColumns = 6;   // a longer row wraps
    int fanLimit = 5;     // more receivers than this are fed through a bus
};

// Arrows that run together: one sender's arrows to the receivers of its grid, or the arrows of
// many senders into one receiver.
struct LayoutBus
{
    bool feeds = true;   // from one sender; otherwise into one receiver
    QList<QLineF> lines; // the part the arrows share, each piece once
};

struct SiteLayout
{
    QList<QRectF> boxes;          // one per device
    QList<QList<QPointF>> arrows; // one per edge, first point on the sender's box
    // Per edge: its bus or -1. An arrow on a feeding bus owns only its last segment, one on a
    // collecting bus only its first; the rest lies on the bus's lines.
    QList<int> arrowBus;
    QList<LayoutBus> buses;
    // Per edge with a label: just above the arrow's end segment at the receiver (at the sender
    // on a collecting bus), beside the box; a null rectangle for an edge without one.
    QList<QRectF> labels;
    QSizeF size;
};

SiteLayout layoutSite(int deviceCount, const QList<LayoutEdge> &edges,
                      const LayoutMetrics &metrics = {});

} // namespace zarvik
