#pragma once

#include <QString>

#include <atomic>

// Checking a large site and drawing its picture or report takes seconds. The thread that does
// the work says here which step it is at and how far it is; another thread (the window's, the
// terminal's) shows that and may ask it to stop. Both sides only touch atomics.
namespace zarvik {

enum class WorkStep { Reading, Checking, Drawing, Encoding, Setting, Writing };

// "Dateien lesen", "Anlage prüfen", "Bild zeichnen", "PNG schreiben", "Bericht setzen",
// "Bericht schreiben".
QString workStepText(WorkStep step);

class WorkProgress
{
public:
    // From any thread. The work ends at its next look, without a result.
    void stop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }

    // A step of `total` parts; 0 where how far it is cannot be told.
    void begin(WorkStep step, qint64 total = 0)
    {
        m_done.store(0);
        m_total.store(total);
        m_step.store(step);
    }
    void advance(qint64 done) { m_done.store(done); }

    WorkStep step() const { return m_step.load(); }
    // How far the step is, from 0 to 1000; -1 where it cannot be told.
    int permille() const;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<WorkStep> m_step{WorkStep::Reading};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
};

} // namespace zarvik
