/*
 * Picks a side by comparing the free width with the minimum, then fits height and top edge to the
 * screen.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace zarvik {

QRect placeBeside(const QRect &first, const QSize &wanted, const QSize &minimum,
                  const QRect &screen)
{
    // QRect's right() is the last column inside: 1919 - 999 leaves 920 columns, from 1000 on.
    const int rightRoom = screen.right() - first.right();
    const int leftRoom = first.left() - screen.left();
    QRect place;
    if (rightRoom >= minimum.width()) {
        place.setWidth(std::min(wanted.width(), rightRoom));
        place.moveLeft(first.right() + 1);
    } else if (leftRoom >= minimum.width()) {
        place.setWidth(std::min(wanted.width(), leftRoom));
        place.moveRight(first.left() - 1);
    } else {
        // No room beside it: over its right part, at the screen's right edge.
        place.setWidth(std::min(wanted.width(), screen.width()));
        place.moveRight(screen.right());
    }
    place.setHeight(std::min(wanted.height(), screen.height()));
    // The height is capped first, so the upper bound cannot fall below screen.top(), as std::clamp
    // requires.
    place.moveTop(std::clamp(first.top(), screen.top(), screen.bottom() + 1 - place.height()));
    return place;
}

} // namespace zarvik
