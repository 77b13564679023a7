#pragma once

// Configurations of the devices of a site, for the site check's tests.

#include "ConfigImage.h"
#include "TestSupport.h"

namespace sitetest {

inline constexpr int kSends = 1;  // cell 9 bit 0 "selbst senden"
inline constexpr int kAck = 2;    // bit 1 "Rückmeldung erforderlich"
inline constexpr int kCyclic = 4; // bit 2 "zykl. Meldung erforderlich"

// The start image with the addresses A, B and C, the cell 9 flags, the report interval, the
// time without a message from A and cell 92.
inline zarvik::CellImage cells(int a, int b, int c, int flags = kSends | kAck, int interval = 5,
                               int timeoutFromA = 16, int mode = 0)
{
    using namespace zarvik;
    CellImage image = testsupport::kStartImage;
    image[cell::kReceiveFrom] = std::uint8_t(a);
    image[cell::kOwnAddress] = std::uint8_t(b);
    image[cell::kTargetAddress] = std::uint8_t(c);
    image[cell::kFlags] = std::uint8_t(flags);
    setPair(image, cell::kReportInterval, interval);
    setPair(image, cell::kErrorAfterNoMsgA, timeoutFromA);
    image[cell::kMode] = std::uint8_t(mode);
    return image;
}

} // namespace sitetest
