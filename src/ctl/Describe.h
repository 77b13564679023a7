#pragma once

#include "ConfigImage.h"

#include <QString>
#include <QStringList>

namespace zarvik::ctl {

// The configuration in words, with the captions and list texts of the window.
QStringList describeImage(const CellImage &image);

} // namespace zarvik::ctl
