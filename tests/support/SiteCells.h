#pragma once

// Configurations of the devices of a site, for the site check's tests, and a large site.

#include "ConfigImage.h"
#include "SiteCheck.h"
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

// Blocks of 40 devices, each on addresses of its own: a chain of ten supervising repeaters, a
// broadcast sender with 14 supervising receivers (one with too short a time), a ring of three
// (one with too short a time) and six pairs sending to each other.
inline QList<zarvik::SiteDevice> largeSite(int blocks)
{
    QList<zarvik::SiteDevice> devices;
    const auto add = [&](const QString &name, const zarvik::CellImage &image) {
        devices << zarvik::SiteDevice{name, image};
    };
    for (int k = 0; k < blocks; ++k) {
        const int o = 50 * k;
        const QString prefix = QStringLiteral("t%1-").arg(k + 1);
        for (int i = 0; i < 10; ++i)
            add(prefix + QStringLiteral("kette%1.rt1").arg(i),
                cells(o + i, o + i + 1, o + i + 2,
                      i == 0 ? kSends | kAck : kSends | kAck | kCyclic));
        add(prefix + QStringLiteral("zentrale.rt1"),
            cells(o + 22, o + 20, o + 21, kSends, 5, 16, 10));
        for (int i = 0; i < 14; ++i)
            add(prefix + QStringLiteral("empf%1.rt1").arg(i),
                cells(o + 20, o + 21, o + 20, kCyclic, 5, i == 3 ? 10 : 16));
        for (int i = 0; i < 3; ++i)
            add(prefix + QStringLiteral("ring%1.rt1").arg(i),
                cells(o + 30 + (i + 2) % 3, o + 30 + i, o + 30 + (i + 1) % 3,
                      i == 2 ? kSends | kAck | kCyclic : kSends | kAck, 5, 5));
        for (int i = 0; i < 6; ++i) {
            const int a = o + 40 + i;
            add(prefix + QStringLiteral("paar%1a.rt1").arg(i), cells(a, a, a));
            add(prefix + QStringLiteral("paar%1b.rt1").arg(i), cells(a, a, a));
        }
    }
    return devices;
}

} // namespace sitetest
