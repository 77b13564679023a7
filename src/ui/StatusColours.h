#pragma once

#include <QColor>

namespace zarvik {

// The status line reports results in black and errors in red.
inline constexpr QColor kResultColour{0x00, 0x00, 0x00};
inline constexpr QColor kErrorColour{0xFF, 0x00, 0x00};

} // namespace zarvik
