#pragma once

namespace zarvik {

// A window built from a plain QWidget (the "Protokoll" window) reaches assistive technology
// as a window with its title, as the main window and the dialogs do, instead of as a filler
// that a screen reader does not announce. Once per program, after the QApplication.
void installWindowRoles();

} // namespace zarvik
