#pragma once

#include "ConfigImage.h"

#include <QString>
#include <QStringList>

namespace zarvik {

// The configuration in words, with the captions and list texts of the window, as zarvikctl
// show prints it: a line for each group, its settings indented by two blanks below it.
QStringList describeImage(const CellImage &image);

} // namespace zarvik
