#pragma once

#include <QColor>

namespace zarvik {

// The status line reports results in black and errors in red.
inline constexpr QColor kStatusResultColour{0x00, 0x00, 0x00};
inline constexpr QColor kStatusErrorColour{0xFF, 0x00, 0x00};

} // namespace zarvik
