/*
 * Passes on only the first request, recording its number before emitting, so that slots can
 * already read received().
 */
#include "StopSignals.h"

namespace zarvik {

void StopSignals::noteRequest(int signalNumber)
{
    if (m_received != 0)
        return;
    m_received = signalNumber;
    emit stopRequested(signalNumber);
}

} // namespace zarvik
