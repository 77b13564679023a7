#pragma once

#include "PictureStyle.h"

#include <QFont>
#include <QPageLayout>
#include <QSizeF>

// How the Anlagenbericht looks: its pages, its type sizes, the scale of its picture.
namespace zarvik::report {

// 20 dots a point: every size of the report's text, in whole and half points, is a whole
// number of dots, so that no text is rounded below its size.
inline constexpr int kResolution = 1440;
inline constexpr qreal kDotsPerPoint = kResolution / 72.0;
inline constexpr qreal kSideMarginMm = 15;
inline constexpr qreal kTopMarginMm = 12;  // and at the foot
inline constexpr qreal kFooterPoints = 18; // below the contents: the page number
inline constexpr qreal kSmallestPoints = 8;
// The picture's smallest text at 8 pt at least, and the picture at most as large as on a
// 96 dpi screen.
inline constexpr qreal kLeastPictureScale = kSmallestPoints / picture::kSmallestText;
inline constexpr qreal kNaturalPictureScale = 72.0 / 96;
inline constexpr qreal kLegendGap =
    12; // picture units between a tile of the picture and its legend

inline constexpr qreal kTitlePoints = 22;
inline constexpr qreal kNamePoints = 16;
inline constexpr qreal kHeadingPoints = 14;
inline constexpr qreal kDevicePoints = 12;
inline constexpr qreal kBodyPoints = 10;
inline constexpr qreal kSettingPoints = 9;

qreal dots(qreal points);
// The report's face at `points`, never below 8 pt.
QFont reportFont(qreal points, bool bold = false);
// A4 with the report's margins.
QPageLayout pageLayout(QPageLayout::Orientation orientation);
// The room for the contents of a page, above its foot, in dots.
QSizeF contentSize(QPageLayout::Orientation orientation);

} // namespace zarvik::report
