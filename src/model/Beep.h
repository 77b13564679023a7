#pragma once

#include <functional>

namespace zarvik {

// The program's one sound. The application installs the desktop's beep; tests install
// a counter. Without a handler a beep is silent.
using BeepHandler = std::function<void()>;

void beep();
// Returns the handler that was installed before.
BeepHandler setBeepHandler(BeepHandler handler);

} // namespace zarvik
