#pragma once

#include "LayeredGroup.h"

#include <QHash>

#include <vector>

// The working state of one group's layout, shared by its two halves: LayeredGroup.cpp decides
// where the devices stand, GroupRoutes.cpp how the arrows run between them.
namespace zarvik {

enum class Side { Left, Right };

// How an arrow runs: out into the gap beside its sender, along a channel above or below a band,
// and into the gap beside its receiver; or, where both gaps are one, straight through it.
struct Route
{
    Side fromSide = Side::Right;
    Side toSide = Side::Left;
    int startGap = 0; // gap g lies right of column g; gap -1 left of column 0
    int endGap = 0;
    int channel = -1; // channel b lies above band b; -1 for a single gap
    int startTrack = 0;
    int endTrack = 0;
    int channelTrack = 0;
};

// One group of connected devices, laid out on its own with the top left corner at 0, 0.
class GroupLayout
{
public:
    GroupLayout(const QList<int> &nodes, const QList<LayoutEdge> &edges, const LayoutMetrics &m);

    GroupPlacement placement() const;

private:
    struct Edge
    {
        int u = 0;
        int v = 0;
        int id = 0;
        QSizeF label;
        int bus = -1;
    };
    // The receivers of one sender that have no other partner, in a grid right of it; or the
    // senders of one receiver that have no other partner, in a grid left of it.
    struct Fan
    {
        int hub = 0;
        bool feeds = true;
        std::vector<int> leaves; // in device order, column by column from the hub outwards
        int rows = 1;
    };
    struct Bus
    {
        int hub = 0;
        bool feeds = true;
    };

    int count() const { return int(m_nodes.size()); }
    int bandOf(int node) const { return m_layer[node] / m_columns; }
    int columnOf(int node) const { return m_layer[node] % m_columns; }

    // LayeredGroup.cpp
    void assignLayers();
    void findFans();
    void spreadFans();
    void orderLayers();
    void formBands();
    int bandRows(int band) const;
    qreal stackHeight(int rows) const { return rows * m_m.boxHeight + (rows - 1) * m_m.rowGap; }
    void placeBoxes();
    void placeBand(int band, qreal top);

    // GroupRoutes.cpp
    void route();
    qreal zone(int column, Side side) const;
    qreal tracksWidth(int tracks) const;
    qreal gapWidth(int gap) const;
    qreal channelHeight(int channel) const;
    qreal gapLeft(int gap) const;
    qreal trackX(int gap, int track) const;
    qreal trackY(int channel, int track) const;
    void placePorts();
    void orderTracks();
    void placeArrows();
    void placeLabel(std::size_t edge);
    void collectBusLines();

    QList<int> m_nodes;
    LayoutMetrics m_m;
    QHash<int, int> m_local;
    std::vector<Edge> m_edges;
    std::vector<std::vector<int>> m_neighbours; // in either direction, once each
    std::vector<int> m_discovery;
    std::vector<int> m_layer;
    std::vector<std::vector<int>> m_layers;
    std::vector<Fan> m_fans;
    std::vector<int> m_fanOf; // per node: the fan it is a leaf of, or -1
    std::vector<Bus> m_buses;
    int m_columns = 1;
    int m_bands = 1;

    std::vector<Route> m_routes;
    std::vector<int> m_gapTracks;
    std::vector<int> m_channelTracks;
    std::map<std::pair<int, Side>, qreal> m_zones; // label room by column and side
    std::vector<qreal> m_columnX;
    std::vector<qreal> m_channelTop;
    std::vector<QRectF> m_boxes;
    std::vector<qreal> m_startY;
    std::vector<qreal> m_endY;
    std::map<int, QList<QPointF>> m_arrows;
    std::map<int, QRectF> m_labels;
    QList<LayoutBus> m_busLines;
    QSizeF m_size;
};

} // namespace zarvik
