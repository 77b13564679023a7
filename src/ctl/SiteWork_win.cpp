#include "SiteWork.h"

#include "Console.h"
#include "StopSignals.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace zarvik::ctl {

// On this thread, without a bar: drawn in a thread of its own, a PNG left zarvikctl.exe
// waiting for ever on its pipes under Wine once the drawing was done. The console's Ctrl-C is
// heard on the system's thread meanwhile and ends the program when the work is done, before
// anything is saved; a second one ends it at once.
bool runSiteWork(Console &console, const std::function<void(WorkProgress &progress)> &work,
                 const QString &stopLine)
{
    WorkProgress progress;
    StopSignals stop;
    bool enough = true;
    try {
        work(progress);
    } catch (const std::bad_alloc &) {
        enough = false;
    }
    QCoreApplication::processEvents();
    if (stop.received() != 0) {
        console.err(stopLine);
        std::fflush(nullptr);
        std::_Exit(stop.exitStatus());
    }
    return enough;
}

} // namespace zarvik::ctl
