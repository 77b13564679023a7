#pragma once

// Configurations of the devices of a site, for the site check's tests, a large site and two
// plants as an installer finds them.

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

// The width of the picture of oneAddress(40) in its units: the names' widths in the fonts
// each system draws with.
#ifdef Q_OS_WIN
inline constexpr char kFortyOnOneAddressWidth[] = "25876";
#else
inline constexpr char kFortyOnOneAddressWidth[] = "25848";
#endif

// Devices that all send to and listen to one address, "p0.rt1" on: every one reaches every
// other, so that few devices make a large picture (40: 25848 by 11442 units, too large for a
// PNG).
inline QList<zarvik::SiteDevice> oneAddress(int count)
{
    QList<zarvik::SiteDevice> devices;
    for (int i = 0; i < count; ++i)
        devices << zarvik::SiteDevice{QStringLiteral("p%1.rt1").arg(i), cells(1, 1, 1)};
    return devices;
}

inline constexpr int kBroadcast = 10; // cell 92: broadcast mode with 10 repetitions

inline zarvik::SiteDevice unit(const char *name, int a, int b, int c, int flags = kSends | kAck,
                               int interval = 5, int timeoutFromA = 16, int mode = 0)
{
    return {QString::fromUtf8(name), cells(a, b, c, flags, interval, timeoutFromA, mode)};
}

// A factory of 34 devices built from the help text's systems, each on addresses of its own,
// with the faults an installer finds in the field:
// - four pairs (help 23-24) on 10, 11, 12 and 13; the fourth pair's second device has the
//   third pair's address (help 25);
// - a chain of six (help 20-21: 20,21,22 / 21,22,23 / …) whose repeaters supervise the
//   device before them; the third repeater was left in broadcast mode;
// - an alarm centre broadcasting to twelve sirens on group address 41 that supervise it
//   (help 44-48, 57-62); two sirens listen to address 7, one gives up after 10 s against the
//   centre's 5 s; a light control broadcasts with the centre's own address to the sirens'
//   group;
// - a switch sending to a lamp left in broadcast mode;
// - a control room on the chain's first address that waits 0 s for an answer from C, and a
//   gate whose relay drops on link errors it does not supervise.
inline QList<zarvik::SiteDevice> factoryPlant()
{
    QList<zarvik::SiteDevice> d;
    for (int p = 0; p < 4; ++p) {
        const int a = 10 + p;
        d << unit(qPrintable(QStringLiteral("paar%1a.rt1").arg(p + 1)), a, a, a);
        d << unit(qPrintable(QStringLiteral("paar%1b.rt1").arg(p + 1)), a, p == 3 ? 12 : a, a);
    }
    for (int i = 0; i < 6; ++i)
        d << unit(qPrintable(QStringLiteral("kette%1.rt1").arg(i + 1)), 20 + i, 21 + i, 22 + i,
                  i == 0 ? kSends | kAck : kSends | kAck | kCyclic, 5, 16, i == 2 ? kBroadcast : 0);
    d << unit("zentrale.rt1", 0, 40, 41, 0, 5, 16, kBroadcast);
    for (int s = 0; s < 12; ++s)
        d << unit(qPrintable(QStringLiteral("sirene%1.rt1").arg(s + 1)), s == 4 || s == 9 ? 7 : 40,
                  41, 0, kCyclic, 5, s == 6 ? 10 : 16);
    d << unit("licht.rt1", 0, 40, 41, 0, 5, 16, kBroadcast);
    d << unit("schalter.rt1", 50, 51, 52, kSends);
    d << unit("lampe.rt1", 51, 52, 51, kSends, 5, 16, kBroadcast);
    zarvik::SiteDevice control = unit("leitstand.rt1", 29, 30, 31);
    zarvik::setPair(control.cells, zarvik::cell::kErrorAfterNoAck, 0);
    d << control << unit("leitstand-gegenstelle.rt1", 30, 31, 30);
    zarvik::SiteDevice gate = unit("tor.rt1", 60, 60, 61, kSends);
    gate.cells[zarvik::cell::kRelay1] = 0x01; // Fehler -> abgefallen
    d << gate << unit("torempfang.rt1", 60, 61, 60, 0);
    return d;
}

// A site of 32 devices in mixed systems (help 63): a one-way pair and a pair that asks a pure
// listener for answers; a chain of four whose last repeater listens to the wrong address;
// two broadcast systems that share their group address 80; a sender in normal mode to three
// receivers; a supervisor of a sender without report interval; a watcher with too short a
// time; a timer relay without on-time.
inline QList<zarvik::SiteDevice> mixedPlant()
{
    QList<zarvik::SiteDevice> d;
    d << unit("einweg-sender.rt1", 1, 1, 1, kSends) << unit("einweg-hoerer.rt1", 1, 1, 1, 0);
    d << unit("frager.rt1", 2, 2, 2) << unit("zuhoerer.rt1", 2, 2, 2, 0);
    for (int i = 0; i < 4; ++i)
        d << unit(qPrintable(QStringLiteral("strecke%1.rt1").arg(i + 1)), i == 3 ? 9 : 20 + i,
                  21 + i, 22 + i, i == 0 ? kSends | kAck : kSends | kAck | kCyclic);
    d << unit("bc-nord.rt1", 0, 70, 80, 0, 5, 16, kBroadcast);
    for (int r = 0; r < 6; ++r)
        d << unit(qPrintable(QStringLiteral("nord%1.rt1").arg(r + 1)), 70, 80, 0, kCyclic);
    d << unit("bc-sued.rt1", 0, 71, 80, 0, 5, 16, kBroadcast);
    for (int r = 0; r < 6; ++r)
        d << unit(qPrintable(QStringLiteral("sued%1.rt1").arg(r + 1)), 71, 80, 0, kCyclic);
    d << unit("verteiler.rt1", 90, 90, 91, kSends);
    for (int r = 0; r < 3; ++r)
        d << unit(qPrintable(QStringLiteral("abnehmer%1.rt1").arg(r + 1)), 90, 91, 90, 0);
    d << unit("melder.rt1", 100, 101, 102, kSends, 0) << unit("wache.rt1", 101, 102, 101, kCyclic);
    d << unit("geber.rt1", 110, 111, 112, kSends, 10)
      << unit("posten.rt1", 111, 112, 111, kCyclic, 5, 12);
    zarvik::SiteDevice timer = unit("takt.rt1", 120, 120, 120);
    timer.cells[zarvik::cell::kRelay1] = zarvik::relay::kTimerFunction;
    d << timer << unit("takt-gegenstelle.rt1", 120, 120, 120);
    return d;
}

} // namespace sitetest
