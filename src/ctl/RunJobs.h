#pragma once

#include <QList>

namespace zarvik::ctl {

class DeviceJob;
class Progress;

// Starts every job and runs the event loop until all have ended. A stop signal (SIGINT,
// SIGTERM, SIGHUP) meanwhile cancels the jobs still running; its number is returned then,
// 0 otherwise. Should a second one end the program before that, each job's line is written
// all the same: where it stopped, or how it ended.
int runJobs(const QList<DeviceJob *> &jobs, Progress &progress);

} // namespace zarvik::ctl
