#include "PictureTiles.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace zarvik::report {

namespace {

constexpr qreal kEpsilon = 1e-6;
// Room kept between a cut and a box it avoids, so that the box's border stays whole.
constexpr qreal kClearance = 4;
// A cut leaves at least this share of a page's room to its piece; a nearer free place would
// only add pages.
constexpr qreal kLeastPiece = 0.25;

using Intervals = QList<std::pair<qreal, qreal>>;

bool isFree(qreal at, const Intervals &blocked)
{
    return std::none_of(blocked.begin(), blocked.end(), [at](const auto &interval) {
        return interval.first < at - kEpsilon && at + kEpsilon < interval.second;
    });
}

// The places within reach from `at` where a cut may go: the limit itself, and (always with
// `allEdges`, else where the limit is blocked) the free edges of the blocked intervals that
// leave a piece worth a page; the furthest first.
QList<qreal> cutCandidates(qreal at, qreal limit, const Intervals &blocked, bool allEdges)
{
    const qreal furthest = at + limit;
    QList<qreal> candidates{furthest};
    if (allEdges || !isFree(furthest, blocked)) {
        for (const auto &[low, high] : blocked) {
            for (const qreal edge : {low, high}) {
                if (edge >= at + kLeastPiece * limit && edge < furthest && isFree(edge, blocked))
                    candidates << edge;
            }
        }
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

// Cuts a length into pieces of at most `limit`, each cut as far on as it can go free of the
// blocked intervals: the positions from 0 to `length`, and how many of them cut through.
std::pair<QList<qreal>, int> cutAlong(qreal length, qreal limit, const Intervals &blocked)
{
    QList<qreal> cuts{0};
    int through = 0;
    while (length - cuts.last() > limit + kEpsilon) {
        const QList<qreal> candidates = cutCandidates(cuts.last(), limit, blocked, false);
        // The furthest free one; where there is none, the limit.
        const auto free = std::find_if(candidates.begin(), candidates.end(),
                                       [&](qreal c) { return isFree(c, blocked); });
        cuts << (free != candidates.end() ? *free : candidates.first());
        through += free != candidates.end() ? 0 : 1;
    }
    cuts << length;
    return {cuts, through};
}

Intervals across(const QList<QRectF> &whole, qreal top, qreal bottom)
{
    Intervals columns;
    for (const QRectF &r : whole) {
        if (r.top() < bottom && r.bottom() > top)
            columns << std::pair(r.left() - kClearance, r.right() + kClearance);
    }
    return columns;
}

struct Split
{
    QList<PictureTile> tiles;
    int through = 0; // cuts through a rectangle of `whole`
};

// Bands from top to bottom, each as tall as it can be with the fewest cuts through a rectangle
// of `whole`, in it and across it; each band cut from left to right.
Split split(QSizeF picture, const QList<QRectF> &whole, const QList<QRectF> &drawn, QSizeF room)
{
    // Every piece moves on, however small the room.
    const QSizeF limit = room.expandedTo(QSizeF(1, 1));
    Intervals rows;
    for (const QRectF &r : whole)
        rows << std::pair(r.top() - kClearance, r.bottom() + kClearance);
    Split result;
    qreal top = 0;
    for (int row = 0; top < picture.height() - kEpsilon; ++row) {
        // The rest in one band where it fits; an earlier free place where that cuts less.
        QList<qreal> candidates = cutCandidates(top, limit.height(), rows, true);
        if (picture.height() - top <= limit.height() + kEpsilon) {
            candidates.removeIf([&](qreal c) { return c >= picture.height() - kEpsilon; });
            candidates.prepend(picture.height());
        }
        qreal bottom = candidates.first();
        QList<qreal> xs;
        int fewest = std::numeric_limits<int>::max();
        for (const qreal candidate : candidates) {
            const auto [cuts, through] =
                cutAlong(picture.width(), limit.width(), across(whole, top, candidate));
            const int all = through + (isFree(candidate, rows) ? 0 : 1);
            if (all < fewest) {
                fewest = all;
                bottom = candidate;
                xs = cuts;
            }
        }
        result.through += fewest;
        for (qsizetype column = 0; column + 1 < xs.size(); ++column) {
            const QRectF source(QPointF(xs.at(column), top), QPointF(xs.at(column + 1), bottom));
            if (std::any_of(drawn.begin(), drawn.end(),
                            [&](const QRectF &d) { return d.intersects(source); }))
                result.tiles << PictureTile{source, row, int(column)};
        }
        top = bottom;
    }
    return result;
}

qreal fit(QSizeF picture, QSizeF area)
{
    return std::min(area.width() / picture.width(), area.height() / picture.height());
}

} // namespace

std::optional<PicturePlan> onePage(QSizeF picture, QSizeF portrait, QSizeF landscape,
                                   qreal minScale, qreal naturalScale)
{
    const qreal portraitFit = fit(picture, portrait);
    const qreal landscapeFit = fit(picture, landscape);
    if (std::max(portraitFit, landscapeFit) < minScale - kEpsilon)
        return std::nullopt;
    const bool turned = landscapeFit > portraitFit + kEpsilon;
    return PicturePlan{turned ? QPageLayout::Landscape : QPageLayout::Portrait,
                       std::min(std::max(portraitFit, landscapeFit), naturalScale),
                       {PictureTile{QRectF(QPointF(0, 0), picture), 0, 0}}};
}

PicturePlan inTiles(QSizeF picture, const QList<QRectF> &whole, const QList<QRectF> &drawn,
                    QSizeF portrait, QSizeF landscape, qreal scale)
{
    const Split wide = split(picture, whole, drawn, landscape / scale);
    const Split tall = split(picture, whole, drawn, portrait / scale);
    if (std::pair(tall.through, tall.tiles.size()) < std::pair(wide.through, wide.tiles.size()))
        return {QPageLayout::Portrait, scale, tall.tiles};
    return {QPageLayout::Landscape, scale, wide.tiles};
}

} // namespace zarvik::report
