#pragma once

#include "PictureStyle.h"
#include "SiteCheck.h"
#include "TextColours.h"

#include <QIcon>

// How the site window shows a finding's level.
namespace zarvik {

// The level's symbol in its colour, as the picture colours it.
QIcon levelIcon(Level level);
// A finding's text colour by its level: kErrorText, kWarningText; a note as a result.
QColor levelTextColour(Level level);

} // namespace zarvik
