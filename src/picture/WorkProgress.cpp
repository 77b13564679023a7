/*
 * Words a work step in German and turns the raw counts into a progress figure for the thread that
 * shows them.
 */
#include "WorkProgress.h"

#include <algorithm>

namespace zarvik {

QString workStepText(WorkStep step)
{
    switch (step) {
    case WorkStep::Reading:
        return QStringLiteral("Dateien lesen");
    case WorkStep::Checking:
        return QStringLiteral("Anlage prüfen");
    case WorkStep::Drawing:
        return QStringLiteral("Bild zeichnen");
    case WorkStep::Encoding:
        return QStringLiteral("PNG schreiben");
    case WorkStep::Setting:
        return QStringLiteral("Bericht setzen");
    case WorkStep::Writing:
        return QStringLiteral("Bericht schreiben");
    }
    return {};
}

int WorkProgress::permille() const
{
    // Read once, so that the value tested is also the divisor. 37 of 50 parts give 740; a count
    // past the total stays at 1000.
    const qint64 total = m_total.load();
    if (total <= 0)
        return -1;
    return int(std::clamp<qint64>(m_done.load() * 1000 / total, 0, 1000));
}

} // namespace zarvik
