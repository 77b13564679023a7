#pragma once

#include "SiteCheck.h"

#include <QColor>
#include <QIcon>

// How the site window shows a finding's level.
namespace zarvik {

// The level's symbol in its colour, as the picture colours it.
QIcon levelIcon(Level level);
// Text colours that keep the level readable on white.
QColor levelTextColour(Level level);

} // namespace zarvik
