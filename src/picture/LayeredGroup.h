#pragma once

#include "SiteLayout.h"

#include <map>

// One group of devices joined by arrows, laid out on its own: devices in columns along the
// direction of sending, rows longer than the metrics allow wrapped into bands, every arrow
// through the gaps between columns and the channels between bands.
namespace zarvik {

struct GroupPlacement
{
    QSizeF size;                          // the top left corner is 0, 0
    std::map<int, QRectF> boxes;          // by device
    std::map<int, QList<QPointF>> arrows; // by the edge's index in the input
    std::map<int, int> arrowBus;          // by the edge's index, for edges on a bus
    QList<LayoutBus> buses;
    std::map<int, QRectF> labels; // by the edge's index, for edges with a label
};

// `nodes` are the devices of the group; edges to other devices are left out.
GroupPlacement layoutGroup(const QList<int> &nodes, const QList<LayoutEdge> &edges,
                           const LayoutMetrics &metrics);

} // namespace zarvik
