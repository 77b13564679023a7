#pragma once

// Device images for the end-to-end tests of zarvikctl against the simulator.

#include "ConfigImage.h"
#include "TestSupport.h"

#include <cstdint>

namespace ctltest {

// Every cell different from its neighbours; stale tool version, firmware 3.7.
inline zarvik::CellImage pattern(int seed, std::uint8_t mode)
{
    zarvik::CellImage cells = testsupport::pattern(seed);
    cells[zarvik::cell::kMode] = mode;
    cells[zarvik::cell::kRelay1] = 12;
    cells[zarvik::cell::kRelay2] = 7;
    cells[zarvik::cell::kToolVersionMajor] = 9;
    cells[zarvik::cell::kToolVersionMinor] = 9;
    cells[zarvik::cell::kFirmwareMajor] = 3;
    cells[zarvik::cell::kFirmwareMinor] = 7;
    return cells;
}

// What a freshly started window holds after a read-out or load of these cells.
inline zarvik::CellImage asWindowShowsIt(zarvik::CellImage cells)
{
    cells[124] = 1;
    cells[125] = 25;
    if (cells[92] != 0) {
        cells[90] = 0;
        cells[91] = 0;
    }
    return cells;
}

} // namespace ctltest
