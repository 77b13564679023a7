#pragma once

#include "Rt1File.h"
#include "WorkProgress.h"

#include <QString>

#include <functional>

namespace zarvik::ctl {

class Console;

// The long part of check and report (reading the files, the rules, the drawing). On POSIX in a
// thread of its own, so that the event loop meanwhile hears a stop signal at once and a
// terminal shows how far it is: once it has taken half a second, on standard error, where that
// is a terminal. A stop signal ends the program right away with 128 + its number, after
// `stopLine` on standard error: whatever the work is doing (the rules cannot be interrupted),
// nothing is being written then, since check and report save their file only after the work.
// On Windows on the calling thread, without a bar: a first Ctrl-C ends the program the same
// way once the work is done (SiteWork_win.cpp says why). Returns false where the work ran out
// of memory. The bar and `stopLine` go to `console`.
bool runSiteWork(Console &console, const std::function<void(WorkProgress &progress)> &work,
                 const QString &stopLine);

// Saves a drawn file. A stop signal meanwhile waits until the file is replaced whole or not at
// all, so that no temporary file is left: then `stopStatus` is 128 + its number, else 0.
rt1::SaveResult saveWhole(const QString &path, const QByteArray &bytes, int &stopStatus);

} // namespace zarvik::ctl
