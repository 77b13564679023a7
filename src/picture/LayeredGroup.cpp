#include "GroupLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace zarvik {

GroupLayout::GroupLayout(const QList<int> &nodes, const QList<LayoutEdge> &edges,
                         const LayoutMetrics &m)
    : m_nodes(nodes), m_m(m)
{
    for (int i = 0; i < nodes.size(); ++i)
        m_local.insert(nodes.at(i), i);
    m_neighbours.resize(std::size_t(count()));
    for (int id = 0; id < edges.size(); ++id) {
        const LayoutEdge &e = edges.at(id);
        if (e.from == e.to || !m_local.contains(e.from) || !m_local.contains(e.to))
            continue;
        const int u = m_local.value(e.from), v = m_local.value(e.to);
        m_edges.push_back({u, v, id, e.label});
        for (auto [a, b] : {std::pair{u, v}, std::pair{v, u}}) {
            if (std::find(m_neighbours[a].begin(), m_neighbours[a].end(), b) ==
                m_neighbours[a].end())
                m_neighbours[a].push_back(b);
        }
    }
    assignLayers();
    findFans();
    spreadFans();
    orderLayers();
    formBands();
    route();
    placeBoxes();
    placePorts();
    orderTracks();
    placeArrows();
    collectBusLines();
}

// Layers from the left along the direction of sending. Edges that close a cycle are left out of
// the ordering, so that a cycle runs left to right and returns below its band.
void GroupLayout::assignLayers()
{
    const int n = count();
    std::vector<std::vector<int>> out(static_cast<std::size_t>(n));
    std::vector<int> inDegree(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        out[m_edges[i].u].push_back(int(i));
        ++inDegree[m_edges[i].v];
    }
    std::vector<int> state(static_cast<std::size_t>(n), 0); // 0 new, 1 on the path, 2 done
    std::vector<bool> closesCycle(m_edges.size(), false);
    const auto visit = [&](int start) {
        if (state[start] != 0)
            return;
        std::vector<std::pair<int, std::size_t>> path{{start, 0}};
        state[start] = 1;
        m_discovery.push_back(start);
        while (!path.empty()) {
            const int u = path.back().first;
            const std::size_t next = path.back().second;
            if (next < out[u].size()) {
                ++path.back().second;
                const int ei = out[u][next];
                const int v = m_edges[ei].v;
                if (state[v] == 1) {
                    closesCycle[ei] = true;
                } else if (state[v] == 0) {
                    state[v] = 1;
                    m_discovery.push_back(v);
                    path.push_back({v, 0});
                }
            } else {
                state[u] = 2;
                path.pop_back();
            }
        }
    };
    for (int i = 0; i < n; ++i) {
        if (inDegree[i] == 0)
            visit(i);
    }
    for (int i = 0; i < n; ++i)
        visit(i);

    // Longest path from the sources over the remaining edges, which form no cycle.
    std::vector<int> dagIn(static_cast<std::size_t>(n), 0);
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        if (!closesCycle[i])
            ++dagIn[m_edges[i].v];
    }
    std::vector<int> remaining = dagIn;
    std::vector<int> ready;
    for (int v : m_discovery) {
        if (remaining[v] == 0)
            ready.push_back(v);
    }
    m_layer.assign(std::size_t(n), 0);
    for (std::size_t k = 0; k < ready.size(); ++k) {
        const int u = ready[k];
        for (int ei : out[u]) {
            if (closesCycle[ei])
                continue;
            const int v = m_edges[ei].v;
            m_layer[v] = std::max(m_layer[v], m_layer[u] + 1);
            if (--remaining[v] == 0)
                ready.push_back(v);
        }
    }
    // A source stands just left of its nearest receiver instead of far out at layer 0.
    for (int u = 0; u < n; ++u) {
        if (dagIn[u] != 0)
            continue;
        int nearest = -1;
        for (int ei : out[u]) {
            if (!closesCycle[ei] && (nearest < 0 || m_layer[m_edges[ei].v] < nearest))
                nearest = m_layer[m_edges[ei].v];
        }
        if (nearest > 0)
            m_layer[u] = std::max(m_layer[u], nearest - 1);
    }
}

// A device whose only partner is one other is a leaf of it; a device with more leaves of one
// direction than the fan limit gets them as a fan, and their arrows go on buses.
void GroupLayout::findFans()
{
    const int n = count();
    std::vector<std::vector<int>> receiving(static_cast<std::size_t>(n));
    std::vector<std::vector<int>> sending(static_cast<std::size_t>(n));
    for (int v = 0; v < n; ++v) {
        if (m_neighbours[v].size() != 1)
            continue;
        const int hub = m_neighbours[v].front();
        const bool fromHub = std::any_of(m_edges.begin(), m_edges.end(),
                                         [&](const Edge &e) { return e.u == hub && e.v == v; });
        (fromHub ? receiving : sending)[hub].push_back(v);
    }
    m_fanOf.assign(std::size_t(n), -1);
    std::map<std::pair<int, bool>, int> busOf; // (fan, feeds) -> bus
    for (int hub = 0; hub < n; ++hub) {
        for (const bool feeds : {true, false}) {
            const std::vector<int> &leaves = (feeds ? receiving : sending)[hub];
            if (int(leaves.size()) <= m_m.fanLimit)
                continue;
            // Columns about half as many as rows: a box is nearly twice as wide as high, so
            // the grid comes out about square.
            const int columns = int(std::ceil(std::sqrt(leaves.size() / 2.0)));
            const int rows = int((leaves.size() + std::size_t(columns) - 1) / std::size_t(columns));
            for (int leaf : leaves)
                m_fanOf[leaf] = int(m_fans.size());
            m_fans.push_back({hub, feeds, leaves, rows});
        }
    }
    for (Edge &e : m_edges) {
        const int fan = m_fanOf[e.v] >= 0 ? m_fanOf[e.v] : m_fanOf[e.u];
        if (fan < 0)
            continue;
        const bool feeds = e.u == m_fans[fan].hub;
        const auto [it, fresh] = busOf.try_emplace({fan, feeds}, int(m_buses.size()));
        if (fresh)
            m_buses.push_back({m_fans[fan].hub, feeds});
        e.bus = it->second;
    }
}

// The leaves of a fan fill columns next to their hub, one column after the other.
void GroupLayout::spreadFans()
{
    for (const Fan &fan : m_fans) {
        const int hubLayer = m_layer[fan.hub];
        for (std::size_t k = 0; k < fan.leaves.size(); ++k) {
            const int column = int(k) / fan.rows + 1;
            m_layer[fan.leaves[k]] = fan.feeds ? hubLayer + column : hubLayer - column;
        }
    }
    const int lowest = *std::min_element(m_layer.begin(), m_layer.end());
    int layers = 0;
    for (int &l : m_layer) {
        l -= lowest;
        layers = std::max(layers, l + 1);
    }
    m_layers.assign(std::size_t(layers), {});
    for (int v : m_discovery)
        m_layers[m_layer[v]].push_back(v);
}

// Fewer crossings: each device moves towards the mean place of its neighbours in the layer
// beside it, sweeping right and back a few times. The leaves of a fan then lead their columns
// in the fan's order, so that the grid's rows line up.
void GroupLayout::orderLayers()
{
    std::vector<double> place(std::size_t(count()), 0);
    const auto number = [&](const std::vector<int> &layer) {
        for (std::size_t i = 0; i < layer.size(); ++i)
            place[layer[i]] = double(i);
    };
    for (const auto &layer : m_layers)
        number(layer);
    const auto reorder = [&](std::vector<int> &layer, int reference) {
        std::vector<std::pair<double, int>> keyed;
        for (std::size_t i = 0; i < layer.size(); ++i) {
            double sum = 0;
            int found = 0;
            for (int w : m_neighbours[layer[i]]) {
                if (m_layer[w] == reference) {
                    sum += place[w];
                    ++found;
                }
            }
            keyed.push_back({found > 0 ? sum / found : double(i), layer[i]});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < layer.size(); ++i)
            layer[i] = keyed[i].second;
        number(layer);
    };
    const int layers = int(m_layers.size());
    for (int sweep = 0; sweep < 4; ++sweep) {
        for (int l = 1; l < layers; ++l)
            reorder(m_layers[l], l - 1);
        for (int l = layers - 2; l >= 0; --l)
            reorder(m_layers[l], l + 1);
    }
    std::vector<std::size_t> rank(static_cast<std::size_t>(count()),
                                  std::numeric_limits<std::size_t>::max());
    for (const Fan &fan : m_fans) {
        for (std::size_t k = 0; k < fan.leaves.size(); ++k)
            rank[fan.leaves[k]] = k;
    }
    for (auto &layer : m_layers) {
        std::stable_sort(layer.begin(), layer.end(),
                         [&](int a, int b) { return rank[a] < rank[b]; });
    }
}

// Bands of at most maxColumns layers, or as many as the widest fan with its hub needs.
void GroupLayout::formBands()
{
    int limit = m_m.maxColumns;
    std::map<int, int> span; // by hub
    for (const Fan &fan : m_fans)
        span[fan.hub] +=
            int((fan.leaves.size() + std::size_t(fan.rows) - 1) / std::size_t(fan.rows));
    for (const auto &[hub, columns] : span)
        limit = std::max(limit, columns + 1);
    const int layers = int(m_layers.size());
    const int bands = (layers + limit - 1) / limit;
    m_columns = (layers + bands - 1) / bands;
    m_bands = (layers + m_columns - 1) / m_columns;
}

int GroupLayout::bandRows(int band) const
{
    std::size_t rows = 1;
    for (int c = 0; c < m_columns; ++c) {
        const int l = band * m_columns + c;
        if (l < int(m_layers.size()))
            rows = std::max(rows, m_layers[l].size());
    }
    return int(rows);
}

void GroupLayout::placeBoxes()
{
    qreal x = gapWidth(-1);
    for (int c = 0; c < m_columns; ++c) {
        m_columnX.push_back(x);
        x += m_m.boxWidth + gapWidth(c);
    }
    qreal y = 0;
    std::vector<qreal> bandTop;
    for (int b = 0; b <= m_bands; ++b) {
        m_channelTop.push_back(y);
        y += channelHeight(b);
        if (b < m_bands) {
            bandTop.push_back(y);
            y += stackHeight(bandRows(b));
        }
    }
    m_size = QSizeF(x, y);
    m_boxes.assign(std::size_t(count()), QRectF());
    for (int b = 0; b < m_bands; ++b)
        placeBand(b, bandTop[b]);
}

// A column holding leaves of a fan stands as a stack from the band's top, so that the grid's
// rows line up. Of the others, the fullest stands as a stack in the middle; every other column
// follows it outwards, each device as near to the middle of its neighbours in the column
// before as the order and the spacing allow, so that a sender stands level with its receiver
// or in the middle of its receivers.
void GroupLayout::placeBand(int band, qreal top)
{
    const int first = band * m_columns;
    const int last = std::min(first + m_columns, int(m_layers.size())) - 1;
    const qreal bottom = top + stackHeight(bandRows(band));
    const qreal step = m_m.boxHeight + m_m.rowGap;
    std::vector<bool> placed(static_cast<std::size_t>(count()), false);
    const auto put = [&](int l, const std::vector<qreal> &tops) {
        const auto &layer = m_layers[l];
        for (std::size_t k = 0; k < layer.size(); ++k) {
            m_boxes[layer[k]] =
                QRectF(m_columnX[l % m_columns], tops[k], m_m.boxWidth, m_m.boxHeight);
            placed[layer[k]] = true;
        }
    };
    const auto stack = [&](int l, qreal from) {
        std::vector<qreal> tops;
        for (std::size_t k = 0; k < m_layers[l].size(); ++k)
            tops.push_back(from + qreal(k) * step);
        put(l, tops);
    };
    const auto holdsFan = [&](int l) {
        return std::any_of(m_layers[l].begin(), m_layers[l].end(),
                           [&](int v) { return m_fanOf[v] >= 0; });
    };
    const auto follow = [&](int l, int reference) {
        const auto &layer = m_layers[l];
        std::vector<qreal> tops(layer.size());
        for (std::size_t k = 0; k < layer.size(); ++k) {
            // Neighbours in the column before count; others only where there are none.
            qreal sums[2] = {0, 0};
            int counts[2] = {0, 0};
            for (int w : m_neighbours[layer[k]]) {
                if (placed[w]) {
                    const int near = m_layer[w] == reference ? 0 : 1;
                    sums[near] += m_boxes[w].top();
                    ++counts[near];
                }
            }
            const int use = counts[0] > 0 ? 0 : 1;
            tops[k] =
                counts[use] > 0 ? sums[use] / counts[use] : (top + bottom - m_m.boxHeight) / 2;
        }
        // Keep the order and the spacing, inside the band.
        for (std::size_t k = 1; k < tops.size(); ++k)
            tops[k] = std::max(tops[k], tops[k - 1] + step);
        tops.back() = std::min(tops.back(), bottom - m_m.boxHeight);
        for (std::size_t k = tops.size() - 1; k > 0; --k)
            tops[k - 1] = std::min(tops[k - 1], tops[k] - step);
        tops.front() = std::max(tops.front(), top);
        for (std::size_t k = 1; k < tops.size(); ++k)
            tops[k] = std::max(tops[k], tops[k - 1] + step);
        put(l, tops);
    };
    int fullest = first;
    for (int l = first; l <= last; ++l) {
        if (holdsFan(l))
            stack(l, top);
        if (m_layers[l].size() > m_layers[fullest].size())
            fullest = l;
    }
    if (!holdsFan(fullest))
        stack(fullest, top + (bottom - top - stackHeight(int(m_layers[fullest].size()))) / 2);
    for (int l = fullest + 1; l <= last; ++l) {
        if (!holdsFan(l))
            follow(l, l - 1);
    }
    for (int l = fullest - 1; l >= first; --l) {
        if (!holdsFan(l))
            follow(l, l + 1);
    }
}

GroupPlacement GroupLayout::placement() const
{
    GroupPlacement placement;
    placement.size = m_size;
    for (int i = 0; i < count(); ++i)
        placement.boxes[m_nodes.at(i)] = m_boxes[std::size_t(i)];
    placement.arrows = m_arrows;
    for (const Edge &e : m_edges) {
        if (e.bus >= 0)
            placement.arrowBus[e.id] = e.bus;
    }
    placement.buses = m_busLines;
    placement.labels = m_labels;
    return placement;
}

GroupPlacement layoutGroup(const QList<int> &nodes, const QList<LayoutEdge> &edges,
                           const LayoutMetrics &metrics)
{
    return GroupLayout(nodes, edges, metrics).placement();
}

} // namespace zarvik
