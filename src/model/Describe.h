#pragma once

#include "ConfigImage.h"

#include <QString>
#include <QStringList>

namespace zarvik {

// The configuration in words, with the captions and list texts of the window, as zarvikctl
// show prints it: a line for each group, its settings indented by two blanks below it.
QStringList describeImage(const CellImage &image);

// The configuration as a customer reads it: the device as a programming leaves it (the
// window's rules, cells 60 to 62 as every programming sends them, the tool's version), with
// only the settings the window shows in its mode and option bits, in the window's words, and
// no cell numbers. The same groups and indentation as describeImage.
QStringList describeAsShown(const CellImage &image);

} // namespace zarvik
