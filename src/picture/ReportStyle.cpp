/*
 * Turns the report's sizes in points and millimetres into the dots, fonts and page areas that its
 * pages are set with.
 */
#include "ReportStyle.h"

#include <algorithm>

namespace zarvik::report {

qreal dots(qreal points)
{
    return points * kDotsPerPoint;
}

QFont reportFont(qreal points, bool bold)
{
    QFont font = picture::pictureFont(picture::kSmallestText, bold);
    font.setPointSizeF(std::max(points, kSmallestPoints));
    return font;
}

QPageLayout pageLayout(QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation,
                       QMarginsF(kSideMarginMm, kTopMarginMm, kSideMarginMm, kTopMarginMm),
                       QPageLayout::Millimeter);
}

QSizeF contentSize(QPageLayout::Orientation orientation)
{
    // The foot's 18 points, 360 dots, come off the height here, so contents kept within this size
    // stay above it.
    const QRect area = pageLayout(orientation).paintRectPixels(kResolution);
    return QSizeF(area.width(), area.height() - dots(kFooterPoints));
}

} // namespace zarvik::report
