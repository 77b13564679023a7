#pragma once

class QPalette;

namespace zarvik {

// The windows have fixed, light colours. Their system colours (button face, window
// text) come from this palette, not from the desktop theme, so a dark theme cannot
// turn the text white on the light grey panels.
QPalette lightPalette();

// Applies the light palette, maps the window fonts (MS Sans Serif, Arial, Courier New)
// to the nearest installed faces, sets the default window font (MS Sans Serif 8 pt),
// routes the program's beep to the desktop's beep and gives every window its role for
// assistive technology (installWindowRoles). Once the QApplication exists.
void installAppearance();

} // namespace zarvik
