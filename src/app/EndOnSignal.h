#pragma once

#include <cstdio>
#include <functional>

class QGuiApplication;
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

// The end of the session (log-off or shutdown on Windows, where it comes as a message, not a
// signal; the system ends the program right after) is met the same way, bounded by a few
// seconds: the programming under way is finished, the line written, the program ended.
void endWithSession(QGuiApplication &app, TForm1 &form, std::FILE *messages);

} // namespace zarvik
