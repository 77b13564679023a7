/*
 * Draws one bar for the average progress of all jobs, over and over on the same line. Without a
 * terminal nothing is drawn.
 */
#include "Progress.h"

#include "Console.h"
#include "DeviceJob.h"
#include "Terminal.h"

#include <cstdio>

namespace zarvik::ctl {

namespace {
constexpr int kBarWidth = 30;
}

Progress::Progress(const QString &label, const QList<DeviceJob *> &jobs)
    : m_label(label), m_jobs(jobs), m_enabled(stderrIsTerminal())
{
}

void Progress::update()
{
    if (!m_enabled || m_jobs.isEmpty())
        return;
    int sum = 0;
    // A job that has ended counts in full, even if it failed early. One ended job and one at 50
    // give 75 percent, and 75 * 30 / 100 = 22 filled places.
    for (const DeviceJob *job : m_jobs)
        sum += job->isDone() ? 100 : job->percent();
    const int percent = sum / int(m_jobs.size());
    const int filled = percent * kBarWidth / 100;
    QString line = QStringLiteral("\r%1 [%2%3] %4 %")
                       .arg(m_label, QString(filled, QLatin1Char('#')),
                            QString(kBarWidth - filled, QLatin1Char('-')))
                       .arg(percent, 3);
    if (m_jobs.size() > 1) {
        int done = 0;
        for (const DeviceJob *job : m_jobs)
            done += job->isDone() ? 1 : 0;
        line += QStringLiteral("  %1 von %2 Geräten fertig").arg(done).arg(m_jobs.size());
    }
    // An unchanged line is not written again.
    if (line == m_shown)
        return;
    m_shown = line;
    writeText(stderr, line);
}

void Progress::finish()
{
    if (!m_enabled || m_shown.isEmpty())
        return;
    clearLine(stderr);
    // Lets a later update() draw afresh and makes a second finish() do nothing.
    m_shown.clear();
}

} // namespace zarvik::ctl
