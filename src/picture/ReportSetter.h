#pragma once

#include "ReportPages.h"

#include <QList>

class QPaintDevice;

namespace zarvik {
class SitePicture;
struct SiteReport;
class WorkProgress;
} // namespace zarvik

namespace zarvik::report {

// The Anlagenbericht set on pages with the metrics of `device`: the title; the picture below
// it where it fits there, else after the findings on pages of its own; the findings; a
// section for each device. `progress` hears each device set and may stop it: then there are no
// pages.
QList<Page> setReport(const SiteReport &report, const SitePicture &picture, QPaintDevice *device,
                      WorkProgress *progress = nullptr);

} // namespace zarvik::report
