#include "SiteWork.h"

#include "Console.h"
#include "Progress.h"
#include "StopSignals.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace zarvik::ctl {

namespace {
// Work that ends sooner shows no bar, so that a small site's output stays as it was.
constexpr int kQuietMs = 500;
constexpr int kShowEveryMs = 100;
} // namespace

bool runSiteWork(Console &console, const std::function<void(WorkProgress &progress)> &work,
                 const QString &stopLine)
{
    WorkProgress progress;
    std::atomic<bool> outOfMemory{false};
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (const std::bad_alloc &) {
            outOfMemory.store(true);
        }
    }));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    Progress bar(console);
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &loop, [&] {
        // The work may be anywhere in the rules, which cannot be stopped: the program ends
        // here, without waiting for it.
        progress.stop();
        bar.finish();
        console.err(stopLine);
        std::fflush(nullptr);
        std::_Exit(stop.exitStatus());
    });
    QElapsedTimer clock;
    clock.start();
    QTimer show;
    show.setInterval(kShowEveryMs);
    QObject::connect(&show, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= kQuietMs)
            bar.show(workStepText(progress.step()), progress.permille());
    });
    show.start();
    thread->start();
    loop.exec();
    thread->wait();
    bar.finish();
    return !outOfMemory.load();
}

} // namespace zarvik::ctl
