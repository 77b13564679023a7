/*
 * Draws a single line on standard error that overwrites itself, showing either the mean progress
 * of several jobs or one named step. update and show build the text, put writes it and finish
 * takes it away.
 */
#include "Progress.h"

#include "Console.h"
#include "DeviceJob.h"

#include <cstdio>

namespace zarvik::ctl {

namespace {
constexpr int kBarWidth = 30;
}

Progress::Progress(Console &console, const QString &label, const QList<DeviceJob *> &jobs)
    : m_console(console), m_label(label), m_jobs(jobs), m_enabled(console.stderrIsTerminal())
{
}

Progress::Progress(Console &console) : m_console(console), m_enabled(console.stderrIsTerminal()) {}

void Progress::update()
{
    if (!m_enabled || m_jobs.isEmpty())
        return;
    int sum = 0;
    // A finished job counts as 100 even if it failed early: one done and one at 40 give 70.
    for (const DeviceJob *job : m_jobs)
        sum += job->isDone() ? 100 : job->percent();
    QString after;
    if (m_jobs.size() > 1) {
        int done = 0;
        for (const DeviceJob *job : m_jobs)
            done += job->isDone() ? 1 : 0;
        after = QStringLiteral("  %1 von %2 Geräten fertig").arg(done).arg(m_jobs.size());
    }
    draw(m_label, sum / int(m_jobs.size()), after);
}

void Progress::show(const QString &step, int permille)
{
    if (!m_enabled)
        return;
    // A negative value shows the step's name alone, without a bar.
    if (permille < 0) {
        put(QStringLiteral("\r%1 …").arg(step));
        return;
    }
    draw(step, permille / 10, QString());
}

void Progress::draw(const QString &label, int percent, const QString &after)
{
    // Rounds down: 45 percent fills 13 of the 30 places, and 99 percent still leaves one open.
    const int filled = percent * kBarWidth / 100;
    put(QStringLiteral("\r%1 [%2%3] %4 %%5")
            .arg(label, QString(filled, QLatin1Char('#')),
                 QString(kBarWidth - filled, QLatin1Char('-')))
            .arg(percent, 3)
            .arg(after));
}

void Progress::put(const QString &line)
{
    if (line == m_shown)
        return;
    // Blanks over the rest of a longer line before, which the console would keep.
    const QString padded = line.leftJustified(m_shown.size());
    // Kept without the padding, so that the next comparison and the next width go by the real
    // text.
    m_shown = line;
    m_console.bar(padded);
}

void Progress::finish()
{
    if (!m_enabled || m_shown.isEmpty())
        return;
    m_console.clearBar();
    m_shown.clear();
}

} // namespace zarvik::ctl
