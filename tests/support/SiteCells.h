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

// What a test sets of a device, by name: cells({.receiveFrom = 1, .own = 2, .target = 3,
// .flags = kSends}). The addresses are always given; the rest, left out, is as shown.
struct Settings
{
    int receiveFrom = 0;       // address A
    int own = 0;               // address B
    int target = 0;            // address C
    int flags = kSends | kAck; // cell 9
    int interval = 5;          // the report interval
    int timeoutFromA = 16;     // the time without a message from A
    int mode = 0;              // cell 92
};

// The start image with `s` set.
inline zarvik::CellImage cells(const Settings &s)
{
    using namespace zarvik;
    CellImage image = testsupport::kStartImage;
    image[cell::kReceiveFrom] = std::uint8_t(s.receiveFrom);
    image[cell::kOwnAddress] = std::uint8_t(s.own);
    image[cell::kTargetAddress] = std::uint8_t(s.target);
    image[cell::kFlags] = std::uint8_t(s.flags);
    setPair(image, cell::kReportInterval, s.interval);
    setPair(image, cell::kErrorAfterNoMsgA, s.timeoutFromA);
    image[cell::kMode] = std::uint8_t(s.mode);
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
                cells({.receiveFrom = o + i,
                       .own = o + i + 1,
                       .target = o + i + 2,
                       .flags = i == 0 ? kSends | kAck : kSends | kAck | kCyclic}));
        add(prefix + QStringLiteral("zentrale.rt1"), cells({.receiveFrom = o + 22,
                                                            .own = o + 20,
                                                            .target = o + 21,
                                                            .flags = kSends,
                                                            .interval = 5,
                                                            .timeoutFromA = 16,
                                                            .mode = 10}));
        for (int i = 0; i < 14; ++i)
            add(prefix + QStringLiteral("empf%1.rt1").arg(i),
                cells({.receiveFrom = o + 20,
                       .own = o + 21,
                       .target = o + 20,
                       .flags = kCyclic,
                       .interval = 5,
                       .timeoutFromA = i == 3 ? 10 : 16}));
        for (int i = 0; i < 3; ++i)
            add(prefix + QStringLiteral("ring%1.rt1").arg(i),
                cells({.receiveFrom = o + 30 + (i + 2) % 3,
                       .own = o + 30 + i,
                       .target = o + 30 + (i + 1) % 3,
                       .flags = i == 2 ? kSends | kAck | kCyclic : kSends | kAck,
                       .interval = 5,
                       .timeoutFromA = 5}));
        for (int i = 0; i < 6; ++i) {
            const int a = o + 40 + i;
            add(prefix + QStringLiteral("paar%1a.rt1").arg(i),
                cells({.receiveFrom = a, .own = a, .target = a}));
            add(prefix + QStringLiteral("paar%1b.rt1").arg(i),
                cells({.receiveFrom = a, .own = a, .target = a}));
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
        devices << zarvik::SiteDevice{QStringLiteral("p%1.rt1").arg(i),
                                      cells({.receiveFrom = 1, .own = 1, .target = 1})};
    return devices;
}

inline constexpr int kBroadcast = 10; // cell 92: broadcast mode with 10 repetitions

inline zarvik::SiteDevice unit(const char *name, const Settings &s)
{
    return {QString::fromUtf8(name), cells(s)};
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
        d << unit(qPrintable(QStringLiteral("paar%1a.rt1").arg(p + 1)),
                  {.receiveFrom = a, .own = a, .target = a});
        d << unit(qPrintable(QStringLiteral("paar%1b.rt1").arg(p + 1)),
                  {.receiveFrom = a, .own = p == 3 ? 12 : a, .target = a});
    }
    for (int i = 0; i < 6; ++i)
        d << unit(qPrintable(QStringLiteral("kette%1.rt1").arg(i + 1)),
                  {.receiveFrom = 20 + i,
                   .own = 21 + i,
                   .target = 22 + i,
                   .flags = i == 0 ? kSends | kAck : kSends | kAck | kCyclic,
                   .interval = 5,
                   .timeoutFromA = 16,
                   .mode = i == 2 ? kBroadcast : 0});
    d << unit("zentrale.rt1", {.receiveFrom = 0,
                               .own = 40,
                               .target = 41,
                               .flags = 0,
                               .interval = 5,
                               .timeoutFromA = 16,
                               .mode = kBroadcast});
    for (int s = 0; s < 12; ++s)
        d << unit(qPrintable(QStringLiteral("sirene%1.rt1").arg(s + 1)),
                  {.receiveFrom = s == 4 || s == 9 ? 7 : 40,
                   .own = 41,
                   .target = 0,
                   .flags = kCyclic,
                   .interval = 5,
                   .timeoutFromA = s == 6 ? 10 : 16});
    d << unit("licht.rt1", {.receiveFrom = 0,
                            .own = 40,
                            .target = 41,
                            .flags = 0,
                            .interval = 5,
                            .timeoutFromA = 16,
                            .mode = kBroadcast});
    d << unit("schalter.rt1", {.receiveFrom = 50, .own = 51, .target = 52, .flags = kSends});
    d << unit("lampe.rt1", {.receiveFrom = 51,
                            .own = 52,
                            .target = 51,
                            .flags = kSends,
                            .interval = 5,
                            .timeoutFromA = 16,
                            .mode = kBroadcast});
    zarvik::SiteDevice control =
        unit("leitstand.rt1", {.receiveFrom = 29, .own = 30, .target = 31});
    zarvik::setPair(control.cells, zarvik::cell::kErrorAfterNoAck, 0);
    d << control << unit("leitstand-gegenstelle.rt1", {.receiveFrom = 30, .own = 31, .target = 30});
    zarvik::SiteDevice gate =
        unit("tor.rt1", {.receiveFrom = 60, .own = 60, .target = 61, .flags = kSends});
    gate.cells[zarvik::cell::kRelay1] = 0x01; // Fehler -> abgefallen
    d << gate << unit("torempfang.rt1", {.receiveFrom = 60, .own = 61, .target = 60, .flags = 0});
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
    d << unit("einweg-sender.rt1", {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends})
      << unit("einweg-hoerer.rt1", {.receiveFrom = 1, .own = 1, .target = 1, .flags = 0});
    d << unit("frager.rt1", {.receiveFrom = 2, .own = 2, .target = 2})
      << unit("zuhoerer.rt1", {.receiveFrom = 2, .own = 2, .target = 2, .flags = 0});
    for (int i = 0; i < 4; ++i)
        d << unit(qPrintable(QStringLiteral("strecke%1.rt1").arg(i + 1)),
                  {.receiveFrom = i == 3 ? 9 : 20 + i,
                   .own = 21 + i,
                   .target = 22 + i,
                   .flags = i == 0 ? kSends | kAck : kSends | kAck | kCyclic});
    d << unit("bc-nord.rt1", {.receiveFrom = 0,
                              .own = 70,
                              .target = 80,
                              .flags = 0,
                              .interval = 5,
                              .timeoutFromA = 16,
                              .mode = kBroadcast});
    for (int r = 0; r < 6; ++r)
        d << unit(qPrintable(QStringLiteral("nord%1.rt1").arg(r + 1)),
                  {.receiveFrom = 70, .own = 80, .target = 0, .flags = kCyclic});
    d << unit("bc-sued.rt1", {.receiveFrom = 0,
                              .own = 71,
                              .target = 80,
                              .flags = 0,
                              .interval = 5,
                              .timeoutFromA = 16,
                              .mode = kBroadcast});
    for (int r = 0; r < 6; ++r)
        d << unit(qPrintable(QStringLiteral("sued%1.rt1").arg(r + 1)),
                  {.receiveFrom = 71, .own = 80, .target = 0, .flags = kCyclic});
    d << unit("verteiler.rt1", {.receiveFrom = 90, .own = 90, .target = 91, .flags = kSends});
    for (int r = 0; r < 3; ++r)
        d << unit(qPrintable(QStringLiteral("abnehmer%1.rt1").arg(r + 1)),
                  {.receiveFrom = 90, .own = 91, .target = 90, .flags = 0});
    d << unit("melder.rt1",
              {.receiveFrom = 100, .own = 101, .target = 102, .flags = kSends, .interval = 0})
      << unit("wache.rt1", {.receiveFrom = 101, .own = 102, .target = 101, .flags = kCyclic});
    d << unit("geber.rt1",
              {.receiveFrom = 110, .own = 111, .target = 112, .flags = kSends, .interval = 10})
      << unit("posten.rt1", {.receiveFrom = 111,
                             .own = 112,
                             .target = 111,
                             .flags = kCyclic,
                             .interval = 5,
                             .timeoutFromA = 12});
    zarvik::SiteDevice timer = unit("takt.rt1", {.receiveFrom = 120, .own = 120, .target = 120});
    timer.cells[zarvik::cell::kRelay1] = zarvik::relay::kTimerFunction;
    d << timer << unit("takt-gegenstelle.rt1", {.receiveFrom = 120, .own = 120, .target = 120});
    return d;
}

} // namespace sitetest
