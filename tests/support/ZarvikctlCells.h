#pragma once

// Device images for the end-to-end tests of zarvikctl against the simulator.

#include "ConfigImage.h"
#include "TestSupport.h"

#include <cstdint>

namespace ctltest {

// testsupport::pattern() as a device holds it in this mode: relay functions 12 and 7, a stale
// tool version 9.9 and firmware 3.7.
inline zarvik::CellImage deviceImage(int seed, std::uint8_t mode)
{
    using namespace zarvik::cell;
    return testsupport::pattern(seed, {{kMode, mode},
                                       {kRelay1, 12},
                                       {kRelay2, 7},
                                       {kToolVersionMajor, 9},
                                       {kToolVersionMinor, 9},
                                       {kFirmwareMajor, 3},
                                       {kFirmwareMinor, 7}});
}

// What a freshly started window holds after a read-out or load of these cells.
inline zarvik::CellImage asWindowShowsIt(zarvik::CellImage cells)
{
    cells = testsupport::shownImage(cells);
    if (cells[92] != 0) {
        cells[90] = 0;
        cells[91] = 0;
    }
    return cells;
}

} // namespace ctltest
