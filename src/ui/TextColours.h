#pragma once

#include <QColor>

// The colours of a result and of a Fehler in the windows' texts. Two reds on purpose: the main
// window's status line keeps the original program's pure red on its grey; the site window's
// lists and message stand on white, where a darker red stays readable. The site picture draws
// its lines and symbols in a red of its own (picture::kErrorColour).
namespace zarvik {

// A result, in every window.
inline constexpr QColor kResultText{0x00, 0x00, 0x00};
// A Fehler in the main window's status line.
inline constexpr QColor kStatusErrorText{0xFF, 0x00, 0x00};
// A Fehler and a Warnung in the site window's texts.
inline constexpr QColor kErrorText{0xB0, 0x00, 0x00};
inline constexpr QColor kWarningText{0x9A, 0x48, 0x00};

} // namespace zarvik
