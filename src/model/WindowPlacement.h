#pragma once

#include <QRect>
#include <QSize>

namespace zarvik {

// Where a second window goes on the screen so that it stands beside the first, not over it:
// right of it where there is room for `minimum`, else left of it, else over its right part,
// as large as `wanted` and the room allow. All rectangles include the window frames.
QRect placeBeside(const QRect &first, const QSize &wanted, const QSize &minimum,
                  const QRect &screen);

} // namespace zarvik
