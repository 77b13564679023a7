// The site check as rows: the help text's own systems, each relation of the model legal and
// broken, every offered change proven, the advice followed to the end on two plants, the
// arrows in words and the names of the devices.
#include "SiteCells.h"
#include "SiteCheck.h"

#include <QDir>
#include <QSet>
#include <QTest>

using namespace zarvik;

namespace {

using sitetest::kAck;
using sitetest::kBroadcast;
using sitetest::kCyclic;
using sitetest::kSends;

// Keeps the rows short: a device is its file name plus the settings a row cares about, and
// sitetest::unit supplies the rest. The settings are designated initializers, which C++ accepts
// only in the order the struct declares its members, so a row names receiveFrom, own, target,
// flags, interval, timeoutFromA and mode in that order and skips what it leaves at the default. In
// the comments and texts here A is receiveFrom, B is own and C is target.
SiteDevice device(const char *name, const sitetest::Settings &s)
{
    return sitetest::unit(name, s);
}

// Takes the device by value and hands the changed copy back, so that the helpers nest inside a
// row's device list, as in withOnTime(withRelays(device(...), 0x04, 0), 50). The two numbers go
// into the cells as raw function codes, with no check that a code exists.
SiteDevice withRelays(SiteDevice d, int relay1, int relay2)
{
    // Each relay function fills one cell, so the cast keeps only the low eight bits of the
    // argument.
    d.cells[cell::kRelay1] = std::uint8_t(relay1);
    d.cells[cell::kRelay2] = std::uint8_t(relay2);
    return d;
}

// Reaches relay 1 only, the relay whose timer function rule 16 tests with a time set. The value
// goes through setPair because it spans a pair of cells, unlike the relay functions, which are
// written directly.
SiteDevice withOnTime(SiteDevice d, int onTime)
{
    setPair(d.cells, cell::kOnTimeRelay1, onTime);
    return d;
}

// Overrides the time without an answer from C on a device already built. Rows that leave it alone
// show 12 s in their texts, for instance in rule 12; rule 13 needs a 0 here.
SiteDevice withTimeoutFromC(SiteDevice d, int timeout)
{
    setPair(d.cells, cell::kErrorAfterNoAck, timeout);
    return d;
}

// A sender s (B 1, C 2) and a receiver r (B 2) that supervises it and sends nothing itself:
// r's time without a message from A against s's interval.
QList<SiteDevice> supervised(int interval, int timeoutFromA, int senderFlags = kSends,
                             int senderMode = 0)
{
    // The order counts: the sender is index 0 and the receiver index 1, and the rows that name
    // devices or arrows by index rely on it. The receiver has kCyclic without kSends, so it
    // supervises but stays silent, and the sender has no reason to complain about it. With
    // supervised(5, 16) the receiver waits 16 s against three intervals of 15 s, which is clean;
    // each row then breaks one of these values.
    return {device("s.rt1", {.receiveFrom = 2,
                             .own = 1,
                             .target = 2,
                             .flags = senderFlags,
                             .interval = interval,
                             .timeoutFromA = 16,
                             .mode = senderMode}),
            device("r.rt1", {.receiveFrom = 1,
                             .own = 2,
                             .target = 1,
                             .flags = kCyclic,
                             .interval = 5,
                             .timeoutFromA = timeoutFromA})};
}

// Keeps the order in which checkSite returned the findings, so a comparison with the result pins
// that order as well as level and wording.
QStringList lines(const QList<SiteFinding> &findings)
{
    QStringList result;
    for (const SiteFinding &f : findings)
        result << f.line();
    return result;
}

// A finding's cause with each device it names: what a proven change may take away, never add.
QSet<QString> marks(const QList<SiteFinding> &findings)
{
    // A set, because the tests ask whether one check's findings are contained in another's.
    // Wording and level are left out on purpose: a time in the text may change after a repair
    // while the cause and the device stay the same.
    QSet<QString> result;
    for (const SiteFinding &f : findings) {
        // One mark per device lets a finding shrink. A cause c on devices 2 and 3 gives c@2 and
        // c@3; once device 2 is mended only c@3 is left, which is a subset of the old marks and
        // not a new finding.
        for (int d : f.devices)
            result << f.cause + '@' + QString::number(d);
        // A finding that names no device would otherwise leave no trace in the set, and a change
        // that caused it would pass unnoticed. The bare cause stands for it.
        if (f.devices.isEmpty())
            result << f.cause;
    }
    return result;
}

// The tail the summary ends with when nothing was found. The rows on unchecked files put their own
// counts in front of it, so only the part they test is spelled out there.
const QString kNoFindings = QStringLiteral("0 Fehler, 0 Warnungen, 0 Hinweise.");

// The Fehler and Warnungen, each as often as the devices it names.
int problemWeight(const QList<SiteFinding> &findings)
{
    // Level does not enter the weight beyond leaving notes out. A Fehler that merely turns into a
    // Warnung on the same devices weighs the same as before and does not count as progress.
    int weight = 0;
    for (const SiteFinding &f : findings) {
        // A finding without devices still weighs 1, so that removing it counts. The cast is needed
        // because std::max wants both arguments of one type and the list's size need not be an
        // int.
        if (f.level != Level::Note)
            weight += std::max(1, int(f.devices.size()));
    }
    return weight;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and, before a slot, the one
// with the same name and the suffix _data, which fills its table; the names are therefore part of
// how the tests are found. No slot leaves state for the next: each row carries its whole system
// and each test checks it afresh, so a row can be run alone.
class TestSiteCheck : public QObject
{
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void findingsNameDevicesAndArrows_data();
    void findingsNameDevicesAndArrows();
    void firstChange_data();
    void firstChange();
    // Borrows the table of findings(), so a row added there is also tested for the changes it
    // offers. Only the column "devices" is fetched by this test; the other two are filled and
    // ignored.
    void everyOfferedChangeMends_data() { findings_data(); }
    void everyOfferedChangeMends();
    void adviceFollowedToTheEnd_data();
    void adviceFollowedToTheEnd();
    void links_data();
    void links();
    // This slot and inputNotes() have no _data partner and run once each, with their systems
    // written in the body.
    void ruleTable();
    void inputNotes();
    void deviceNames_data();
    void deviceNames();
    void summaryCountsUncheckedFiles_data();
    void summaryCountsUncheckedFiles();
};

// Rows by the rule they are about (the number of the rule table), each with systems that are
// legal and must stay clean.
void TestSiteCheck::findings_data()
{
    // A row must stream its values in the order of these columns and with exactly these types,
    // which is why an expected empty result is written as QStringList{}. The full sentences are
    // expected, in order, so a change to any wording of the check shows up here.
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("summary");

    // Sharing one own address is legal for exactly two devices, since each then hears just one
    // other device on it. The device itself does not count as its own sender. A third device on
    // the address turns this into the Fehler of rule 4 further down.
    QTest::newRow("help: two devices, one address for A, B and C")
        << QList<SiteDevice>{device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // Each link matches twice: g1 sends to 3, which is g2's own address, and g2 receives from 2,
    // which is g1's. The open ends, address 1 before g1 and address 5 behind g3, are only notes,
    // with the target's note ahead of the source's. g1 asks for a Rückmeldung and is content
    // although g2 sends on to 4 and not back to 2.
    QTest::newRow("help: chain of three")
        << QList<SiteDevice>{device("g1.rt1", {.receiveFrom = 1, .own = 2, .target = 3}),
                             device("g2.rt1", {.receiveFrom = 2,
                                               .own = 3,
                                               .target = 4,
                                               .flags = kSends | kAck | kCyclic}),
                             device("g3.rt1", {.receiveFrom = 3,
                                               .own = 4,
                                               .target = 5,
                                               .flags = kSends | kAck | kCyclic})}
        << QStringList{"Hinweis: g3.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der Auswahl "
                       "hat; der Sender ist vielleicht nicht dabei."}
        << "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    // A device in broadcast mode sends even with flags 0. The three receivers may share own
    // address 2, because the one device set to receive from 2 is the broadcast sender, which
    // receives nothing. Their target 0 brings no note, since they do not send. The times 15 and 20
    // against an interval of 5 s test the limit of three intervals and a value above it.
    QTest::newRow("help: broadcast sender, supervising listeners")
        << QList<SiteDevice>{device("s.rt1", {.receiveFrom = 2,
                                              .own = 1,
                                              .target = 2,
                                              .flags = 0,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast}),
                             device("r1.rt1", {.receiveFrom = 1,
                                               .own = 2,
                                               .target = 0,
                                               .flags = kCyclic,
                                               .interval = 5,
                                               .timeoutFromA = 15}),
                             device("r2.rt1", {.receiveFrom = 1,
                                               .own = 2,
                                               .target = 0,
                                               .flags = kCyclic,
                                               .interval = 5,
                                               .timeoutFromA = 15}),
                             device("r3.rt1", {.receiveFrom = 1,
                                               .own = 2,
                                               .target = 0,
                                               .flags = kCyclic,
                                               .interval = 5,
                                               .timeoutFromA = 20})}
        << QStringList{} << "4 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // The listener may stay silent because the sender sets kSends without kAck. With kAck added it
    // would be the case of rule 12.
    QTest::newRow("help: one-way pair, sender and pure listener")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends}),
                             device("l.rt1", {.receiveFrom = 1, .own = 1, .target = 1, .flags = 0})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // The two systems use the address sets {1} and {5, 6}, which do not meet, so nothing links
    // them. The receivers leave interval and time at their defaults, and these satisfy the rule of
    // three intervals too.
    QTest::newRow("help: a pair and a broadcast system in one site")
        << QList<SiteDevice>{device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("s.rt1", {.receiveFrom = 0,
                                              .own = 5,
                                              .target = 6,
                                              .flags = 0,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast}),
                             device("r1.rt1",
                                    {.receiveFrom = 5, .own = 6, .target = 0, .flags = kCyclic}),
                             device("r2.rt1",
                                    {.receiveFrom = 5, .own = 6, .target = 0, .flags = kCyclic})}
        << QStringList{} << "5 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // The times would fit, 16 s against three intervals of 15 s, so only the sender's flags are at
    // fault. In normal mode flags 0 means the device never sends by itself, and the receiver's 16
    // s run out.
    QTest::newRow("1: source does not send")
        << supervised(5, 16, 0)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 sendet nicht selbst: r.rt1 geht nach 16 s in den Fehlerzustand. "
                       "Abhilfe: bei s.rt1 \"selbst senden\" einschalten."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Differs from the row before in the mode alone: in broadcast mode the sender reports whatever
    // its "selbst senden" says.
    QTest::newRow("1: broadcast source, bit 0 off")
        << supervised(5, 16, 0, kBroadcast) << QStringList{}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // kCyclic has no effect on a device that receives nothing, so the silent source is no Fehler
    // here. Nor does rule 8 apply, because s.rt1 sends nothing that r.rt1 could miss.
    QTest::newRow("1: receiver in broadcast mode supervises nothing")
        << QList<SiteDevice>{device("s.rt1", {.receiveFrom = 2, .own = 1, .target = 2, .flags = 0}),
                             device("r.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kCyclic,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // The proposed interval comes from the receiver's time: 16 / 3 is 5 in whole seconds, and
    // three times 5 s stays within 16 s. No change to the receiver's time is offered, as no time
    // is long enough for reports that do not come.
    QTest::newRow("2: interval 0")
        << supervised(0, 16)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 hat kein automatisches Meldeintervall (0 s) und sendet nur bei einer "
                       "Zustandsänderung: r.rt1 geht nach 16 s in den Fehlerzustand. Abhilfe: bei "
                       "s.rt1 \"autom. Meldeintervall B\" auf 5 s stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // With 2 s the same division gives 0, which would be no interval at all. The shortest interval
    // is 1 s and needs a time of 3 s, so two settings on two devices must change and no single
    // change can be offered.
    QTest::newRow("2: interval 0, time below 3 s")
        << supervised(0, 2)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 hat kein automatisches Meldeintervall (0 s) und sendet nur bei einer "
                       "Zustandsänderung: r.rt1 geht nach 2 s in den Fehlerzustand. Keine einzelne "
                       "Änderung behebt das: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht von "
                       "A\" auf mindestens 3 s und bei s.rt1 \"autom. Meldeintervall B\" auf 1 s "
                       "stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Equality is already a Fehler: the time must be greater than the interval. Both ends can be
    // moved, the time up to 3 x 5 = 15 s or the interval down to 5 / 3 = 1 s, and the time is
    // offered first.
    QTest::newRow("2: timeout = interval")
        << supervised(5, 5)
        << QStringList{"Fehler: r.rt1 geht nach 5 s ohne Nachricht von s.rt1 in den Fehlerzustand, "
                       "s.rt1 meldet sich aber nur alle 5 s: die Zeit muss größer sein als das "
                       "Meldeintervall. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht "
                       "von A\" auf 15 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" auf 1 "
                       "s stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Three times 30000 s is 90000 s, beyond the 65535 s the field can hold, so the offer to raise
    // the time drops out and the text says why. The interval is left: 100 / 3 gives 33 s, and 3 x
    // 33 = 99 s fits in 100 s.
    QTest::newRow("2: interval too long for 3 x")
        << supervised(30000, 100)
        << QStringList{"Fehler: r.rt1 geht nach 100 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich aber nur alle 30000 s: die Zeit muss "
                       "größer sein als das Meldeintervall. Das 3-fache Meldeintervall (90000 s) "
                       "ist mehr, als das Feld fassen kann (höchstens 65535 s): das Meldeintervall "
                       "muss kürzer werden. Abhilfe: bei s.rt1 \"autom. Meldeintervall B\" auf 33 "
                       "s stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // One second above the interval is the border between Fehler and Warnung. The interval offered
    // is 6 / 3 = 2 s.
    QTest::newRow("3: timeout = interval + 1")
        << supervised(5, 6)
        << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens der "
                       "3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht von "
                       "A\" auf 15 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" auf 2 s "
                       "stellen."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // The last value that still warns. 299 / 3 is rounded down to 99 s, since 100 s would ask for
    // 300 s again.
    QTest::newRow("3: timeout = 3 x interval - 1")
        << supervised(100, 299)
        << QStringList{"Warnung: r.rt1 geht nach 299 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 100 s: empfohlen ist mindestens der "
                       "3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht von "
                       "A\" auf 300 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" auf 99 s "
                       "stellen."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Exactly three intervals is enough, so the comparison must not be made strict.
    QTest::newRow("3: timeout = 3 x interval")
        << supervised(100, 300) << QStringList{}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // The receiver already has the largest time the field holds, yet three intervals would need
    // 90000 s. It stays a Warnung because 65535 s is longer than one interval of 30000 s. The way
    // out divides evenly: 65535 / 3 = 21845 s.
    QTest::newRow("3: the field's maximum below 3 x interval")
        << supervised(30000, 65535)
        << QStringList{"Warnung: r.rt1 geht nach 65535 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 30000 s: empfohlen ist mindestens "
                       "der 3-fache Wert. Das 3-fache Meldeintervall (90000 s) ist mehr, als das "
                       "Feld fassen kann (höchstens 65535 s): das Meldeintervall muss kürzer "
                       "werden. Abhilfe: bei s.rt1 \"autom. Meldeintervall B\" auf 21845 s "
                       "stellen."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Each device hears the three others at once, and that is told as one Fehler for the address,
    // not one per device or per pair. The free address in the advice is, in this and the following
    // rows, the lowest number above 0 that the system does not use.
    QTest::newRow("4: two parallel pairs on one address")
        << QList<SiteDevice>{device("a1.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b1.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("a2.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b2.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{"Fehler: Die eigene Adresse 1 haben 4 Geräte (a1.rt1, b1.rt1, a2.rt1 und "
                       "b2.rt1): jedes von ihnen empfängt von Adresse 1 und folgt damit allen "
                       "anderen zugleich. Keine einzelne Änderung behebt das: eine Adresse darf "
                       "nur ein Gerät haben, dem andere folgen; bei den übrigen \"eigene Adresse\" "
                       "ändern und bei den Geräten, die ihnen folgen sollen, \"Empfang von "
                       "Adresse\" (frei ist z. B. Adresse 2)."}
        << "4 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // The smallest case beyond a legal pair. Moving c.rt1 to another own address alone would not
    // help: it would still receive from 1, where a.rt1 and b.rt1 both send. That is why the text
    // asks for several changes.
    QTest::newRow("4: a third device on a pair's address")
        << QList<SiteDevice>{device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("c.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{"Fehler: Die eigene Adresse 1 haben 3 Geräte (a.rt1, b.rt1 und c.rt1): "
                       "jedes von ihnen empfängt von Adresse 1 und folgt damit allen anderen "
                       "zugleich. Keine einzelne Änderung behebt das: eine Adresse darf nur ein "
                       "Gerät haben, dem andere folgen; bei den übrigen \"eigene Adresse\" ändern "
                       "und bei den Geräten, die ihnen folgen sollen, \"Empfang von Adresse\" "
                       "(frei ist z. B. Adresse 2)."}
        << "3 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Here the devices in conflict are not the ones that suffer: s1 and s2 receive nothing, while
    // r1 and r2 follow both. The sentence therefore names the senders and the followers apart.
    // Addresses 1 and 2 are taken, so 3 is proposed.
    QTest::newRow("4: two broadcast senders with one own address")
        << QList<SiteDevice>{device("s1.rt1", {.receiveFrom = 0,
                                               .own = 1,
                                               .target = 2,
                                               .flags = 0,
                                               .interval = 5,
                                               .timeoutFromA = 16,
                                               .mode = kBroadcast}),
                             device("s2.rt1", {.receiveFrom = 0,
                                               .own = 1,
                                               .target = 2,
                                               .flags = 0,
                                               .interval = 5,
                                               .timeoutFromA = 16,
                                               .mode = kBroadcast}),
                             device("r1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 0, .flags = kCyclic}),
                             device("r2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 0, .flags = kCyclic})}
        << QStringList{"Fehler: Die eigene Adresse 1 haben 2 Geräte (s1.rt1 und s2.rt1): r1.rt1 "
                       "und r2.rt1 empfangen von Adresse 1 und folgen damit s1.rt1 und s2.rt1 "
                       "zugleich. Keine einzelne Änderung behebt das: eine Adresse darf nur ein "
                       "Gerät haben, dem andere folgen; bei den übrigen \"eigene Adresse\" ändern "
                       "und bei den Geräten, die ihnen folgen sollen, \"Empfang von Adresse\" "
                       "(frei ist z. B. Adresse 3)."}
        << "4 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // s.rt1 listens to address 2 and both receivers answer from it, so the double address is the
    // cause reported. Rules 6 and 7 would fit the same three devices but stay silent, so the
    // installer reads of one cause once.
    QTest::newRow("4: two answering receivers send back on one address")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kSends}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kSends})}
        << QStringList{"Fehler: Die eigene Adresse 2 haben 2 Geräte (e1.rt1 und e2.rt1): s.rt1 "
                       "empfängt von Adresse 2 und folgt damit e1.rt1 und e2.rt1 zugleich. Keine "
                       "einzelne Änderung behebt das: eine Adresse darf nur ein Gerät haben, dem "
                       "andere folgen; bei den übrigen \"eigene Adresse\" ändern und bei den "
                       "Geräten, die ihnen folgen sollen, \"Empfang von Adresse\" (frei ist z. B. "
                       "Adresse 3)."}
        << "3 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // The legal counterpart of the four devices on one address: the same wiring with address 2 for
    // the second pair.
    QTest::newRow("4, 5: two parallel pairs, own addresses")
        << QList<SiteDevice>{device("a1.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b1.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("a2.rt1", {.receiveFrom = 2, .own = 2, .target = 2}),
                             device("b2.rt1", {.receiveFrom = 2, .own = 2, .target = 2})}
        << QStringList{} << "4 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // Three devices have own address 1, yet nobody follows two of them. s.rt1 sends to 5, so p and
    // q hear only each other, and l hears only s. Without a real double reception it is a Warnung
    // about shared addresses and not the Fehler of rule 4.
    QTest::newRow("5: a broadcast sender on a pair member's own address")
        << QList<SiteDevice>{device("p.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("q.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("s.rt1", {.receiveFrom = 0,
                                              .own = 1,
                                              .target = 5,
                                              .flags = 0,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast}),
                             device("l.rt1",
                                    {.receiveFrom = 1, .own = 5, .target = 0, .flags = kCyclic})}
        << QStringList{"Warnung: Die eigene Adresse 1 haben Geräte verschiedener Systeme (p.rt1, "
                       "q.rt1 und s.rt1): parallele Systeme dürfen eine Adresse nicht teilen. "
                       "Keine einzelne Änderung behebt das: jedes System braucht seine eigene "
                       "Adresse; bei den Geräten eines von ihnen \"eigene Adresse\", "
                       "\"Ziel-Adresse\" und \"Empfang von Adresse\" umstellen, wo sie 1 sind "
                       "(frei ist z. B. Adresse 2)."}
        << "4 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // The shared address is the receivers' one. r1 follows 1 and r2 follows 3, so each keeps to
    // its own sender, although both senders send to 2. This is told once as two systems on one
    // address; the receivers' ignoring of the other sender brings no Fehler of rule 9 on top.
    QTest::newRow("5: two broadcast systems on one group address")
        << QList<SiteDevice>{device("s1.rt1", {.receiveFrom = 0,
                                               .own = 1,
                                               .target = 2,
                                               .flags = 0,
                                               .interval = 5,
                                               .timeoutFromA = 16,
                                               .mode = kBroadcast}),
                             device("r1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 0, .flags = kCyclic}),
                             device("s2.rt1", {.receiveFrom = 0,
                                               .own = 3,
                                               .target = 2,
                                               .flags = 0,
                                               .interval = 5,
                                               .timeoutFromA = 16,
                                               .mode = kBroadcast}),
                             device("r2.rt1",
                                    {.receiveFrom = 3, .own = 2, .target = 0, .flags = kCyclic})}
        << QStringList{"Warnung: Die eigene Adresse 2 haben Geräte verschiedener Systeme (r1.rt1 "
                       "und r2.rt1): parallele Systeme dürfen eine Adresse nicht teilen. Keine "
                       "einzelne Änderung behebt das: jedes System braucht seine eigene Adresse; "
                       "bei den Geräten eines von ihnen \"eigene Adresse\", \"Ziel-Adresse\" und "
                       "\"Empfang von Adresse\" umstellen, wo sie 2 sind (frei ist z. B. Adresse "
                       "4)."}
        << "4 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Set apart from the similar row of rule 4 by s.rt1 receiving from 9: it does not listen to
    // address 2, so the shared own address misleads nobody, but both receivers send and their
    // answers collide. The notes come by rule, targets 5 and 6 before source 9.
    QTest::newRow("6: two receivers answer")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 9, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 5, .flags = kSends}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 6, .flags = kSends})}
        << QStringList{"Fehler: s.rt1 sendet im Normalbetrieb an Adresse 2, und 2 Geräte antworten "
                       "darauf (e1.rt1 und e2.rt1): ihre Antworten überlagern sich. Abhilfe: s.rt1 "
                       "auf \"Broadcastbetrieb\" stellen.",
                       "Hinweis: e1.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: e2.rt1 sendet an Adresse 6, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: s.rt1 empfängt von Adresse 9, die kein anderes Gerät der Auswahl "
                       "hat; der Sender ist vielleicht nicht dabei."}
        << "3 Geräte geprüft: 1 Fehler, 0 Warnungen, 3 Hinweise.";
    // Both receivers only listen, so nothing comes back that the sender would lose in broadcast
    // mode. The change of mode is therefore a complete remedy.
    QTest::newRow("7: normal mode, two listeners")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"Warnung: s.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(e1.rt1 und e2.rt1): das Handshakeprotokoll des Normalbetriebs gilt einem "
                       "Empfänger, für mehrere ist der \"Broadcastbetrieb\" da. Abhilfe: s.rt1 auf "
                       "\"Broadcastbetrieb\" stellen."}
        << "3 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Differs from the row before in that e1 sends back to address 1. In broadcast mode s.rt1
    // would receive nothing, and e1's message to it would then be the Fehler of rule 8. The change
    // of mode alone would trade one finding for another, so it is only described and not offered.
    QTest::newRow("7: one receiver sends back")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kSends}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"Warnung: s.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(e1.rt1 und e2.rt1): das Handshakeprotokoll des Normalbetriebs gilt einem "
                       "Empfänger, für mehrere ist der \"Broadcastbetrieb\" da. Keine einzelne "
                       "Änderung behebt das: soll s.rt1 mehrere Empfänger schalten, s.rt1 auf "
                       "\"Broadcastbetrieb\" stellen und bei den Empfängern \"selbst senden\" "
                       "ausschalten; sonst braucht jeder Empfänger eine eigene Adresse."}
        << "3 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // All three have address 1, but only one sends, so l1 and l2 each follow a single device and
    // rule 4 does not apply. The sender is left out of the count: the text speaks of 2 devices,
    // not 3.
    QTest::newRow("7: three on one address, one of them sends")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends}),
                             device("l1.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = 0}),
                             device("l2.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = 0})}
        << QStringList{"Warnung: s.rt1 sendet im Normalbetrieb an Adresse 1, die 2 Geräte haben "
                       "(l1.rt1 und l2.rt1): das Handshakeprotokoll des Normalbetriebs gilt einem "
                       "Empfänger, für mehrere ist der \"Broadcastbetrieb\" da. Abhilfe: s.rt1 auf "
                       "\"Broadcastbetrieb\" stellen."}
        << "3 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Two settings are wrong on y.rt1. In normal mode it would still receive from 7 while x.rt1 is
    // address 1, which is the Fehler of rule 9, so changing the mode alone is not offered. No note
    // about address 7 appears, because a device in broadcast mode does not listen to it.
    QTest::newRow("8: receiver in broadcast mode")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 7,
                                              .own = 2,
                                              .target = 1,
                                              .flags = 0,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast})}
        << QStringList{"Fehler: y.rt1 ist im \"Broadcastbetrieb\" und empfängt nichts, aber x.rt1 "
                       "sendet an Adresse 2: das Schaltsignal kommt bei y.rt1 nicht an. Keine "
                       "einzelne Änderung behebt das: y.rt1 auf \"Normalbetrieb\" stellen und dort "
                       "\"Empfang von Adresse\" auf die Adresse des Senders, dem es folgen soll."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Here g2 already has the right source, address 2, so the mode is the only thing wrong and
    // changing it restores the chain of the help text. The two notes are those of the chain's open
    // ends and remain.
    QTest::newRow("8: a chain repeater in broadcast mode")
        << QList<SiteDevice>{device("g1.rt1", {.receiveFrom = 1, .own = 2, .target = 3}),
                             device("g2.rt1", {.receiveFrom = 2,
                                               .own = 3,
                                               .target = 4,
                                               .flags = kSends,
                                               .interval = 5,
                                               .timeoutFromA = 16,
                                               .mode = kBroadcast}),
                             device("g3.rt1", {.receiveFrom = 3,
                                               .own = 4,
                                               .target = 5,
                                               .flags = kSends | kAck | kCyclic})}
        << QStringList{"Fehler: g2.rt1 ist im \"Broadcastbetrieb\" und empfängt nichts, aber "
                       "g1.rt1 sendet an Adresse 3: das Schaltsignal kommt bei g2.rt1 nicht an. "
                       "Abhilfe: g2.rt1 auf \"Normalbetrieb\" stellen.",
                       "Hinweis: g3.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der Auswahl "
                       "hat; der Sender ist vielleicht nicht dabei."}
        << "3 Geräte geprüft: 1 Fehler, 0 Warnungen, 2 Hinweise.";
    // x.rt1 asks for a Rückmeldung by default and y.rt1 sends, so only the lost reception is told.
    // y receives from 1, x's own address, which makes the change of mode sufficient.
    QTest::newRow("8: answering receiver in broadcast mode")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("y.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kSends,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast})}
        << QStringList{"Fehler: y.rt1 ist im \"Broadcastbetrieb\" und empfängt nichts, aber x.rt1 "
                       "sendet an Adresse 2: das Schaltsignal kommt bei y.rt1 nicht an. Abhilfe: "
                       "y.rt1 auf \"Normalbetrieb\" stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Nobody has address 7, so y.rt1 loses nothing when it is set to 1, and the change can be
    // offered. It would also remove the note, which stems from the same setting.
    QTest::newRow("9: receiver listens to another address")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 7, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"Fehler: x.rt1 sendet an y.rt1 (Adresse 2), aber y.rt1 empfängt von Adresse "
                       "7, nicht von x.rt1 (Adresse 1): y.rt1 ignoriert das Schaltsignal von "
                       "x.rt1. Abhilfe: bei y.rt1 \"Empfang von Adresse\" auf 1 stellen.",
                       "Hinweis: y.rt1 empfängt von Adresse 7, die kein anderes Gerät der Auswahl "
                       "hat; der Sender ist vielleicht nicht dabei."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 1 Hinweis.";
    // y.rt1 already follows x1 on address 1. Setting it to 2 would mend x2 and cut off x1, so no
    // change is offered and the text says what x2 needs. The two senders share one note about
    // address 9.
    QTest::newRow("9: a second sender to one receiver")
        << QList<SiteDevice>{device("x1.rt1",
                                    {.receiveFrom = 9, .own = 1, .target = 5, .flags = kSends}),
                             device("x2.rt1",
                                    {.receiveFrom = 9, .own = 2, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 5, .target = 1, .flags = 0})}
        << QStringList{"Fehler: x2.rt1 sendet an y.rt1 (Adresse 5), aber y.rt1 empfängt von "
                       "Adresse 1, nicht von x2.rt1 (Adresse 2): y.rt1 ignoriert das Schaltsignal "
                       "von x2.rt1. Keine einzelne Änderung behebt das: x2.rt1 braucht einen "
                       "Empfänger mit \"Empfang von Adresse\" 2.",
                       "Hinweis: x1.rt1 und x2.rt1 empfangen von Adresse 9, die kein anderes Gerät "
                       "der Auswahl hat; der Sender ist vielleicht nicht dabei."}
        << "3 Geräte geprüft: 1 Fehler, 0 Warnungen, 1 Hinweis.";
    // Two receivers with the same mistake make one Fehler with an offer for each of them. Either
    // change alone leaves the other receiver deaf, so the finding only gets smaller; this row is
    // why everyOfferedChangeMends() accepts that as progress.
    QTest::newRow("9: receivers of a group listen to another address")
        << QList<SiteDevice>{device("z.rt1", {.receiveFrom = 0,
                                              .own = 1,
                                              .target = 2,
                                              .flags = 0,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast}),
                             device("s1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 0, .flags = kCyclic}),
                             device("s2.rt1",
                                    {.receiveFrom = 7, .own = 2, .target = 0, .flags = kCyclic}),
                             device("s3.rt1",
                                    {.receiveFrom = 7, .own = 2, .target = 0, .flags = kCyclic})}
        << QStringList{"Fehler: z.rt1 sendet an Adresse 2, aber s2.rt1 und s3.rt1 empfangen nicht "
                       "von z.rt1 (Adresse 1): sie ignorieren das Schaltsignal von z.rt1. Abhilfe: "
                       "bei s2.rt1 \"Empfang von Adresse\" auf 1 stellen oder bei s3.rt1 \"Empfang "
                       "von Adresse\" auf 1 stellen.",
                       "Hinweis: s2.rt1 und s3.rt1 empfangen von Adresse 7, die kein anderes Gerät "
                       "der Auswahl hat; der Sender ist vielleicht nicht dabei."}
        << "4 Geräte geprüft: 1 Fehler, 0 Warnungen, 1 Hinweis.";
    // The receiver's setting is right and the source's target is wrong. Address 5 belongs to
    // nobody, so x.rt1 can be turned to 2 without losing a receiver. The 16 s in the text is y's
    // default time.
    QTest::newRow("10: supervisor's source sends elsewhere")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << QStringList{"Fehler: y.rt1 empfängt von Adresse 1 (x.rt1), aber x.rt1 sendet an Adresse "
                       "5, nicht an y.rt1 (Adresse 2): y.rt1 geht nach 16 s ohne Nachricht von A "
                       "in den Fehlerzustand. Abhilfe: bei x.rt1 \"Ziel-Adresse\" auf 2 stellen.",
                       "Hinweis: x.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 1 Hinweis.";
    // w.rt1 watches address 1, but the pair's messages go to address 1 and not to 9. Turning p or
    // q to 9 would break the pair, so no single change is offered. That w names a source with two
    // devices is not told as rule 4, since neither of them sends to it.
    QTest::newRow("10: a watcher on a pair member")
        << QList<SiteDevice>{device("p.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("q.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("w.rt1",
                                    {.receiveFrom = 1, .own = 9, .target = 9, .flags = kCyclic})}
        << QStringList{"Fehler: w.rt1 empfängt von Adresse 1 (p.rt1 und q.rt1), aber p.rt1 und "
                       "q.rt1 senden an Adresse 1, nicht an w.rt1 (Adresse 9): w.rt1 geht nach 16 "
                       "s ohne Nachricht von A in den Fehlerzustand. Keine einzelne Änderung "
                       "behebt das: w.rt1 hört nur, was an seine Adresse 9 geht; p.rt1 und q.rt1 "
                       "brauchen dafür \"Ziel-Adresse\" 9."}
        << "3 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // The same wiring as in rule 10 without kCyclic. Nothing times out, so the text names no error
    // state and the level falls to Warnung.
    QTest::newRow("11: listener's source sends elsewhere")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"Warnung: y.rt1 empfängt von Adresse 1 (x.rt1), aber x.rt1 sendet an "
                       "Adresse 5, nicht an y.rt1 (Adresse 2). Abhilfe: bei x.rt1 \"Ziel-Adresse\" "
                       "auf 2 stellen.",
                       "Hinweis: x.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 1 Hinweis.";
    // A silent source cannot send to the wrong address. With flags 0 on x.rt1 its target 5 counts
    // for nothing, which also removes the note that nobody has address 5.
    QTest::newRow("10, 11: the source sends nothing at all")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 5, .flags = 0}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // x.rt1 has the default flags, which ask for a Rückmeldung, and y.rt1 never sends. Either side
    // can give way: y starts to send, or x stops asking, which leaves the legal one-way pair. The
    // receiver's change comes first and is the one taken by default.
    QTest::newRow("12: receiver only listens")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"Fehler: x.rt1 verlangt eine Rückmeldung von y.rt1 (\"Rückmeldung "
                       "erforderlich\"), aber y.rt1 sendet nicht selbst und agiert nur als "
                       "Zuhörer: x.rt1 geht nach 12 s ohne Antwort von C in den Fehlerzustand. "
                       "Abhilfe: bei y.rt1 \"selbst senden\" einschalten oder bei x.rt1 "
                       "\"Rückmeldung erforderlich\" ausschalten."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // kAck is set on the sender but has no effect in broadcast mode, so the silent receiver is
    // legal. The check must look at the mode before it looks at the flag.
    QTest::newRow("12: sender in broadcast mode asks for no answer")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2,
                                              .own = 1,
                                              .target = 2,
                                              .flags = kSends | kAck,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // 0 is not read as "no supervision" but as no time to wait at all. The proposal, 12 s, equals
    // the value the other rows show for a device whose time was left as built.
    QTest::newRow("13: no time for an answer from C")
        << QList<SiteDevice>{withTimeoutFromC(
                                 device("x.rt1", {.receiveFrom = 1, .own = 1, .target = 1}), 0),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{"Fehler: x.rt1 verlangt eine Rückmeldung (\"Rückmeldung erforderlich\"), "
                       "geht aber ohne Antwort von C sofort in den Fehlerzustand: \"Fehlerzustand "
                       "nach … ohne Antwort von C\" ist 0. Abhilfe: bei x.rt1 \"Fehlerzustand nach "
                       "… ohne Antwort von C\" auf 12 s stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // The answer can only follow a test message, and one is sent every 20 s, so 12 s run out in
    // between. Either the time rises to 20 s or the interval falls to 12 s; a factor of three is
    // not asked for here, unlike for the time without a message from A.
    QTest::newRow("14: time for an answer below the report interval")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 1,
                                              .own = 1,
                                              .target = 1,
                                              .flags = kSends | kAck,
                                              .interval = 20}),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{"Warnung: x.rt1 geht nach 12 s ohne Antwort von C in den Fehlerzustand, "
                       "sendet seine Testbotschaft aber nur alle 20 s: zwischen zwei "
                       "Testbotschaften kann x.rt1 in den Fehlerzustand gehen. Abhilfe: bei x.rt1 "
                       "\"Fehlerzustand nach … ohne Antwort von C\" auf 20 s stellen oder bei "
                       "x.rt1 \"autom. Meldeintervall B\" auf 12 s stellen."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Equal values are enough, so this limit differs from rule 2, where equality is a Fehler.
    QTest::newRow("14: time for an answer = report interval")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 1,
                                              .own = 1,
                                              .target = 1,
                                              .flags = kSends | kAck,
                                              .interval = 12}),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // x.rt1 sends but asks for no answer and expects no cyclic message, so it has no way to detect
    // an error that its relays could react to. Each relay gets its own Warnung. Code 0x01 has a
    // counterpart that ignores errors and can be offered as a third way; for 0x0F only the two
    // kinds of supervision are offered. Either of these would settle both warnings at once.
    QTest::newRow("15: relays react, nothing supervised")
        << QList<SiteDevice>{withRelays(
                                 device("x.rt1",
                                        {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends}),
                                 0x01, 0x0F),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends})}
        << QStringList{"Warnung: x.rt1: \"Funktion Relais 1\" steht auf \"Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> Schaltbetrieb\", aber x.rt1 überwacht keine Verbindung "
                       "(weder \"Rückmeldung erforderlich\" beim Senden noch \"zykl. Meldung "
                       "erforderlich\"): das Relais fällt nie wegen eines Fehlers ab. Abhilfe: bei "
                       "x.rt1 \"Rückmeldung erforderlich\" einschalten oder bei x.rt1 \"zykl. "
                       "Meldung erforderlich\" einschalten oder bei x.rt1 \"Funktion Relais 1\" "
                       "auf \"keine Änderung bei Fehler (Schaltbetrieb)\" stellen.",
                       "Warnung: x.rt1: \"Funktion Relais 2\" steht auf \"Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> angezogen\", aber x.rt1 überwacht keine Verbindung (weder "
                       "\"Rückmeldung erforderlich\" beim Senden noch \"zykl. Meldung "
                       "erforderlich\"): das Relais fällt nie wegen eines Fehlers ab. Abhilfe: bei "
                       "x.rt1 \"Rückmeldung erforderlich\" einschalten oder bei x.rt1 \"zykl. "
                       "Meldung erforderlich\" einschalten."}
        << "2 Geräte geprüft: 0 Fehler, 2 Warnungen, 0 Hinweise.";
    // kAck is on, but a device that does not send waits for no answer, so it supervises nothing.
    // Switching the Rückmeldung on is not offered, as it is on already. Relay 2 with 0x0C shows
    // that rule 16 covers this code as well as the 0x04 used below, and that relay 2 has its own
    // timer.
    QTest::newRow("15: a Rückmeldung only while not sending supervises nothing")
        << QList<SiteDevice>{withRelays(
                                 device("x.rt1",
                                        {.receiveFrom = 1, .own = 1, .target = 1, .flags = kAck}),
                                 0x01, 0x0C),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends})}
        << QStringList{"Warnung: x.rt1: \"Funktion Relais 1\" steht auf \"Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> Schaltbetrieb\", aber x.rt1 überwacht keine Verbindung "
                       "(weder \"Rückmeldung erforderlich\" beim Senden noch \"zykl. Meldung "
                       "erforderlich\"): das Relais fällt nie wegen eines Fehlers ab. Abhilfe: bei "
                       "x.rt1 \"zykl. Meldung erforderlich\" einschalten oder bei x.rt1 \"Funktion "
                       "Relais 1\" auf \"keine Änderung bei Fehler (Schaltbetrieb)\" stellen.",
                       "Hinweis: x.rt1: Relais 2 hat die \"Timer-Funktion\" mit \"Timer Relais 2\" "
                       "0: es zieht bei einem Schaltsignal nicht an."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 1 Hinweis.";
    // The default flags send and ask for a Rückmeldung, which is supervision enough for relay
    // functions that react to errors, with no need for kCyclic.
    QTest::newRow("15: relays react, Rückmeldung supervises")
        << QList<SiteDevice>{withRelays(device("x.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                                        0x03, 0x01),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // The on-time is left as built, which is 0 by the expected text. It is only a note, because
    // the connection itself works; hence the summary counts no Warnung.
    QTest::newRow("16: timer function without on-time")
        << QList<SiteDevice>{withRelays(device("x.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                                        0x04, 0),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{"Hinweis: x.rt1: Relais 1 hat die \"Timer-Funktion\" mit \"Timer Relais 1\" "
                       "0: es zieht bei einem Schaltsignal nicht an."}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 1 Hinweis.";
    // Any on-time other than 0 is meant to silence the note; only relay 1 has the timer function
    // here, so setting its time is enough.
    QTest::newRow("16: timer function with its on-time")
        << QList<SiteDevice>{withOnTime(
                                 withRelays(
                                     device("x.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                                     0x04, 0),
                                 50),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // A selection may be a part of the site, so a partner that is not in it is a note and not a
    // problem. The summary also tests the singular "1 Gerät".
    QTest::newRow("17, 18: one device alone")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 7, .own = 8, .target = 9})}
        << QStringList{"Hinweis: x.rt1 sendet an Adresse 9, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: x.rt1 empfängt von Adresse 7, die kein anderes Gerät der Auswahl "
                       "hat; der Sender ist vielleicht nicht dabei."}
        << "1 Gerät geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    // The own addresses 8 and 18 differ so that rules 4 and 5 stay out of it. The notes are
    // grouped by the address nobody has, which gives two notes for two devices and not four.
    QTest::newRow("17, 18: one note for all devices of an address")
        << QList<SiteDevice>{device("x1.rt1", {.receiveFrom = 7, .own = 8, .target = 9}),
                             device("x2.rt1", {.receiveFrom = 7, .own = 18, .target = 9})}
        << QStringList{"Hinweis: x1.rt1 und x2.rt1 senden an Adresse 9, die kein anderes Gerät der "
                       "Auswahl hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: x1.rt1 und x2.rt1 empfangen von Adresse 7, die kein anderes Gerät "
                       "der Auswahl hat; der Sender ist vielleicht nicht dabei."}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    // x.rt1 comes first in the input but its notes come last, so level decides before position.
    // The interval offered for r.rt1 is 1 s, although its 6 s alone would allow 2 s: q.rt1 hears
    // the same sender with 4 s, and 4 / 3 gives 1. With 2 s q would have less than three
    // intervals, so an offer must suit all supervisors of the sender.
    QTest::newRow("levels in order")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 7, .own = 8, .target = 9}),
                             device("s.rt1", {.receiveFrom = 2,
                                              .own = 1,
                                              .target = 2,
                                              .flags = kSends,
                                              .interval = 5}),
                             device("r.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kCyclic,
                                              .interval = 5,
                                              .timeoutFromA = 6}),
                             device("q.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kCyclic,
                                              .interval = 5,
                                              .timeoutFromA = 4})}
        << QStringList{"Fehler: q.rt1 geht nach 4 s ohne Nachricht von s.rt1 in den Fehlerzustand, "
                       "s.rt1 meldet sich aber nur alle 5 s: die Zeit muss größer sein als das "
                       "Meldeintervall. Abhilfe: bei q.rt1 \"Fehlerzustand nach … ohne Nachricht "
                       "von A\" auf 15 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" auf 1 "
                       "s stellen.",
                       "Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens der "
                       "3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht von "
                       "A\" auf 15 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" auf 1 s "
                       "stellen.",
                       "Warnung: s.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(r.rt1 und q.rt1): das Handshakeprotokoll des Normalbetriebs gilt einem "
                       "Empfänger, für mehrere ist der \"Broadcastbetrieb\" da. Abhilfe: s.rt1 auf "
                       "\"Broadcastbetrieb\" stellen.",
                       "Hinweis: x.rt1 sendet an Adresse 9, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: x.rt1 empfängt von Adresse 7, die kein anderes Gerät der Auswahl "
                       "hat; der Sender ist vielleicht nicht dabei."}
        << "4 Geräte geprüft: 1 Fehler, 2 Warnungen, 2 Hinweise.";
}

// Compares the whole outcome of a row in three ways: the findings as sentences, the counts in the
// summary, and the yes or no of hasProblems().
void TestSiteCheck::findings()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, expected);
    QFETCH(QString, summary);
    const QList<SiteFinding> found = checkSite(devices);
    // Exact and ordered. A finding too many fails just as one too few does, and that is what makes
    // the rows with an empty list a test for false alarms.
    QCOMPARE(lines(found), expected);
    // The summary is given the number of devices separately, as the findings do not tell how many
    // devices had none.
    QCOMPARE(siteSummary(int(devices.size()), found), summary);
    // The expected answer is read from the row's own sentences: a line that does not begin with
    // "Hinweis" is a Fehler or a Warnung. For an empty list std::any_of gives false, so clean
    // systems must report no problems, and so must systems with notes only.
    const bool problems = std::any_of(expected.begin(), expected.end(), [](const QString &l) {
        return !l.startsWith(QLatin1String("Hinweis"));
    });
    QCOMPARE(hasProblems(found), problems);
}

// The devices and arrows a finding names are those the picture marks; a broken arrow has a
// label.
void TestSiteCheck::findingsNameDevicesAndArrows_data()
{
    // The numbers in "named" and in the arrows are positions in the row's device list. Their order
    // is compared too. An arrow is written as from, to and kind.
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QList<int>>("named");
    QTest::addColumn<QList<SiteLink>>("arrows");
    QTest::addColumn<QString>("label");

    // The row's name must be the bare rule number, since the test compares it with the number of
    // the rule that fired. The receiver, 1, is named first because the sentence starts with it,
    // while the arrow still runs from the sender 0 to it.
    QTest::newRow("1") << supervised(5, 16, 0) << QList<int>{1, 0}
                       << QList<SiteLink>{{0, 1, LinkKind::Supervises}} << "sendet nicht";
    // The follower of two senders with one address, and their arrows to it.
    QTest::newRow("4")
        << QList<SiteDevice>{device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("c.rt1", {.receiveFrom = 1, .own = 1, .target = 1, .flags = 0})}
        << QList<int>{0, 1, 2}
        << QList<SiteLink>{{0, 2, LinkKind::SendsTo}, {1, 2, LinkKind::SendsTo}}
        << "Adresse 1 mehrfach";
    // The label is empty because both arrows work as connections; it is their number that is wrong
    // for normal mode. The sender comes first among the devices, then its receivers.
    QTest::newRow("7")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QList<int>{0, 1, 2}
        << QList<SiteLink>{{0, 1, LinkKind::SendsTo}, {0, 2, LinkKind::SendsTo}} << QString();
    // The arrow is drawn although nothing arrives, because it follows the sender's target. The
    // label carries the reason, and the deaf device, 1, is named before the sender.
    QTest::newRow("8")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 7,
                                              .own = 2,
                                              .target = 1,
                                              .flags = 0,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast})}
        << QList<int>{1, 0} << QList<SiteLink>{{0, 1, LinkKind::SendsTo}}
        << "Empfänger im Broadcastbetrieb";
    // The label puts the wrong address of the receiver on the arrow, so the picture shows which
    // end to change.
    QTest::newRow("9")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 7, .own = 2, .target = 1, .flags = 0})}
        << QList<int>{0, 1} << QList<SiteLink>{{0, 1, LinkKind::SendsTo}} << "empfängt von 7";
    // kCyclic makes the arrow one of supervision, drawn even though x.rt1 sends to 5 and there is
    // no sending arrow between the two.
    QTest::newRow("10")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << QList<int>{1, 0} << QList<SiteLink>{{0, 1, LinkKind::Supervises}} << "sendet an 5";
    // Same wiring as the row before with flags 0 on y.rt1, which changes the kind of the arrow to
    // Listens and keeps the label.
    QTest::newRow("11")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QList<int>{1, 0} << QList<SiteLink>{{0, 1, LinkKind::Listens}} << "sendet an 5";
    // What goes wrong is the answer from y to x, but y sends nothing and so has no arrow of its
    // own. The sending arrow from x is marked in its place.
    QTest::newRow("12")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QList<int>{0, 1} << QList<SiteLink>{{0, 1, LinkKind::SendsTo}} << "ohne Rückmeldung";
}

void TestSiteCheck::findingsNameDevicesAndArrows()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QList<int>, named);
    QFETCH(QList<SiteLink>, arrows);
    QFETCH(QString, label);
    // The first finding is the row's rule.
    const QList<SiteFinding> found = checkSite(devices);
    // Must come before the calls of first(), which need a list that is not empty.
    QVERIFY(!found.isEmpty());
    // A finding's rule is a position in the table of siteRules(), not the printed number, so it is
    // looked up before it is compared with the row's name. at() throws for a position outside the
    // table.
    QCOMPARE(QLatin1String(siteRules().at(std::size_t(found.first().rule)).number),
             QLatin1String(QTest::currentDataTag()));
    // QList compares element by element, so the same devices in another order would fail.
    QCOMPARE(found.first().devices, named);
    QCOMPARE(found.first().links, arrows);
    QCOMPARE(found.first().linkLabel, label);
    // Every arrow a finding names is one the picture draws.
    const QList<SiteLink> drawn = siteLinks(devices);
    // Goes one way only: the picture may draw further arrows that no finding names.
    for (const SiteLink &link : arrows)
        QVERIFY(drawn.contains(link));
}

// The change "Vorschlag übernehmen" takes for the first Fehler or Warnung, in words, and that
// the problems are gone once it is made.
void TestSiteCheck::firstChange_data()
{
    // The rows are mostly the smallest system for a rule, named after it. Where a rule appears
    // twice, the second row is a case in which the obvious change would do harm.
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QString>("change"); // empty: no single change

    // The expected text holds the device, the setting, the old value and the new one, so it pins
    // which of several possible changes comes first and not only that one exists.
    QTest::newRow("1") << supervised(5, 16, 0) << "s.rt1: selbst senden aus → ein";
    // 16 / 3 gives 5 s, the same value the finding's sentence offers.
    QTest::newRow("2, interval 0")
        << supervised(0, 16) << "s.rt1: autom. Meldeintervall B 0 s → 5 s";
    // QString() is what the test puts in when a finding has no change to offer. Here both the time
    // and the interval would have to move.
    QTest::newRow("2, interval 0, time below 3 s") << supervised(0, 2) << QString();
    // Two changes mend this one. The receiver's time wins over the sender's interval, which could
    // matter to other receivers as well.
    QTest::newRow("2") << supervised(5, 5)
                       << "r.rt1: Fehlerzustand nach … ohne Nachricht von A 5 s → 15 s";
    // The time cannot reach 90000 s, so the second choice, the interval, moves up to first place.
    QTest::newRow("2, interval too long")
        << supervised(30000, 100) << "s.rt1: autom. Meldeintervall B 30000 s → 33 s";
    QTest::newRow("3") << supervised(5, 6)
                       << "r.rt1: Fehlerzustand nach … ohne Nachricht von A 6 s → 15 s";
    // Each of the three follows the two others, and whichever own address is changed, the changed
    // device still receives from 1 and hears both of those left.
    QTest::newRow("4")
        << QList<SiteDevice>{device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("c.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QString();
    // The answers go to 5 and 6, not to s.rt1, so it gives up nothing by ceasing to receive in
    // broadcast mode.
    QTest::newRow("6")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 9, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 5, .flags = kSends}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 6, .flags = kSends})}
        << "s.rt1: Betriebsart Normalbetrieb → Broadcastbetrieb";
    // Only Fehler and Warnungen must be gone afterwards, and they are, because neither listener
    // sends anything back to the sender.
    QTest::newRow("7")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << "s.rt1: Betriebsart Normalbetrieb → Broadcastbetrieb";
    // The notes about addresses 1 and 5 stay after the change; the test asks for no problems, not
    // for an empty list.
    QTest::newRow("8") << QList<SiteDevice>{device("g1.rt1",
                                                   {.receiveFrom = 1, .own = 2, .target = 3}),
                                            device("g2.rt1", {.receiveFrom = 2,
                                                              .own = 3,
                                                              .target = 4,
                                                              .flags = kSends,
                                                              .interval = 5,
                                                              .timeoutFromA = 16,
                                                              .mode = kBroadcast}),
                                            device("g3.rt1", {.receiveFrom = 3,
                                                              .own = 4,
                                                              .target = 5,
                                                              .flags = kSends | kAck | kCyclic})}
                       << "g2.rt1: Betriebsart Broadcastbetrieb → Normalbetrieb";
    // Address 7 belongs to nobody here, which is what allows the change. The next row gives that
    // address an owner.
    QTest::newRow("9")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 7, .own = 2, .target = 1, .flags = 0})}
        << "y.rt1: Empfang von Adresse 7 → 1";
    // y already hears z on its A: changing it would lose z.
    QTest::newRow("9, receiver hears another")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 3, .own = 2, .target = 1, .flags = 0}),
                             device("z.rt1",
                                    {.receiveFrom = 2, .own = 3, .target = 2, .flags = kSends})}
        << QString();
    // Target 5 reaches nobody, so x.rt1 may be redirected. The row after it adds a device on 5 and
    // the offer disappears.
    QTest::newRow("10")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << "x.rt1: Ziel-Adresse 5 → 2";
    // x reaches w today: changing its C would lose w.
    QTest::newRow("11, source reaches another")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 9, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0}),
                             device("w.rt1", {.receiveFrom = 1, .own = 5, .target = 1, .flags = 0})}
        << QString();
    // Of the two offers the one that keeps the supervision comes first: y.rt1 begins to answer,
    // and x.rt1 need not stop asking.
    QTest::newRow("12")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << "y.rt1: selbst senden aus → ein";
    // The partner has the default settings and answers, so the 0 on x.rt1 is the only thing to
    // change.
    QTest::newRow("13")
        << QList<SiteDevice>{withTimeoutFromC(
                                 device("x.rt1", {.receiveFrom = 1, .own = 1, .target = 1}), 0),
                             device("y.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << "x.rt1: Fehlerzustand nach … ohne Antwort von C 0 s → 12 s";
    // Raising the time to the interval of 20 s comes before shortening the interval to 12 s.
    QTest::newRow("14") << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 1,
                                                              .own = 1,
                                                              .target = 1,
                                                              .flags = kSends | kAck,
                                                              .interval = 20}),
                                             device("y.rt1",
                                                    {.receiveFrom = 1, .own = 1, .target = 1})}
                        << "x.rt1: Fehlerzustand nach … ohne Antwort von C 12 s → 20 s";
    // Relay 2 has function 0, so only one Warnung arises. Supervision is offered ahead of a relay
    // function that ignores errors, and y.rt1 sends, so the Rückmeldung switched on here will
    // come.
    QTest::newRow("15")
        << QList<SiteDevice>{withRelays(
                                 device("x.rt1",
                                        {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends}),
                                 0x01, 0),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 1, .target = 1, .flags = kSends})}
        << "x.rt1: Rückmeldung erforderlich aus → ein";
}

// Takes the first real problem as the command would, compares the change in words, then makes it
// on a copy and checks the whole system again, not just the one rule.
void TestSiteCheck::firstChange()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QString, change);
    const QList<SiteFinding> before = checkSite(devices);
    // Notes are skipped because they carry no repair. Findings are sorted by level, so the first
    // hit is a Fehler whenever there is one.
    const auto problem = std::find_if(before.begin(), before.end(),
                                      [](const SiteFinding &f) { return f.level != Level::Note; });
    // A row without a problem would prove nothing, and the iterator must not be read at the end.
    QVERIFY(problem != before.end());
    // The text is built from the devices as they were, since it quotes the old value. After the
    // change the same call could no longer show it.
    QCOMPARE(problem->fix ? siteFixText(devices, *problem->fix) : QString(), change);
    // No preferred change must also mean no list of others, and the sentence must say so openly;
    // otherwise the installer would be left with a finding and no hint.
    if (!problem->fix) {
        QVERIFY(problem->fixes.isEmpty());
        QVERIFY2(problem->text.contains("Keine einzelne Änderung behebt das: "),
                 qPrintable(problem->text));
        return;
    }
    // A copy, as the change writes into the cells and the original is what the texts refer to.
    // Only the cells of the one device named in the change are touched.
    QList<SiteDevice> fixed = devices;
    applySiteFix(fixed[problem->fix->device].cells, *problem->fix);
    const QList<SiteFinding> after = checkSite(fixed);
    // Notes may remain. On failure the sentences still found are printed, which tells more than a
    // bare false.
    QVERIFY2(!hasProblems(after), qPrintable(lines(after).join('\n')));
}

// Every change a finding offers, made alone: no finding, nor a device in one, that was not
// there, fewer Fehler and Warnungen, and that finding smaller or gone. Its text offers each.
void TestSiteCheck::everyOfferedChangeMends()
{
    // Goes through each finding of a row and each change it offers, and measures the system before
    // and after by marks() and problemWeight(). Together they demand that nothing new appears and
    // something really goes away.
    QFETCH(QList<SiteDevice>, devices);
    const QList<SiteFinding> before = checkSite(devices);
    const QSet<QString> beforeMarks = marks(before);
    int offered = 0;
    for (const SiteFinding &finding : before) {
        // The preferred change is the head of the list, so a set fix implies a list that is not
        // empty. The text and the automatic takeover would otherwise recommend different things.
        if (finding.fix)
            QCOMPARE(*finding.fix, finding.fixes.first());
        for (const SiteFix &fix : finding.fixes) {
            ++offered;
            // What can be clicked must also be readable: the sentence has to contain the wording
            // of this very change.
            QVERIFY(finding.text.contains(fixAdvice(devices, fix)));
            // A fresh copy for every offer, because each claims to help by itself. Applied one on
            // top of another, a useless one could hide behind its predecessor.
            QList<SiteDevice> changed = devices;
            applySiteFix(changed[fix.device].cells, fix);
            const QList<SiteFinding> after = checkSite(changed);
            const QSet<QString> afterMarks = marks(after);
            // Names the change and the finding it belongs to, so that a failure in this double
            // loop can be traced.
            const QString what = siteFixText(devices, fix) + " for " + finding.line();
            // QSet::contains() with a set asks for a subset, so each mark after the change must
            // have been there before. An old cause reaching one more device is a new mark and
            // fails. Notes take part as well.
            QVERIFY2(beforeMarks.contains(afterMarks), qPrintable(what));
            // The subset alone would be satisfied by a change that does nothing; the weight must
            // strictly fall. For the group of rule 9 it drops by the receiver that was mended.
            QVERIFY2(problemWeight(after) < problemWeight(before), qPrintable(what));
            // The change must help the finding that offers it and not just some other one. The
            // intersection holds this finding's marks that survive, and it must differ from all
            // its marks, so at least one has gone.
            QVERIFY2(marks({finding}) != (marks({finding}) & afterMarks), qPrintable(what));
        }
        // The same promise as in firstChange(), here for every problem of every row: either there
        // is an offer or the sentence says that no single change will do.
        if (finding.level != Level::Note && finding.fixes.isEmpty())
            QVERIFY2(finding.text.contains("Keine einzelne Änderung behebt das: "),
                     qPrintable(finding.line()));
    }
    // A row without an offer has nothing that one change mends.
    if (offered == 0)
        QVERIFY(std::none_of(before.begin(), before.end(),
                             [](const SiteFinding &f) { return f.fix.has_value(); }));
}

// Following the first offered change, again and again, as an installer would, ends where no
// single change helps: each step mends without a new finding.
void TestSiteCheck::adviceFollowedToTheEnd_data()
{
    // The steps are compared as an ordered list, so these two rows also pin which offer comes
    // first at each stage of a larger site.
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("left"); // the rules of the Fehler and Warnungen left
    QTest::addColumn<QString>("summary");

    // Eight steps, each taken from a fresh check of the changed plant, so a later line need not
    // have been offered at the start. leitstand.rt1 appears twice with different settings, which
    // shows that mending one does not settle the other. The rules left appear once per finding:
    // "4", "9", "9" are the 3 Fehler of the summary.
    QTest::newRow("factory of 34")
        << sitetest::factoryPlant()
        << QStringList{"kette3.rt1: Betriebsart Broadcastbetrieb → Normalbetrieb",
                       "lampe.rt1: Betriebsart Broadcastbetrieb → Normalbetrieb",
                       "paar4b.rt1: eigene Adresse 12 → 13",
                       "schalter.rt1: Empfang von Adresse 50 → 52",
                       "leitstand.rt1: Empfang von Adresse 29 → 31",
                       "leitstand.rt1: Fehlerzustand nach … ohne Antwort von C 0 s → 12 s",
                       "sirene7.rt1: Fehlerzustand nach … ohne Nachricht von A 10 s → 15 s",
                       "tor.rt1: Funktion Relais 1 Fehler -> abgefallen  ;  Empfang o.k. -> "
                       "Schaltbetrieb → keine Änderung bei Fehler (Schaltbetrieb)"}
        << QStringList{"4", "9", "9"} << "34 Geräte geprüft: 3 Fehler, 0 Warnungen, 4 Hinweise.";
    // The steps touch five different devices. The times follow the same factor as in the small
    // rows: 30 s for posten.rt1 is three times an interval of 10 s. One Warnung of rule 5 is left,
    // which needs several addresses changed together, and the 5 notes do not stop the run.
    QTest::newRow("mixed site of 32")
        << sitetest::mixedPlant()
        << QStringList{"melder.rt1: autom. Meldeintervall B 0 s → 5 s",
                       "strecke4.rt1: Empfang von Adresse 9 → 23",
                       "zuhoerer.rt1: selbst senden aus → ein",
                       "posten.rt1: Fehlerzustand nach … ohne Nachricht von A 12 s → 30 s",
                       "verteiler.rt1: Betriebsart Normalbetrieb → Broadcastbetrieb"}
        << QStringList{"5"} << "32 Geräte geprüft: 0 Fehler, 1 Warnung, 5 Hinweise.";
}

// Plays the installer: check, take the first offer, change the devices, check again, until no
// finding has an offer. Here the changes add up in the same list, unlike in
// everyOfferedChangeMends(), where each is tried alone.
void TestSiteCheck::adviceFollowedToTheEnd()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, left);
    QFETCH(QString, summary);
    QStringList taken;
    QList<SiteFinding> found = checkSite(devices);
    // The weight has to fall in every round, so the loop ends by itself. The limit of 100 is a
    // second barrier, well above the eight and five steps of the rows.
    for (int step = 0; step < 100; ++step) {
        // Findings without an offer are passed over, so a Fehler that no single change mends does
        // not block the ones behind it.
        const auto offer = std::find_if(found.begin(), found.end(),
                                        [](const SiteFinding &f) { return f.fix.has_value(); });
        if (offer == found.end())
            break;
        // Recorded before the change is applied, because the text quotes the value that is about
        // to be overwritten.
        taken << siteFixText(devices, *offer->fix);
        applySiteFix(devices[offer->fix->device].cells, *offer->fix);
        const QList<SiteFinding> after = checkSite(devices);
        // Checked at every step and not just at the end: a new finding that a later step happened
        // to remove would still have misled the installer in between.
        QVERIFY2(marks(found).contains(marks(after)), qPrintable(taken.last()));
        QVERIFY2(problemWeight(after) < problemWeight(found), qPrintable(taken.last()));
        // The result becomes the measure for the next round, so each step is compared with the one
        // right before it and not with the start.
        found = after;
    }
    QCOMPARE(taken, steps);
    // What is left is listed by rule number in the order of the findings, and a rule appears as
    // often as it has findings. Notes are skipped here and show only in the summary.
    QStringList rules;
    for (const SiteFinding &f : found) {
        if (f.level == Level::Note)
            continue;
        rules << QLatin1String(siteRules().at(std::size_t(f.rule)).number);
        // The end of the offers must be explained by the text: each remaining problem states that
        // one change is not enough.
        QVERIFY2(f.text.contains("Keine einzelne Änderung behebt das: "), qPrintable(f.line()));
    }
    QCOMPARE(rules, left);
    QCOMPARE(siteSummary(int(devices.size()), found), summary);
}

void TestSiteCheck::links_data()
{
    // The expected sentences are in the order of siteLinks(), so the rows pin that order along
    // with kinds and wording.
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("sentences");

    // Sending arrows come before the others. g2 supervises g1 and gets an arrow for it beside g1's
    // sending arrow, whereas g3, which only listens, adds none to the one from g2 that reaches it.
    // "mit Rückmeldung" appears for g1 alone, since g2 sets no kAck.
    QTest::newRow("chain, repeater supervises")
        << QList<SiteDevice>{device("g1.rt1", {.receiveFrom = 1, .own = 2, .target = 3}),
                             device("g2.rt1", {.receiveFrom = 2,
                                               .own = 3,
                                               .target = 4,
                                               .flags = kSends | kCyclic}),
                             device("g3.rt1",
                                    {.receiveFrom = 3, .own = 4, .target = 5, .flags = 0})}
        << QStringList{"g1.rt1 sendet an g2.rt1 (Adresse 3), mit Rückmeldung",
                       "g2.rt1 sendet an g3.rt1 (Adresse 4)",
                       "g2.rt1 überwacht die zyklischen Meldungen von g1.rt1 (Adresse 2)"};
    // kAck is set on the sender, yet neither sentence says "mit Rückmeldung", as no answer is
    // asked for in broadcast mode. The one target address gives an arrow to each device that has
    // it.
    QTest::newRow("broadcast: no Rückmeldung")
        << QList<SiteDevice>{device("s.rt1", {.receiveFrom = 2,
                                              .own = 1,
                                              .target = 2,
                                              .flags = kSends | kAck,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = 10}),
                             device("r1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 0, .flags = 0}),
                             device("r2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 0, .flags = 0})}
        << QStringList{"s.rt1 sendet an r1.rt1 (Adresse 2)", "s.rt1 sendet an r2.rt1 (Adresse 2)"};
    // With one address for both, each device is the other's sender and receiver, and no arrow
    // leads from a device to itself.
    QTest::newRow("pair, both ways")
        << QList<SiteDevice>{device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                             device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1})}
        << QStringList{"a.rt1 sendet an b.rt1 (Adresse 1), mit Rückmeldung",
                       "b.rt1 sendet an a.rt1 (Adresse 1), mit Rückmeldung"};
    // x.rt1 sends to 5, where nobody is, so it has no sending arrow, but y receives from it and
    // that link is drawn all the same. z has kCyclic and receives from 1 too, yet in broadcast
    // mode it gets no supervision arrow, only the one for what it sends to x.
    QTest::newRow("listener missed, supervisor in broadcast mode")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0}),
                             device("z.rt1", {.receiveFrom = 1,
                                              .own = 3,
                                              .target = 1,
                                              .flags = kCyclic,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = kBroadcast})}
        << QStringList{"z.rt1 sendet an x.rt1 (Adresse 1)", "y.rt1 empfängt von x.rt1 (Adresse 1)"};
}

// The sentence needs the device list besides the link, because a link holds only positions and the
// names and addresses come from the devices.
void TestSiteCheck::links()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, sentences);
    QStringList found;
    for (const SiteLink &link : siteLinks(devices))
        found << linkSentence(devices, link);
    QCOMPARE(found, sentences);
}

// Pins number, level and help sections of all eighteen rules in order. Findings refer to a rule by
// its position in this table, so moving a row would silently change which rule they cite.
void TestSiteCheck::ruleTable()
{
    // Rules 17 and 18 have no help section, which would leave a space at the end of their rows;
    // trimmed() removes it. Passing the three values to one arg() call fills them in together, so
    // a value is not searched for further place markers.
    QStringList rows;
    for (const SiteRule &rule : siteRules())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(rule.number), levelText(rule.level),
                         QLatin1String(rule.helpSections))
                    .trimmed();
    QCOMPARE(rows, (QStringList{
                       "1 Fehler 1.d, 1.f", "2 Fehler 1.f", "3 Warnung 1.f", "4 Fehler 1.a, 1.c",
                       "5 Warnung 1.c", "6 Fehler 1.e, 1.g", "7 Warnung 1.g", "8 Fehler 1.d, 1.g",
                       "9 Fehler 1.a, 1.c", "10 Fehler 1.b, 1.c, 1.f", "11 Warnung 1.b, 1.c",
                       "12 Fehler 1.d, 1.e", "13 Fehler 1.e", "14 Warnung 1.d, 1.e",
                       "15 Warnung 1.e, 1.f, 2", "16 Hinweis 2", "17 Hinweis", "18 Hinweis"}));
    // The window's tooltip for a finding.
    const QList<SiteFinding> found =
        checkSite({device("a.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                   device("b.rt1", {.receiveFrom = 1, .own = 1, .target = 1}),
                   device("c.rt1", {.receiveFrom = 1, .own = 1, .target = 1})});
    // Makes sure there is a first finding to ask, and that the three devices yield rule 4 and
    // nothing else.
    QCOMPARE(found.size(), 1);
    // The reference combines the number and the help sections from the table row above.
    QCOMPARE(ruleReference(found.first()), "Regel 4, nach der Hilfe 1.a, 1.c");
}

// A note on the input (one file named twice) is a Hinweis after the rules' findings.
void TestSiteCheck::inputNotes()
{
    // The note goes in as a second argument, made outside the check. x.rt1 has no partner for
    // either address and so causes two notes of its own, which makes this a test that the input
    // note comes even after the rules' notes. One of the other paths holds an escape character, to
    // be shown as text and not sent on as it is.
    const QList<SiteFinding> found =
        checkSite({device("x.rt1", {.receiveFrom = 7, .own = 8, .target = 9}),
                   device("s.rt1", {.receiveFrom = 2, .own = 1, .target = 2, .flags = 0}),
                   device("r.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})},
                  {repeatedFileNote(0, "x.rt1", {"./x.rt1", "/a/x\x1b.rt1"})});
    // The rules work as usual with an input note present, and the Fehler still leads although the
    // note belongs to device 0 and the Fehler does not.
    QCOMPARE(lines(found).first(),
             "Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber s.rt1 "
             "sendet nicht selbst: r.rt1 geht nach 16 s in den Fehlerzustand. Abhilfe: bei s.rt1 "
             "\"selbst senden\" einschalten.");
    // The other names as the system writes paths.
    QCOMPARE(lines(found).last(),
             QDir::toNativeSeparators("Hinweis: x.rt1 ist mehrfach angegeben (auch als ./x.rt1, "
                                      "/a/x\\x1B.rt1) und zählt als ein Gerät."));
    // The position passed to repeatedFileNote() arrives in the finding, so the device can be
    // marked like any other.
    QCOMPARE(found.last().devices, QList<int>{0});
    // No rule stands behind an input note, so the reference is empty. The rule position may not be
    // used as an index for such a finding.
    QCOMPARE(ruleReference(found.last()), QString());
}

void TestSiteCheck::deviceNames_data()
{
    // One name is expected for each path, in the same order. The last row's control characters
    // must come out as written codes: byte 0x1B as \x1B and the line break as \x0A.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");
    // The folder is dropped as long as the file names differ.
    QTest::newRow("file names") << QStringList{"/a/x.rt1", "b/y.rt1"}
                                << QStringList{"x.rt1", "y.rt1"};
    // Only the names that collide keep their path, exactly as given and relative where it was
    // relative. z.rt1 is unique and stays short.
    QTest::newRow("one name in two folders") << QStringList{"/a/x.rt1", "b/x.rt1", "c/z.rt1"}
                                             << QStringList{"/a/x.rt1", "b/x.rt1", "z.rt1"};
    // Equal paths cannot tell the entries apart, so the short name stays and a count is added from
    // the second one on.
    QTest::newRow("one file twice") << QStringList{"/a/x.rt1", "/a/x.rt1", "/a/x.rt1"}
                                    << QStringList{"x.rt1", "x.rt1 (2)", "x.rt1 (3)"};
    // A name can steer neither a terminal nor the lines of the window.
    QTest::newRow("control characters")
        << QStringList{"/a/x\x1b[2J\n.rt1", "/b/x\x1b[2J\n.rt1"}
        << QStringList{"/a/x\\x1B[2J\\x0A.rt1", "/b/x\\x1B[2J\\x0A.rt1"};
}

// Paths are only treated as text here: the files of the rows need not exist.
void TestSiteCheck::deviceNames()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);
    QCOMPARE(siteDeviceNames(paths), names);
}

// Files of the system that could not be read count in the summary, apart from the devices.
void TestSiteCheck::summaryCountsUncheckedFiles_data()
{
    // The two counts are separate, so that a file that could not be read is never added to the
    // devices that were checked.
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<QString>("summary");
    // With 0 unchecked files the clause is left out altogether and the summary reads as in the
    // other tests, which call siteSummary() without the third argument.
    QTest::newRow("none") << 3 << 0 << "3 Geräte geprüft: " + kNoFindings;
    // Tests both singulars, "1 Gerät" and "1 Datei".
    QTest::newRow("one") << 1 << 1 << "1 Gerät geprüft, 1 Datei nicht geprüft: " + kNoFindings;
    // Zero takes the plural, and a run in which nothing could be read still gives a complete
    // sentence.
    QTest::newRow("two, no device")
        << 0 << 2 << "0 Geräte geprüft, 2 Dateien nicht geprüft: " + kNoFindings;
}

void TestSiteCheck::summaryCountsUncheckedFiles()
{
    QFETCH(int, devices);
    QFETCH(int, unchecked);
    QFETCH(QString, summary);
    // The empty list stands for no findings, so that the row depends on the counts alone.
    QCOMPARE(siteSummary(devices, {}, unchecked), summary);
}

// Provides main() with a QCoreApplication, so the tests run on a machine without a display. The
// class is declared in this source file and has Q_OBJECT, so the generated tst_sitecheck.moc must
// be included after it; without that the meta-object with the slots would not be linked.
QTEST_GUILESS_MAIN(TestSiteCheck)
#include "tst_sitecheck.moc"
