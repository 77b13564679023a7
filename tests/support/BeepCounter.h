#pragma once

#include "Beep.h"

// Counts beeps while alive and restores the previous handler afterwards.
class BeepCounter
{
public:
    BeepCounter() : m_previous(zarvik::setBeepHandler([this] { ++m_count; })) {}
    ~BeepCounter() { zarvik::setBeepHandler(std::move(m_previous)); }
    BeepCounter(const BeepCounter &) = delete;
    BeepCounter &operator=(const BeepCounter &) = delete;

    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
    zarvik::BeepHandler m_previous;
};
