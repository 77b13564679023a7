#pragma once

#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>

#include <optional>

// How the site picture goes onto A4 pages of the Anlagenbericht without shrinking its text
// below a given size: whole on one page, portrait or landscape, where it fits; otherwise cut
// into tiles, where possible between the boxes and the marks beside the arrows.
namespace zarvik::report {

struct PictureTile
{
    QRectF source; // in picture units
    int row = 0;
    int column = 0;
};

struct PicturePlan
{
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    qreal scale = 0; // points per picture unit
    QList<PictureTile> tiles;
};

// The picture whole on one page, where it fits with at least `minScale` points per picture
// unit on `portrait` or `landscape` (the room on each, in points): the orientation that holds
// it larger, at most at `naturalScale`.
std::optional<PicturePlan> onePage(QSizeF picture, QSizeF portrait, QSizeF landscape,
                                   qreal minScale, qreal naturalScale);

// The picture at `scale` in tiles: bands from top to bottom, each band cut from left to right.
// The cuts avoid the rectangles in `whole` where they can, with as few tiles as that allows,
// on the orientation that cuts fewer of them, else needs fewer pages; a tile where nothing of
// `drawn` lies is left out.
PicturePlan inTiles(QSizeF picture, const QList<QRectF> &whole, const QList<QRectF> &drawn,
                    QSizeF portrait, QSizeF landscape, qreal scale);

} // namespace zarvik::report
