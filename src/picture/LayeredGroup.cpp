#include "LayeredGroup.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <vector>

namespace zarvik {

namespace {

enum class Side { Left, Right };

// How an arrow runs: straight across the gap between neighbouring columns, or out into the
// gap beside its sender, along a channel above or below a band, and into the gap beside its
// receiver (one gap when both are the same).
struct Route
{
    Side fromSide = Side::Right;
    Side toSide = Side::Left;
    bool straight = true;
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
    GroupLayout(const QList<int> &nodes, const QList<LayoutEdge> &edges, const LayoutMetrics &m)
        : m_nodes(nodes), m_m(m)
    {
        for (int i = 0; i < nodes.size(); ++i)
            m_local.insert(nodes.at(i), i);
        for (int id = 0; id < edges.size(); ++id) {
            const LayoutEdge &e = edges.at(id);
            if (e.from != e.to && m_local.contains(e.from) && m_local.contains(e.to))
                m_edges.push_back({m_local.value(e.from), m_local.value(e.to), id});
        }
        assignLayers();
        orderLayers();
        formBands();
        route();
        place();
    }

    QSizeF size() const { return m_size; }
    QRectF box(int node) const { return m_boxes[std::size_t(m_local.value(node))]; }
    // Input edge id -> points.
    const std::map<int, QList<QPointF>> &arrows() const { return m_arrows; }

private:
    struct Edge
    {
        int u;
        int v;
        int id;
    };

    int count() const { return int(m_nodes.size()); }

    // Layers from the left along the direction of sending. Edges that close a cycle are left
    // out of the ordering, so that a cycle runs left to right and returns below its band.
    void assignLayers()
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

    // Fewer crossings: each device moves towards the mean place of its neighbours in the
    // layer beside it, sweeping right and back a few times.
    void orderLayers()
    {
        std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(count()));
        for (const Edge &e : m_edges) {
            neighbours[e.u].push_back(e.v);
            neighbours[e.v].push_back(e.u);
        }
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
                for (int w : neighbours[layer[i]]) {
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
    }

    void formBands()
    {
        const int layers = int(m_layers.size());
        const int bands = (layers + m_m.maxColumns - 1) / m_m.maxColumns;
        m_columns = (layers + bands - 1) / bands;
        m_bands = (layers + m_columns - 1) / m_columns;
    }

    int bandOf(int node) const { return m_layer[node] / m_columns; }
    int columnOf(int node) const { return m_layer[node] % m_columns; }

    void route()
    {
        m_gapTracks.assign(std::size_t(m_columns + 1), 0);
        m_channelTracks.assign(std::size_t(m_bands + 1), 0);
        for (const Edge &e : m_edges) {
            Route r;
            const int bu = bandOf(e.u), cu = columnOf(e.u);
            const int bv = bandOf(e.v), cv = columnOf(e.v);
            const bool forward = m_layer[e.v] >= m_layer[e.u];
            r.fromSide = forward ? Side::Right : Side::Left;
            r.toSide = forward ? Side::Left : Side::Right;
            r.straight = bu == bv && cv == (forward ? cu + 1 : cu - 1);
            if (!r.straight) {
                r.startGap = forward ? cu : cu - 1;
                r.endGap = forward ? cv - 1 : cv;
                r.startTrack = m_gapTracks[r.startGap + 1]++;
                if (r.startGap == r.endGap) {
                    r.endTrack = r.startTrack;
                } else {
                    // Within a band forward arrows go round above it, backward ones below;
                    // between bands through the channel next to the sender's band.
                    if (bu == bv)
                        r.channel = forward ? bu : bu + 1;
                    else
                        r.channel = bv > bu ? bu + 1 : bu;
                    r.channelTrack = m_channelTracks[r.channel]++;
                    r.endTrack = m_gapTracks[r.endGap + 1]++;
                }
            }
            m_routes.push_back(r);
        }
    }

    qreal tracksWidth(int tracks) const
    {
        return tracks == 0 ? 0 : 2 * m_m.trackMargin + (tracks - 1) * m_m.trackGap;
    }
    qreal gapWidth(int gap) const
    {
        const qreal needed = tracksWidth(m_gapTracks[gap + 1]);
        const bool outer = gap == -1 || gap == m_columns - 1;
        return outer ? needed : std::max(m_m.columnGap, needed);
    }
    qreal channelHeight(int channel) const
    {
        const qreal needed = tracksWidth(m_channelTracks[channel]);
        const bool outer = channel == 0 || channel == m_bands;
        return outer ? needed : std::max(2 * m_m.rowGap, needed);
    }
    int bandRows(int band) const
    {
        std::size_t rows = 1;
        for (int c = 0; c < m_columns; ++c) {
            const int l = band * m_columns + c;
            if (l < int(m_layers.size()))
                rows = std::max(rows, m_layers[l].size());
        }
        return int(rows);
    }
    qreal stackHeight(int rows) const { return rows * m_m.boxHeight + (rows - 1) * m_m.rowGap; }
    qreal gapLeft(int gap) const { return gap < 0 ? 0 : m_columnX[gap] + m_m.boxWidth; }
    qreal trackX(int gap, int track) const
    {
        const int tracks = m_gapTracks[gap + 1];
        return gapLeft(gap) + (gapWidth(gap) - (tracks - 1) * m_m.trackGap) / 2 +
               track * m_m.trackGap;
    }
    qreal trackY(int channel, int track) const
    {
        const int tracks = m_channelTracks[channel];
        return m_channelTop[channel] + (channelHeight(channel) - (tracks - 1) * m_m.trackGap) / 2 +
               track * m_m.trackGap;
    }

    void place()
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
        placePorts();

        for (std::size_t i = 0; i < m_edges.size(); ++i) {
            const Edge &e = m_edges[i];
            const Route &r = m_routes[i];
            const QRectF &from = m_boxes[e.u];
            const QRectF &to = m_boxes[e.v];
            const QPointF start(r.fromSide == Side::Right ? from.right() : from.left(),
                                m_startY[i]);
            const QPointF end(r.toSide == Side::Left ? to.left() : to.right(), m_endY[i]);
            QList<QPointF> points{start};
            if (!r.straight) {
                const qreal x1 = trackX(r.startGap, r.startTrack);
                const qreal x2 = trackX(r.endGap, r.endTrack);
                points << QPointF(x1, start.y());
                if (r.channel >= 0) {
                    const qreal yc = trackY(r.channel, r.channelTrack);
                    points << QPointF(x1, yc) << QPointF(x2, yc);
                }
                points << QPointF(x2, end.y());
            }
            points << end;
            m_arrows[e.id] = points;
        }
    }

    // The fullest column of a band stands as a stack; every other column follows it outwards,
    // each device as near to the middle of its neighbours in the column before as the order
    // and the spacing allow, so that a sender stands level with its receiver or in the middle
    // of its receivers.
    void placeBand(int band, qreal top)
    {
        const int first = band * m_columns;
        const int last = std::min(first + m_columns, int(m_layers.size())) - 1;
        int fullest = first;
        for (int l = first; l <= last; ++l) {
            if (m_layers[l].size() > m_layers[fullest].size())
                fullest = l;
        }
        const qreal bottom = top + stackHeight(bandRows(band));
        const qreal step = m_m.boxHeight + m_m.rowGap;
        std::vector<bool> placed(static_cast<std::size_t>(count()), false);
        std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(count()));
        for (const Edge &e : m_edges) {
            neighbours[e.u].push_back(e.v);
            neighbours[e.v].push_back(e.u);
        }
        const auto put = [&](int l, const std::vector<qreal> &tops) {
            const auto &layer = m_layers[l];
            for (std::size_t k = 0; k < layer.size(); ++k) {
                m_boxes[layer[k]] =
                    QRectF(m_columnX[l % m_columns], tops[k], m_m.boxWidth, m_m.boxHeight);
                placed[layer[k]] = true;
            }
        };
        const auto follow = [&](int l, int reference) {
            const auto &layer = m_layers[l];
            std::vector<qreal> tops(layer.size());
            for (std::size_t k = 0; k < layer.size(); ++k) {
                // Neighbours in the column before count; others only where there are none.
                qreal sums[2] = {0, 0};
                int counts[2] = {0, 0};
                for (int w : neighbours[layer[k]]) {
                    if (placed[w]) {
                        const int near = m_layer[w] == reference ? 0 : 1;
                        sums[near] += m_boxes[w].top();
                        ++counts[near];
                    }
                }
                const int use = counts[0] > 0 ? 0 : 1;
                const qreal sum = sums[use];
                const int found = counts[use];
                tops[k] = found > 0 ? sum / found : (top + bottom - m_m.boxHeight) / 2;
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
        std::vector<qreal> stack;
        const qreal stackTop =
            top + (bottom - top - stackHeight(int(m_layers[fullest].size()))) / 2;
        for (std::size_t k = 0; k < m_layers[fullest].size(); ++k)
            stack.push_back(stackTop + qreal(k) * step);
        put(fullest, stack);
        for (int l = fullest + 1; l <= last; ++l)
            follow(l, l - 1);
        for (int l = fullest - 1; l >= first; --l)
            follow(l, l + 1);
    }

    // The arrows at one side of a box are spread over its height, ordered by where each
    // heads, so that neighbouring arrows do not cross at the box.
    void placePorts()
    {
        struct Attachment
        {
            qreal key;
            int edge;
            bool isStart;
        };
        std::map<std::pair<int, int>, std::vector<Attachment>> sides;
        for (std::size_t i = 0; i < m_edges.size(); ++i) {
            const Edge &e = m_edges[i];
            const Route &r = m_routes[i];
            const qreal towardsV =
                r.channel >= 0 ? trackY(r.channel, r.channelTrack) : m_boxes[e.v].center().y();
            const qreal towardsU =
                r.channel >= 0 ? trackY(r.channel, r.channelTrack) : m_boxes[e.u].center().y();
            sides[{e.u, int(r.fromSide)}].push_back({towardsV, int(i), true});
            sides[{e.v, int(r.toSide)}].push_back({towardsU, int(i), false});
        }
        m_startY.assign(m_edges.size(), 0);
        m_endY.assign(m_edges.size(), 0);
        for (auto &[where, list] : sides) {
            std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
                return a.key < b.key || (a.key == b.key && a.edge < b.edge);
            });
            const QRectF &box = m_boxes[where.first];
            for (std::size_t k = 0; k < list.size(); ++k) {
                const qreal y = box.top() + box.height() * qreal(k + 1) / qreal(list.size() + 1);
                (list[k].isStart ? m_startY : m_endY)[list[k].edge] = y;
            }
        }
    }

    QList<int> m_nodes;
    LayoutMetrics m_m;
    QHash<int, int> m_local;
    std::vector<Edge> m_edges;
    std::vector<int> m_discovery;
    std::vector<int> m_layer;
    std::vector<std::vector<int>> m_layers;
    int m_columns = 1;
    int m_bands = 1;
    std::vector<Route> m_routes;
    std::vector<int> m_gapTracks;
    std::vector<int> m_channelTracks;
    std::vector<qreal> m_columnX;
    std::vector<qreal> m_channelTop;
    std::vector<QRectF> m_boxes;
    std::vector<qreal> m_startY;
    std::vector<qreal> m_endY;
    std::map<int, QList<QPointF>> m_arrows;
    QSizeF m_size;
};

} // namespace

GroupPlacement layoutGroup(const QList<int> &nodes, const QList<LayoutEdge> &edges,
                           const LayoutMetrics &metrics)
{
    const GroupLayout group(nodes, edges, metrics);
    GroupPlacement placement;
    placement.size = group.size();
    for (int node : nodes)
        placement.boxes[node] = group.box(node);
    placement.arrows = group.arrows();
    return placement;
}

} // namespace zarvik
