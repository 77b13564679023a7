#include "GroupLayout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace zarvik {

namespace {

bool same(qreal a, qreal b)
{
    return std::abs(a - b) < 1e-6;
}

// Pieces of one line (a fixed y, or a fixed x) as intervals; overlapping ones become one.
void mergeInto(QList<QLineF> &lines, std::map<qint64, std::vector<std::pair<qreal, qreal>>> &runs,
               bool horizontal)
{
    for (auto &[at, intervals] : runs) {
        std::sort(intervals.begin(), intervals.end());
        const qreal fixed = qreal(at) / 1000;
        const auto add = [&](qreal from, qreal to) {
            lines << (horizontal ? QLineF(from, fixed, to, fixed) : QLineF(fixed, from, fixed, to));
        };
        qreal from = intervals.front().first, to = intervals.front().second;
        for (const auto &[a, b] : intervals) {
            if (a > to + 1e-6) {
                add(from, to);
                from = a;
            }
            to = std::max(to, b);
        }
        add(from, to);
    }
}

} // namespace

// Every arrow takes a track in the gap beside its sender and, where it must go round, one in a
// channel and one in the gap beside its receiver. The arrows of one bus share their tracks.
void GroupLayout::route()
{
    m_gapTracks.assign(std::size_t(m_columns + 1), 0);
    m_channelTracks.assign(std::size_t(m_bands + 1), 0);
    std::map<std::pair<int, int>, int> busGaps, busChannels; // (bus, slot) -> track
    const auto take = [](std::vector<int> &tracks, int slot,
                         std::map<std::pair<int, int>, int> &shared, int bus) {
        if (bus < 0)
            return tracks[slot]++;
        const auto [it, fresh] = shared.try_emplace({bus, slot}, 0);
        if (fresh)
            it->second = tracks[slot]++;
        return it->second;
    };
    for (const Edge &e : m_edges) {
        Route r;
        const int bu = bandOf(e.u), cu = columnOf(e.u);
        const int bv = bandOf(e.v), cv = columnOf(e.v);
        const bool forward = m_layer[e.v] >= m_layer[e.u];
        r.fromSide = forward ? Side::Right : Side::Left;
        r.toSide = forward ? Side::Left : Side::Right;
        r.startGap = forward ? cu : cu - 1;
        r.endGap = forward ? cv - 1 : cv;
        r.startTrack = take(m_gapTracks, r.startGap + 1, busGaps, e.bus);
        if (r.startGap == r.endGap) {
            r.endTrack = r.startTrack;
        } else {
            // Within a band forward arrows go round above it, backward ones below; between
            // bands through the channel next to the sender's band.
            if (bu == bv)
                r.channel = forward ? bu : bu + 1;
            else
                r.channel = bv > bu ? bu + 1 : bu;
            r.channelTrack = take(m_channelTracks, r.channel, busChannels, e.bus);
            r.endTrack = take(m_gapTracks, r.endGap + 1, busGaps, e.bus);
        }
        m_routes.push_back(r);
        if (!e.label.isEmpty()) {
            const bool atStart = e.bus >= 0 && !m_buses[e.bus].feeds;
            qreal &room = m_zones[{columnOf(atStart ? e.u : e.v), atStart ? r.fromSide : r.toSide}];
            room = std::max(room, e.label.width() + m_m.labelRoom);
        }
    }
}

qreal GroupLayout::zone(int column, Side side) const
{
    if (column < 0 || column >= m_columns)
        return 0;
    const auto it = m_zones.find({column, side});
    return it == m_zones.end() ? 0 : it->second;
}

qreal GroupLayout::tracksWidth(int tracks) const
{
    return tracks == 0 ? 0 : 2 * m_m.trackMargin + (tracks - 1) * m_m.trackGap;
}

// Labels stand at the gap's edges beside their boxes, the tracks in the middle.
qreal GroupLayout::gapWidth(int gap) const
{
    const qreal needed =
        zone(gap, Side::Right) + tracksWidth(m_gapTracks[gap + 1]) + zone(gap + 1, Side::Left);
    const bool outer = gap == -1 || gap == m_columns - 1;
    return outer ? needed : std::max(m_m.columnGap, needed);
}

qreal GroupLayout::channelHeight(int channel) const
{
    const qreal needed = tracksWidth(m_channelTracks[channel]);
    const bool outer = channel == 0 || channel == m_bands;
    return outer ? needed : std::max(2 * m_m.rowGap, needed);
}

qreal GroupLayout::gapLeft(int gap) const
{
    return gap < 0 ? 0 : m_columnX[gap] + m_m.boxWidth;
}

qreal GroupLayout::trackX(int gap, int track) const
{
    const int tracks = m_gapTracks[gap + 1];
    const qreal right = zone(gap, Side::Right);
    const qreal inner = gapWidth(gap) - right - zone(gap + 1, Side::Left);
    return gapLeft(gap) + right + (inner - (tracks - 1) * m_m.trackGap) / 2 + track * m_m.trackGap;
}

qreal GroupLayout::trackY(int channel, int track) const
{
    const int tracks = m_channelTracks[channel];
    return m_channelTop[channel] + (channelHeight(channel) - (tracks - 1) * m_m.trackGap) / 2 +
           track * m_m.trackGap;
}

// The arrows at one side of a box are spread over its height, ordered by where each heads, so
// that neighbouring arrows do not cross at the box. A bus meets its hub at one point.
void GroupLayout::placePorts()
{
    struct Attachment
    {
        qreal keySum = 0;
        int keys = 0;
        std::vector<std::pair<std::size_t, bool>> ends; // edge, whether its start
        qreal key() const { return keySum / keys; }
    };
    std::map<std::pair<int, int>, std::vector<Attachment>> sides;
    std::map<std::tuple<int, int, int>, std::size_t> busAt; // node, side, bus -> attachment
    const auto attach = [&](int node, Side side, qreal key, std::size_t edge, bool isStart,
                            int bus) {
        std::vector<Attachment> &list = sides[{node, int(side)}];
        std::size_t at = list.size();
        if (bus >= 0)
            at = busAt.try_emplace({node, int(side), bus}, list.size()).first->second;
        if (at == list.size())
            list.emplace_back();
        list[at].keySum += key;
        ++list[at].keys;
        list[at].ends.push_back({edge, isStart});
    };
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        const Edge &e = m_edges[i];
        const Route &r = m_routes[i];
        const qreal towardsV =
            r.channel >= 0 ? trackY(r.channel, r.channelTrack) : m_boxes[e.v].center().y();
        const qreal towardsU =
            r.channel >= 0 ? trackY(r.channel, r.channelTrack) : m_boxes[e.u].center().y();
        const int hub = e.bus >= 0 ? m_buses[e.bus].hub : -1;
        attach(e.u, r.fromSide, towardsV, i, true, e.u == hub ? e.bus : -1);
        attach(e.v, r.toSide, towardsU, i, false, e.v == hub ? e.bus : -1);
    }
    m_startY.assign(m_edges.size(), 0);
    m_endY.assign(m_edges.size(), 0);
    for (auto &[where, list] : sides) {
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            return a.key() < b.key() || (a.key() == b.key() && a.ends < b.ends);
        });
        const QRectF &box = m_boxes[where.first];
        for (std::size_t k = 0; k < list.size(); ++k) {
            const qreal y = box.top() + box.height() * qreal(k + 1) / qreal(list.size() + 1);
            for (const auto &[edge, isStart] : list[k].ends)
                (isStart ? m_startY : m_endY)[edge] = y;
        }
    }
}

// Of the arrows that turn in one gap between neighbouring columns, those going down take the
// tracks nearest their senders the lower they leave, those going up the higher they leave: so
// no turn crosses a neighbour's start, and ups and downs, leaving above and below each other,
// never meet. Arrows on a bus or round a channel keep their tracks.
void GroupLayout::orderTracks()
{
    std::map<std::pair<int, bool>, std::vector<std::size_t>> turning; // gap, forward -> edges
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        const Route &r = m_routes[i];
        if (r.channel < 0 && m_edges[i].bus < 0)
            turning[{r.startGap, r.fromSide == Side::Right}].push_back(i);
    }
    for (auto &[where, edges] : turning) {
        std::vector<int> tracks;
        for (std::size_t i : edges)
            tracks.push_back(m_routes[i].startTrack);
        std::sort(tracks.begin(), tracks.end());
        // Nearest the sender first; going up before going down, which never meet.
        const auto nearness = [&](std::size_t i) {
            const qreal rise = m_endY[i] - m_startY[i];
            return rise < 0 ? std::pair{0, m_startY[i]} : std::pair{1, -m_startY[i]};
        };
        std::stable_sort(edges.begin(), edges.end(),
                         [&](std::size_t a, std::size_t b) { return nearness(a) < nearness(b); });
        // A forward arrow's sender stands left of the gap, a backward one's right of it.
        if (!where.second)
            std::reverse(tracks.begin(), tracks.end());
        for (std::size_t k = 0; k < edges.size(); ++k)
            m_routes[edges[k]].startTrack = m_routes[edges[k]].endTrack = tracks[k];
    }
}

void GroupLayout::placeArrows()
{
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        const Edge &e = m_edges[i];
        const Route &r = m_routes[i];
        const QRectF &from = m_boxes[e.u];
        const QRectF &to = m_boxes[e.v];
        const QPointF start(r.fromSide == Side::Right ? from.right() : from.left(), m_startY[i]);
        const QPointF end(r.toSide == Side::Left ? to.left() : to.right(), m_endY[i]);
        const qreal x1 = trackX(r.startGap, r.startTrack);
        const qreal x2 = trackX(r.endGap, r.endTrack);
        QList<QPointF> raw{start, QPointF(x1, start.y())};
        if (r.channel >= 0) {
            const qreal yc = trackY(r.channel, r.channelTrack);
            raw << QPointF(x1, yc) << QPointF(x2, yc);
        }
        raw << QPointF(x2, end.y()) << end;
        // A bus keeps the corner where an arrow leaves it or joins it; elsewhere a straight
        // run is one segment.
        QList<QPointF> points{raw.first()};
        for (qsizetype k = 1; k < raw.size(); ++k) {
            const QPointF p = raw.at(k);
            if (same(p.x(), points.last().x()) && same(p.y(), points.last().y()))
                continue;
            if (e.bus < 0 && points.size() >= 2) {
                const QPointF a = points.at(points.size() - 2), b = points.last();
                if ((same(a.x(), b.x()) && same(b.x(), p.x())) ||
                    (same(a.y(), b.y()) && same(b.y(), p.y())))
                    points.removeLast();
            }
            points << p;
        }
        m_arrows[e.id] = points;
        if (!e.label.isEmpty())
            placeLabel(i);
    }
}

// Just above the end segment beside the box, leaving the room next to the box for the head.
void GroupLayout::placeLabel(std::size_t edge)
{
    const Edge &e = m_edges[edge];
    const Route &r = m_routes[edge];
    const bool atStart = e.bus >= 0 && !m_buses[e.bus].feeds;
    const QRectF &box = m_boxes[atStart ? e.u : e.v];
    const Side side = atStart ? r.fromSide : r.toSide;
    const qreal y = atStart ? m_startY[edge] : m_endY[edge];
    const qreal left = side == Side::Left ? box.left() - m_m.labelRoom - e.label.width()
                                          : box.right() + m_m.labelRoom;
    m_labels[e.id] = QRectF(QPointF(left, y - m_m.labelLift - e.label.height()), e.label);
}

// What the arrows of a bus share: all but the last segment of a feeding bus's arrows, all but
// the first of a collecting one's.
void GroupLayout::collectBusLines()
{
    struct Runs
    {
        std::map<qint64, std::vector<std::pair<qreal, qreal>>> horizontal, vertical;
    };
    std::vector<Runs> runs(m_buses.size());
    for (const Edge &e : m_edges) {
        if (e.bus < 0)
            continue;
        const QList<QPointF> &points = m_arrows.at(e.id);
        const bool feeds = m_buses[e.bus].feeds;
        const qsizetype first = feeds ? 0 : 1;
        const qsizetype last = feeds ? points.size() - 2 : points.size() - 1;
        for (qsizetype k = first; k < last; ++k) {
            const QPointF a = points.at(k), b = points.at(k + 1);
            if (same(a.y(), b.y()))
                runs[e.bus].horizontal[qRound64(a.y() * 1000)].push_back(
                    {std::min(a.x(), b.x()), std::max(a.x(), b.x())});
            else
                runs[e.bus].vertical[qRound64(a.x() * 1000)].push_back(
                    {std::min(a.y(), b.y()), std::max(a.y(), b.y())});
        }
    }
    for (std::size_t b = 0; b < m_buses.size(); ++b) {
        LayoutBus bus;
        bus.feeds = m_buses[b].feeds;
        mergeInto(bus.lines, runs[b].horizontal, true);
        mergeInto(bus.lines, runs[b].vertical, false);
        m_busLines << bus;
    }
}

} // namespace zarvik
