#pragma once

class QWidget;

namespace zarvik {

// Moves and sizes the top-level `window` beside `main` on main's screen, as placeBeside()
// decides: wholly on the screen, as large as its size now where there is room, never smaller
// than its minimum size hint.
void placeWindowBeside(QWidget &window, const QWidget &main);

} // namespace zarvik
