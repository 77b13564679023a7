#include "RunJobs.h"

#include "DeviceJob.h"
#include "LastWords.h"
#include "Progress.h"
#include "StopSignals.h"
#include "VisibleText.h"

#include <QEventLoop>

namespace zarvik::ctl {

int runJobs(const QList<DeviceJob *> &jobs, Progress &progress)
{
    QEventLoop loop;
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &loop, [&jobs] {
        for (DeviceJob *job : jobs)
            job->cancel();
    });
    QList<int> lastLines;
    const bool several = jobs.size() > 1;
    for (DeviceJob *job : jobs) {
        const int place = lastwords::holdLine();
        lastLines << place;
        // After every byte: the state that a cancel would report is consistent then.
        const auto follow = [job, place, several] {
            const QString text = job->isDone() ? job->message() : job->cancelText();
            const QString prefix =
                several && !text.isEmpty() ? visibleText(job->portName()) + ": " : QString();
            lastwords::setLine(place, (prefix + text).toLocal8Bit());
        };
        QObject::connect(&job->exchange(), &Exchange::traffic, &loop, follow);
        QObject::connect(job, &DeviceJob::done, &loop, follow);
    }
    qsizetype remaining = jobs.size();
    for (DeviceJob *job : jobs) {
        QObject::connect(job, &DeviceJob::progressed, &loop, [&progress] { progress.update(); });
        QObject::connect(job, &DeviceJob::done, &loop, [&] {
            progress.update();
            if (--remaining == 0)
                loop.quit();
        });
    }
    progress.update();
    // A port that cannot be opened ends its job right inside start().
    for (DeviceJob *job : jobs)
        job->start();
    if (remaining > 0)
        loop.exec();
    // The caller says how each job ended from here on.
    for (const int place : lastLines)
        lastwords::releaseLine(place);
    progress.finish();
    return stop.received();
}

} // namespace zarvik::ctl
