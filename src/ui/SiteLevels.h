#pragma once

#include "PictureStyle.h"
#include "SiteCheck.h"

#include <QIcon>

// How the site window shows a finding's level.
namespace zarvik {

// The level's symbol in its colour, as the picture colours it.
QIcon levelIcon(Level level);
using picture::levelTextColour;

} // namespace zarvik
