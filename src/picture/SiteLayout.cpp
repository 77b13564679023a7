/*
 * Lays out each group of connected devices by itself and then packs the groups into rows, much as
 * words fill lines. Several row widths are tried, and the one that can be shown largest on a
 * landscape page wins. After that the boxes, arrows, buses and labels of each group are shifted to
 * the group's place and stored under the device and edge numbers of the whole site.
 */
#include "SiteLayout.h"

#include "LayeredGroup.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace zarvik {

namespace {

// Devices joined by arrows in either direction; each group in the order of its first device.
QList<QList<int>> connectedGroups(int count, const QList<LayoutEdge> &edges)
{
    std::vector<int> parent(static_cast<std::size_t>(count));
    std::iota(parent.begin(), parent.end(), 0);
    const auto root = [&parent](int i) {
        // Each step also points i past its parent, so that later searches have a shorter way to
        // the root.
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    for (const LayoutEdge &e : edges) {
        // Arrows 0 to 1 and 2 to 1 give 0 and 2 the root 1, so these three form one group and a
        // device 3 without arrows another. Numbers out of range are skipped, as they would index
        // past the list.
        if (e.from >= 0 && e.from < count && e.to >= 0 && e.to < count)
            parent[root(e.from)] = root(e.to);
    }
    QList<QList<int>> groups;
    QHash<int, qsizetype> groupOfRoot;
    // Going through the devices in ascending order sets the order of the groups, whichever device
    // became the root.
    for (int i = 0; i < count; ++i) {
        const int r = root(i);
        if (!groupOfRoot.contains(r)) {
            groupOfRoot.insert(r, groups.size());
            groups.append(QList<int>{});
        }
        groups[groupOfRoot.value(r)] << i;
    }
    return groups;
}

} // namespace

SiteLayout layoutSite(int deviceCount, const QList<LayoutEdge> &edges, const LayoutMetrics &metrics)
{
    SiteLayout layout;
    layout.boxes.resize(deviceCount);
    layout.arrows.resize(edges.size());
    layout.arrowBus.fill(-1, edges.size());
    layout.labels.resize(edges.size());
    // An edge to a device outside the range or to its own sender gets no arrow.
    const QList<QList<int>> nodeGroups = connectedGroups(deviceCount, edges);
    std::vector<GroupPlacement> groups;
    qreal widest = 0;
    qreal inOneRow = 0;
    for (const QList<int> &nodes : nodeGroups) {
        groups.push_back(layoutGroup(nodes, edges, metrics));
        widest = std::max(widest, groups.back().size.width());
        // A gap is counted after the last group too, so the widest row tried has room for all
        // groups side by side.
        inOneRow += groups.back().size.width() + metrics.componentGap;
    }

    // Groups fill rows, the tallest first. Of a range of row widths the one is taken whose
    // whole comes out largest on a landscape page.
    std::vector<std::size_t> tallestFirst(groups.size());
    std::iota(tallestFirst.begin(), tallestFirst.end(), std::size_t(0));
    // Indices are sorted, not the groups, and groups of equal height keep their order, so the same
    // input gives the same picture.
    std::stable_sort(tallestFirst.begin(), tallestFirst.end(), [&](std::size_t a, std::size_t b) {
        return groups[a].size.height() > groups[b].size.height();
    });
    struct Packing
    {
        std::vector<QPointF> origins;
        QSizeF size;
    };
    const auto pack = [&](qreal rowWidth) {
        Packing p;
        p.origins.resize(groups.size());
        qreal x = 0, y = 0, rowHeight = 0, width = 0;
        for (std::size_t gi : tallestFirst) {
            const QSizeF s = groups[gi].size;
            // The test for x keeps a group that starts a row from being pushed down and leaving an
            // empty row above it.
            if (x > 0 && x + s.width() > rowWidth) {
                x = 0;
                y += rowHeight + metrics.componentGap;
                rowHeight = 0;
            }
            p.origins[gi] = QPointF(x, y);
            width = std::max(width, x + s.width());
            rowHeight = std::max(rowHeight, s.height());
            x += s.width() + metrics.componentGap;
        }
        p.size = QSizeF(width, y + rowHeight);
        return p;
    };
    constexpr qreal kPageWidth = 277, kPageHeight = 190; // A4 landscape within its margins
    constexpr int kTries = 24;
    Packing best;
    // Below any real scale, so the first packing is taken even when it is empty and has scale 0.
    qreal bestScale = -1;
    for (int k = 0; k <= kTries; ++k) {
        // With a widest group of 200 and 680 for all in one row, the widths tried are 200, 220 and
        // so on up to 680.
        Packing p = pack(widest + (inOneRow - widest) * k / kTries);
        const qreal scale =
            p.size.isEmpty() ? 0
                             : std::min(kPageWidth / p.size.width(), kPageHeight / p.size.height());
        // The small margin keeps rounding from deciding between equal scales; the narrower row
        // width, tried first, stays.
        if (scale > bestScale + 1e-9) {
            bestScale = scale;
            best = std::move(p);
        }
    }
    layout.size = best.size;
    const std::vector<QPointF> &origins = best.origins;

    for (std::size_t gi = 0; gi < groups.size(); ++gi) {
        const QPointF origin = origins[gi];
        for (const auto &[node, box] : groups[gi].boxes)
            layout.boxes[node] = box.translated(origin);
        for (const auto &[id, points] : groups[gi].arrows) {
            QList<QPointF> moved;
            for (const QPointF &p : points)
                moved << p + origin;
            layout.arrows[id] = moved;
        }
        // Bus numbers count within their group. After two buses of earlier groups, bus 0 becomes
        // 2, so this has to run before the group's own buses are appended below.
        for (const auto &[id, bus] : groups[gi].arrowBus)
            layout.arrowBus[id] = int(layout.buses.size()) + bus;
        for (LayoutBus bus : groups[gi].buses) {
            for (QLineF &line : bus.lines)
                line.translate(origin);
            layout.buses << bus;
        }
        for (const auto &[id, label] : groups[gi].labels)
            layout.labels[id] = label.translated(origin);
    }
    return layout;
}

} // namespace zarvik
