#pragma once

#include <cstdio>
#include <functional>

class TForm1;

namespace zarvik {

class StopSignals;

// A stop signal (log-off, shutdown, kill) ends the window program as "Exit" does: a
// programming underway is finished first, anything else cancelled at once, the port closed
// (TForm1::shutDown). The user sees no window by then, so one line on `messages` says what
// became of the exchange ("zarvik-config: Daten erfolgreich programmiert"), none when
// none ran; then `quit` is called.
void endOnStopSignal(StopSignals &stopSignals, TForm1 &form, std::FILE *messages,
                     std::function<void()> quit);

} // namespace zarvik
