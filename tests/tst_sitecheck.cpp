// The site check's rules as rows: the help text's own examples, each rule at its borders,
// the arrows in words, and the names of the devices.
#include "SiteCells.h"
#include "SiteCheck.h"

#include <QDir>
#include <QTest>

using namespace zarvik;

namespace {

using sitetest::kAck;
using sitetest::kCyclic;
using sitetest::kSends;
constexpr int kBroadcast = 10; // cell 92

SiteDevice device(const char *name, int a, int b, int c, int flags = kSends | kAck,
                  int interval = 5, int timeoutFromA = 16, int mode = 0)
{
    return {QString::fromUtf8(name), sitetest::cells(a, b, c, flags, interval, timeoutFromA, mode)};
}

SiteDevice withRelays(SiteDevice d, int relay1, int relay2)
{
    d.cells[cell::kRelay1] = std::uint8_t(relay1);
    d.cells[cell::kRelay2] = std::uint8_t(relay2);
    return d;
}

// A sender s (B 1, C 2) and a receiver r (B 2) that supervises it and sends nothing itself:
// r's time without a message from A against s's interval.
QList<SiteDevice> supervised(int interval, int timeoutFromA, int senderFlags = kSends,
                             int senderMode = 0)
{
    return {device("s.rt1", 2, 1, 2, senderFlags, interval, 16, senderMode),
            device("r.rt1", 1, 2, 1, kCyclic, 5, timeoutFromA)};
}

QStringList lines(const QList<SiteFinding> &findings)
{
    QStringList result;
    for (const SiteFinding &f : findings)
        result << f.line();
    return result;
}

const QString kNoFindings = QStringLiteral("0 Fehler, 0 Warnungen, 0 Hinweise.");

} // namespace

class TestSiteCheck : public QObject
{
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void findingsNameDevicesAndArrows_data();
    void findingsNameDevicesAndArrows();
    void fixes_data();
    void fixes();
    void links_data();
    void links();
    void ruleTable();
    void inputNotes();
    void deviceNames_data();
    void deviceNames();
    void summaryCountsUncheckedFiles_data();
    void summaryCountsUncheckedFiles();
};

void TestSiteCheck::findings_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("summary");

    const QString noteNoReceiver = "Hinweis: %1 sendet an Adresse %2, die kein anderes Gerät der "
                                   "Auswahl hat; der Empfänger ist vielleicht nicht dabei.";
    const QString noteNoSender = "Hinweis: %1 empfängt von Adresse %2, die kein anderes Gerät "
                                 "der Auswahl hat; der Sender ist vielleicht nicht dabei.";

    // The help text's own systems.
    QTest::newRow("help: two devices, one address for A, B and C")
        << QList<SiteDevice>{device("a.rt1", 1, 1, 1), device("b.rt1", 1, 1, 1)} << QStringList{}
        << "2 Geräte geprüft: " + kNoFindings;
    // "Gerät 1: 1,2,3  Gerät 2: 2,3,4  Gerät 3: 3,4,5" read as A, B, C; the repeaters
    // supervise the device before them with the start values (5 s against 16 s).
    QTest::newRow("help: chain of three")
        << QList<SiteDevice>{device("g1.rt1", 1, 2, 3),
                             device("g2.rt1", 2, 3, 4, kSends | kAck | kCyclic),
                             device("g3.rt1", 3, 4, 5, kSends | kAck | kCyclic)}
        << QStringList{noteNoReceiver.arg("g3.rt1").arg(5), noteNoSender.arg("g1.rt1").arg(1)}
        << "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    // The sender's "selbst senden" is off: the window hides it in broadcast mode.
    QTest::newRow("help: broadcast sender, supervising listeners")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, 0, 5, 16, kBroadcast),
                             device("r1.rt1", 1, 2, 0, kCyclic, 5, 15),
                             device("r2.rt1", 1, 2, 0, kCyclic, 5, 15),
                             device("r3.rt1", 1, 2, 0, kCyclic, 5, 20)}
        << QStringList{} << "4 Geräte geprüft: " + kNoFindings;
    QTest::newRow("one-way pair: sender and pure listener")
        << QList<SiteDevice>{device("s.rt1", 1, 1, 1, kSends), device("l.rt1", 1, 1, 1, 0)}
        << QStringList{} << "2 Geräte geprüft: " + kNoFindings;

    QTest::newRow("1: source does not send")
        << supervised(5, 16, 0)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 sendet nicht selbst: r.rt1 geht nach 16 s in den Fehlerzustand. "
                       "Abhilfe: bei s.rt1 \"selbst senden\" einschalten."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("1: broadcast source, bit 0 off")
        << supervised(5, 16, 0, kBroadcast) << QStringList{} << "2 Geräte geprüft: " + kNoFindings;
    QTest::newRow("1: receiver in broadcast mode supervises nothing")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, 0),
                             device("r.rt1", 1, 2, 1, kCyclic, 5, 16, kBroadcast)}
        << QStringList{} << "2 Geräte geprüft: " + kNoFindings;

    QTest::newRow("2: interval 0")
        << supervised(0, 16)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 hat kein automatisches Meldeintervall (0 s) und sendet nur bei "
                       "einer Zustandsänderung: r.rt1 geht nach 16 s in den Fehlerzustand. "
                       "Abhilfe: bei s.rt1 \"autom. Meldeintervall B\" auf höchstens 5 s stellen "
                       "(ein Drittel der Zeit von r.rt1)."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("2: interval 0, time below 3 s")
        << supervised(0, 2)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 hat kein automatisches Meldeintervall (0 s) und sendet nur bei "
                       "einer Zustandsänderung: r.rt1 geht nach 2 s in den Fehlerzustand. "
                       "Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht von A\" auf "
                       "mindestens 3 s und bei s.rt1 \"autom. Meldeintervall B\" auf 1 s stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("2: timeout = interval")
        << supervised(5, 5)
        << QStringList{"Fehler: r.rt1 geht nach 5 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich aber nur alle 5 s: die Zeit muss "
                       "größer sein als das Meldeintervall. Abhilfe: bei r.rt1 \"Fehlerzustand "
                       "nach … ohne Nachricht von A\" auf mindestens 15 s stellen (das 3-fache "
                       "Meldeintervall)."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    // Three times 30000 s does not fit into the field: the interval must be shortened.
    QTest::newRow("2: interval too long for 3 x")
        << supervised(30000, 100)
        << QStringList{"Fehler: r.rt1 geht nach 100 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich aber nur alle 30000 s: die Zeit muss "
                       "größer sein als das Meldeintervall. Das 3-fache Meldeintervall (90000 s) "
                       "ist mehr, als das Feld fassen kann (höchstens 65535 s): das "
                       "Meldeintervall muss kürzer werden. Abhilfe: bei s.rt1 \"autom. "
                       "Meldeintervall B\" auf höchstens 33 s stellen (ein Drittel der Zeit von "
                       "r.rt1)."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("3: timeout = interval + 1")
        << supervised(5, 6)
        << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens "
                       "der 3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne "
                       "Nachricht von A\" auf mindestens 15 s stellen (das 3-fache "
                       "Meldeintervall)."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    QTest::newRow("3: timeout = 3 x interval - 1")
        << supervised(100, 299)
        << QStringList{"Warnung: r.rt1 geht nach 299 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 100 s: empfohlen ist mindestens "
                       "der 3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne "
                       "Nachricht von A\" auf mindestens 300 s stellen (das 3-fache "
                       "Meldeintervall)."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    QTest::newRow("3: timeout = 3 x interval")
        << supervised(100, 300) << QStringList{} << "2 Geräte geprüft: " + kNoFindings;
    QTest::newRow("3: the field's maximum below 3 x interval")
        << supervised(30000, 65535)
        << QStringList{"Warnung: r.rt1 geht nach 65535 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 30000 s: empfohlen ist mindestens "
                       "der 3-fache Wert. Das 3-fache Meldeintervall (90000 s) ist mehr, als das "
                       "Feld fassen kann (höchstens 65535 s): das Meldeintervall muss kürzer "
                       "werden. Abhilfe: bei s.rt1 \"autom. Meldeintervall B\" auf höchstens "
                       "21845 s stellen (ein Drittel der Zeit von r.rt1)."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";

    QTest::newRow("4a: normal mode, two listeners")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, kSends), device("e1.rt1", 1, 2, 1, 0),
                             device("e2.rt1", 1, 2, 1, 0)}
        << QStringList{"Warnung: s.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(e1.rt1, e2.rt1): ihre Antworten überlagern sich. Abhilfe: für einen "
                       "Sender mit mehreren Empfängern bei s.rt1 \"Broadcastbetrieb\" wählen."}
        << "3 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    QTest::newRow("4a: one receiver sends back")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, kSends), device("e1.rt1", 1, 2, 1, kSends),
                             device("e2.rt1", 1, 2, 1, 0)}
        << QStringList{} << "3 Geräte geprüft: " + kNoFindings;
    QTest::newRow("4a: three on one address, one of them sends")
        << QList<SiteDevice>{device("s.rt1", 1, 1, 1, kSends), device("l1.rt1", 1, 1, 1, 0),
                             device("l2.rt1", 1, 1, 1, 0)}
        << QStringList{"Warnung: s.rt1 sendet im Normalbetrieb an Adresse 1, die 2 Geräte haben "
                       "(l1.rt1, l2.rt1): ihre Antworten überlagern sich. Abhilfe: für einen "
                       "Sender mit mehreren Empfängern bei s.rt1 \"Broadcastbetrieb\" wählen."}
        << "3 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    // Help line 25: parallel systems need addresses of their own. One Fehler, no Warnung.
    QTest::newRow("4b: two parallel pairs on one address")
        << QList<SiteDevice>{device("a1.rt1", 1, 1, 1), device("b1.rt1", 1, 1, 1),
                             device("a2.rt1", 1, 1, 1), device("b2.rt1", 1, 1, 1)}
        << QStringList{"Fehler: 4 Geräte haben die eigene Adresse 1 (a1.rt1, b1.rt1, a2.rt1, "
                       "b2.rt1), 4 davon senden im Normalbetrieb (a1.rt1, b1.rt1, a2.rt1, "
                       "b2.rt1): ihre Sendungen und Antworten überlagern sich. Abhilfe: sind es "
                       "getrennte Anlagen, braucht jede ihre eigene Adresse (\"eigene Adresse\", "
                       "\"Ziel-Adresse\", \"Empfang von Adresse\"); soll ein Sender mehrere "
                       "Empfänger schalten, bei ihm \"Broadcastbetrieb\" wählen."}
        << "4 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("4b: two parallel pairs, own addresses")
        << QList<SiteDevice>{device("a1.rt1", 1, 1, 1), device("b1.rt1", 1, 1, 1),
                             device("a2.rt1", 2, 2, 2), device("b2.rt1", 2, 2, 2)}
        << QStringList{} << "4 Geräte geprüft: " + kNoFindings;

    QTest::newRow("5, 6: one device alone")
        << QList<SiteDevice>{device("x.rt1", 7, 8, 9)}
        << QStringList{noteNoReceiver.arg("x.rt1").arg(9), noteNoSender.arg("x.rt1").arg(7)}
        << "1 Gerät geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    QTest::newRow("5, 6: a quiet broadcast device alone: its A is not in use")
        << QList<SiteDevice>{device("x.rt1", 7, 8, 9, 0, 5, 16, kBroadcast)}
        << QStringList{noteNoReceiver.arg("x.rt1").arg(9)}
        << "1 Gerät geprüft: 0 Fehler, 0 Warnungen, 1 Hinweis.";

    QTest::newRow("7: receiver listens to another address")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 2, kSends), device("y.rt1", 7, 2, 1, 0)}
        << QStringList{"Fehler: x.rt1 sendet an y.rt1 (Adresse 2), aber y.rt1 empfängt von "
                       "Adresse 7, nicht von x.rt1 (Adresse 1): y.rt1 ignoriert das "
                       "Schaltsignal von x.rt1. Abhilfe: bei y.rt1 \"Empfang von Adresse\" auf 1 "
                       "stellen oder bei x.rt1 die \"Ziel-Adresse\" ändern.",
                       noteNoSender.arg("y.rt1").arg(7)}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 1 Hinweis.";
    QTest::newRow("7: receiver in broadcast mode")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 2, kSends),
                             device("y.rt1", 7, 2, 1, 0, 5, 16, kBroadcast)}
        << QStringList{} << "2 Geräte geprüft: " + kNoFindings;

    QTest::newRow("8a: supervisor's source sends elsewhere")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 5, kSends), device("y.rt1", 1, 2, 1, kCyclic)}
        << QStringList{"Fehler: y.rt1 empfängt von Adresse 1 (x.rt1), aber x.rt1 sendet an "
                       "Adresse 5, nicht an y.rt1 (Adresse 2): y.rt1 geht nach 16 s ohne "
                       "Nachricht von A in den Fehlerzustand. Abhilfe: bei x.rt1 die "
                       "\"Ziel-Adresse\" auf 2 stellen oder bei y.rt1 die \"eigene Adresse\" "
                       "auf 5.",
                       noteNoReceiver.arg("x.rt1").arg(5)}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 1 Hinweis.";
    QTest::newRow("8b: listener's source sends elsewhere")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 5, kSends), device("y.rt1", 1, 2, 1, 0)}
        << QStringList{"Warnung: y.rt1 empfängt von Adresse 1 (x.rt1), aber x.rt1 sendet an "
                       "Adresse 5, nicht an y.rt1 (Adresse 2). Abhilfe: bei x.rt1 die "
                       "\"Ziel-Adresse\" auf 2 stellen oder bei y.rt1 die \"eigene Adresse\" "
                       "auf 5.",
                       noteNoReceiver.arg("x.rt1").arg(5)}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 1 Hinweis.";
    QTest::newRow("8: the source sends nothing at all")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 5, 0), device("y.rt1", 1, 2, 1, 0)}
        << QStringList{} << "2 Geräte geprüft: " + kNoFindings;

    QTest::newRow("9: receiver only listens")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 2), device("y.rt1", 1, 2, 1, 0)}
        << QStringList{"Fehler: x.rt1 verlangt eine Rückmeldung von y.rt1 (\"Rückmeldung "
                       "erforderlich\"), aber y.rt1 sendet nicht selbst und agiert nur als "
                       "Zuhörer: x.rt1 geht nach 12 s ohne Antwort von C in den Fehlerzustand. "
                       "Abhilfe: bei x.rt1 \"Rückmeldung erforderlich\" ausschalten oder bei "
                       "y.rt1 \"selbst senden\" einschalten."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("9: receiver in broadcast mode")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 2),
                             device("y.rt1", 1, 2, 1, kSends, 5, 16, kBroadcast)}
        << QStringList{"Fehler: x.rt1 verlangt eine Rückmeldung von y.rt1 (\"Rückmeldung "
                       "erforderlich\"), aber y.rt1 ist im \"Broadcastbetrieb\" und antwortet "
                       "nicht: x.rt1 geht nach 12 s ohne Antwort von C in den Fehlerzustand. "
                       "Abhilfe: bei x.rt1 \"Rückmeldung erforderlich\" ausschalten oder y.rt1 "
                       "auf \"Normalbetrieb\" mit \"selbst senden\" stellen."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("9: sender in broadcast mode asks for no answer")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 2, kSends | kAck, 5, 16, kBroadcast),
                             device("y.rt1", 1, 2, 1, 0)}
        << QStringList{} << "2 Geräte geprüft: " + kNoFindings;

    const QString relayNote =
        "Hinweis: x.rt1: \"Funktion Relais %1\" steht auf \"%2\", aber x.rt1 überwacht keine "
        "Verbindung (weder \"Rückmeldung erforderlich\" beim Senden noch \"zykl. Meldung "
        "erforderlich\"): das Relais fällt nie wegen eines Fehlers ab. Abhilfe: eine der beiden "
        "Überwachungen einschalten oder \"keine Änderung bei Fehler (Schaltbetrieb)\" wählen.";
    QTest::newRow("10: relays react, nothing supervised")
        << QList<SiteDevice>{withRelays(device("x.rt1", 1, 1, 1, kSends), 0x01, 0x0F),
                             device("y.rt1", 1, 1, 1, kSends)}
        << QStringList{relayNote.arg(1).arg("Fehler -> abgefallen  ;  Empfang o.k. -> "
                                            "Schaltbetrieb"),
                       relayNote.arg(2).arg("Fehler -> abgefallen  ;  Empfang o.k. -> "
                                            "angezogen")}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    QTest::newRow("10: a Rückmeldung only while not sending supervises nothing")
        << QList<SiteDevice>{withRelays(device("x.rt1", 1, 1, 1, kAck), 0x01, 0x0C),
                             device("y.rt1", 1, 1, 1, kSends)}
        << QStringList{relayNote.arg(1).arg("Fehler -> abgefallen  ;  Empfang o.k. -> "
                                            "Schaltbetrieb")}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 1 Hinweis.";
    QTest::newRow("10: relays react, Rückmeldung supervises")
        << QList<SiteDevice>{withRelays(device("x.rt1", 1, 1, 1), 0x03, 0x01),
                             device("y.rt1", 1, 1, 1)}
        << QStringList{} << "2 Geräte geprüft: " + kNoFindings;

    // Fehler before Warnung before Hinweis, whatever the order of the devices.
    QTest::newRow("levels in order")
        << QList<SiteDevice>{device("x.rt1", 7, 8, 9), device("s.rt1", 2, 1, 2, kSends, 5),
                             device("r.rt1", 1, 2, 1, kCyclic, 5, 6),
                             device("q.rt1", 1, 2, 1, kCyclic, 5, 4)}
        << QStringList{"Fehler: q.rt1 geht nach 4 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich aber nur alle 5 s: die Zeit muss "
                       "größer sein als das Meldeintervall. Abhilfe: bei q.rt1 \"Fehlerzustand "
                       "nach … ohne Nachricht von A\" auf mindestens 15 s stellen (das 3-fache "
                       "Meldeintervall).",
                       "Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens "
                       "der 3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne "
                       "Nachricht von A\" auf mindestens 15 s stellen (das 3-fache "
                       "Meldeintervall).",
                       "Warnung: s.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(r.rt1, q.rt1): ihre Antworten überlagern sich. Abhilfe: für einen "
                       "Sender mit mehreren Empfängern bei s.rt1 \"Broadcastbetrieb\" wählen.",
                       noteNoReceiver.arg("x.rt1").arg(9), noteNoSender.arg("x.rt1").arg(7)}
        << "4 Geräte geprüft: 1 Fehler, 2 Warnungen, 2 Hinweise.";
}

void TestSiteCheck::findings()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, expected);
    QFETCH(QString, summary);
    const QList<SiteFinding> found = checkSite(devices);
    QCOMPARE(lines(found), expected);
    QCOMPARE(siteSummary(int(devices.size()), found), summary);
    const bool problems = std::any_of(expected.begin(), expected.end(), [](const QString &l) {
        return !l.startsWith(QLatin1String("Hinweis"));
    });
    QCOMPARE(hasProblems(found), problems);
}

// The devices and arrows a finding names are those the picture marks; a broken arrow has a
// label.
void TestSiteCheck::findingsNameDevicesAndArrows_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QList<int>>("named");
    QTest::addColumn<QList<SiteLink>>("arrows");
    QTest::addColumn<QString>("label");

    QTest::newRow("1") << supervised(5, 16, 0) << QList<int>{1, 0}
                       << QList<SiteLink>{{0, 1, LinkKind::Supervises}} << QString();
    QTest::newRow("4a") << QList<SiteDevice>{device("s.rt1", 2, 1, 2, kSends),
                                             device("e1.rt1", 1, 2, 1, 0),
                                             device("e2.rt1", 1, 2, 1, 0)}
                        << QList<int>{0, 1, 2}
                        << QList<SiteLink>{{0, 1, LinkKind::SendsTo}, {0, 2, LinkKind::SendsTo}}
                        << QString();
    QTest::newRow("4b") << QList<SiteDevice>{device("a.rt1", 1, 1, 1), device("b.rt1", 1, 1, 1),
                                             device("c.rt1", 1, 1, 1, 0)}
                        << QList<int>{0, 1, 2}
                        << QList<SiteLink>{{0, 1, LinkKind::SendsTo},
                                           {0, 2, LinkKind::SendsTo},
                                           {1, 0, LinkKind::SendsTo},
                                           {1, 2, LinkKind::SendsTo}}
                        << QString();
    QTest::newRow("7") << QList<SiteDevice>{device("x.rt1", 2, 1, 2, kSends),
                                            device("y.rt1", 7, 2, 1, 0)}
                       << QList<int>{0, 1} << QList<SiteLink>{{0, 1, LinkKind::SendsTo}}
                       << "empfängt von 7";
    QTest::newRow("8a") << QList<SiteDevice>{device("x.rt1", 2, 1, 5, kSends),
                                             device("y.rt1", 1, 2, 1, kCyclic)}
                        << QList<int>{1, 0} << QList<SiteLink>{{0, 1, LinkKind::Supervises}}
                        << "sendet an 5";
    QTest::newRow("8b") << QList<SiteDevice>{device("x.rt1", 2, 1, 5, kSends),
                                             device("y.rt1", 1, 2, 1, 0)}
                        << QList<int>{1, 0} << QList<SiteLink>{{0, 1, LinkKind::Listens}}
                        << "sendet an 5";
    QTest::newRow("9") << QList<SiteDevice>{device("x.rt1", 2, 1, 2), device("y.rt1", 1, 2, 1, 0)}
                       << QList<int>{0, 1} << QList<SiteLink>{{0, 1, LinkKind::SendsTo}}
                       << "ohne Rückmeldung";
}

void TestSiteCheck::findingsNameDevicesAndArrows()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QList<int>, named);
    QFETCH(QList<SiteLink>, arrows);
    QFETCH(QString, label);
    // The first finding is the row's rule.
    const QList<SiteFinding> found = checkSite(devices);
    QVERIFY(!found.isEmpty());
    QCOMPARE(QLatin1String(siteRules().at(std::size_t(found.first().rule)).number),
             QLatin1String(QTest::currentDataTag()));
    QCOMPARE(found.first().devices, named);
    QCOMPARE(found.first().links, arrows);
    QCOMPARE(found.first().linkLabel, label);
    // Every arrow a finding names is one the picture draws.
    const QList<SiteLink> drawn = siteLinks(devices);
    for (const SiteLink &link : arrows)
        QVERIFY(drawn.contains(link));
}

// The one change a finding proposes, in words, and that the finding is gone once it is made.
void TestSiteCheck::fixes_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QString>("change"); // empty: no single change

    QTest::newRow("1") << supervised(5, 16, 0) << "s.rt1: selbst senden aus → ein";
    QTest::newRow("2, interval 0")
        << supervised(0, 16) << "s.rt1: autom. Meldeintervall B 0 s → 5 s";
    QTest::newRow("2, interval 0, time below 3 s") << supervised(0, 2) << QString();
    QTest::newRow("2") << supervised(5, 5)
                       << "r.rt1: Fehlerzustand nach … ohne Nachricht von A 5 s → 15 s";
    QTest::newRow("2, interval too long")
        << supervised(30000, 100) << "s.rt1: autom. Meldeintervall B 30000 s → 33 s";
    QTest::newRow("3") << supervised(5, 6)
                       << "r.rt1: Fehlerzustand nach … ohne Nachricht von A 6 s → 15 s";
    QTest::newRow("4a") << QList<SiteDevice>{device("s.rt1", 2, 1, 2, kSends),
                                             device("e1.rt1", 1, 2, 1, 0),
                                             device("e2.rt1", 1, 2, 1, 0)}
                        << "s.rt1: Betriebsart Normalbetrieb → Broadcastbetrieb";
    QTest::newRow("4b") << QList<SiteDevice>{device("a.rt1", 1, 1, 1), device("b.rt1", 1, 1, 1),
                                             device("c.rt1", 1, 1, 1)}
                        << QString();
    QTest::newRow("7") << QList<SiteDevice>{device("x.rt1", 2, 1, 2, kSends),
                                            device("y.rt1", 7, 2, 1, 0)}
                       << "y.rt1: Empfang von Adresse 7 → 1";
    // y already hears z on its A: changing it would lose z.
    QTest::newRow("7, receiver hears another")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 2, kSends), device("y.rt1", 3, 2, 1, 0),
                             device("z.rt1", 2, 3, 2, kSends)}
        << QString();
    QTest::newRow("8a") << QList<SiteDevice>{device("x.rt1", 2, 1, 5, kSends),
                                             device("y.rt1", 1, 2, 1, kCyclic)}
                        << "x.rt1: Ziel-Adresse 5 → 2";
    // x reaches w today: changing its C would lose w.
    QTest::newRow("8b, source reaches another")
        << QList<SiteDevice>{device("x.rt1", 9, 1, 5, kSends), device("y.rt1", 1, 2, 1, 0),
                             device("w.rt1", 1, 5, 1, 0)}
        << QString();
    QTest::newRow("9") << QList<SiteDevice>{device("x.rt1", 2, 1, 2), device("y.rt1", 1, 2, 1, 0)}
                       << "x.rt1: Rückmeldung erforderlich ein → aus";
}

void TestSiteCheck::fixes()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QString, change);
    const QList<SiteFinding> before = checkSite(devices);
    const auto problem = std::find_if(before.begin(), before.end(),
                                      [](const SiteFinding &f) { return f.level != Level::Note; });
    QVERIFY(problem != before.end());
    QCOMPARE(problem->fix ? siteFixText(devices, *problem->fix) : QString(), change);
    if (!problem->fix)
        return;
    QList<SiteDevice> fixed = devices;
    applySiteFix(fixed[problem->fix->device].cells, *problem->fix);
    const QList<SiteFinding> after = checkSite(fixed);
    QVERIFY2(!hasProblems(after), qPrintable(lines(after).join('\n')));
}

void TestSiteCheck::links_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("sentences");

    QTest::newRow("chain, repeater supervises")
        << QList<SiteDevice>{device("g1.rt1", 1, 2, 3), device("g2.rt1", 2, 3, 4, kSends | kCyclic),
                             device("g3.rt1", 3, 4, 5, 0)}
        << QStringList{"g1.rt1 sendet an g2.rt1 (Adresse 3), mit Rückmeldung",
                       "g2.rt1 sendet an g3.rt1 (Adresse 4)",
                       "g2.rt1 überwacht die zyklischen Meldungen von g1.rt1 (Adresse 2)"};
    QTest::newRow("broadcast: no Rückmeldung")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, kSends | kAck, 5, 16, 10),
                             device("r1.rt1", 1, 2, 0, 0), device("r2.rt1", 1, 2, 0, 0)}
        << QStringList{"s.rt1 sendet an r1.rt1 (Adresse 2)", "s.rt1 sendet an r2.rt1 (Adresse 2)"};
    QTest::newRow("pair, both ways")
        << QList<SiteDevice>{device("a.rt1", 1, 1, 1), device("b.rt1", 1, 1, 1)}
        << QStringList{"a.rt1 sendet an b.rt1 (Adresse 1), mit Rückmeldung",
                       "b.rt1 sendet an a.rt1 (Adresse 1), mit Rückmeldung"};
    QTest::newRow("listener missed, supervisor in broadcast mode")
        << QList<SiteDevice>{device("x.rt1", 2, 1, 5, kSends), device("y.rt1", 1, 2, 1, 0),
                             device("z.rt1", 1, 3, 1, kCyclic, 5, 16, kBroadcast)}
        << QStringList{"z.rt1 sendet an x.rt1 (Adresse 1)", "y.rt1 empfängt von x.rt1 (Adresse 1)"};
}

void TestSiteCheck::links()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, sentences);
    QStringList found;
    for (const SiteLink &link : siteLinks(devices))
        found << linkSentence(devices, link);
    QCOMPARE(found, sentences);
}

void TestSiteCheck::ruleTable()
{
    QStringList rows;
    for (const SiteRule &rule : siteRules())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(QLatin1String(rule.number), levelText(rule.level),
                         QLatin1String(rule.helpLines))
                    .trimmed();
    QCOMPARE(rows, (QStringList{"1 Fehler 34, 44-47", "2 Fehler 48", "3 Warnung 48",
                                "4a Warnung 55-61", "4b Fehler 25, 55-61", "5 Hinweis", "6 Hinweis",
                                "7 Fehler 9-10, 16", "8a Fehler 13, 16, 44-47", "8b Warnung 13, 16",
                                "9 Fehler 34, 37-41", "10 Hinweis 37-47, 69"}));
    // The window's tooltip for a finding.
    const QList<SiteFinding> found =
        checkSite({device("a.rt1", 1, 1, 1), device("b.rt1", 1, 1, 1), device("c.rt1", 1, 1, 1)});
    QCOMPARE(found.size(), 1);
    QCOMPARE(ruleReference(found.first()), "Regel 4b, nach der Hilfe Zeile 25, 55-61");
}

// A note on the input (one file named twice) is a Hinweis after the rules' findings.
void TestSiteCheck::inputNotes()
{
    const QList<SiteFinding> found = checkSite(
        {device("x.rt1", 7, 8, 9), device("s.rt1", 2, 1, 2, 0), device("r.rt1", 1, 2, 1, kCyclic)},
        {repeatedFileNote(0, "x.rt1", {"./x.rt1", "/a/x\x1b.rt1"})});
    QCOMPARE(lines(found).first(),
             "Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber s.rt1 "
             "sendet nicht selbst: r.rt1 geht nach 16 s in den Fehlerzustand. Abhilfe: bei s.rt1 "
             "\"selbst senden\" einschalten.");
    // The other names as the system writes paths.
    QCOMPARE(lines(found).last(),
             QDir::toNativeSeparators("Hinweis: x.rt1 ist mehrfach angegeben (auch als ./x.rt1, "
                                      "/a/x\\x1B.rt1) und zählt als ein Gerät."));
    QCOMPARE(found.last().devices, QList<int>{0});
    QCOMPARE(ruleReference(found.last()), QString());
}

void TestSiteCheck::deviceNames_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("file names") << QStringList{"/a/x.rt1", "b/y.rt1"}
                                << QStringList{"x.rt1", "y.rt1"};
    QTest::newRow("one name in two folders") << QStringList{"/a/x.rt1", "b/x.rt1", "c/z.rt1"}
                                             << QStringList{"/a/x.rt1", "b/x.rt1", "z.rt1"};
    QTest::newRow("one file twice") << QStringList{"/a/x.rt1", "/a/x.rt1", "/a/x.rt1"}
                                    << QStringList{"x.rt1", "x.rt1 (2)", "x.rt1 (3)"};
    // A name can steer neither a terminal nor the lines of the window.
    QTest::newRow("control characters")
        << QStringList{"/a/x\x1b[2J\n.rt1", "/b/x\x1b[2J\n.rt1"}
        << QStringList{"/a/x\\x1B[2J\\x0A.rt1", "/b/x\\x1B[2J\\x0A.rt1"};
}

void TestSiteCheck::deviceNames()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, names);
    QCOMPARE(siteDeviceNames(paths), names);
}

// Files of the system that could not be read count in the summary, apart from the devices.
void TestSiteCheck::summaryCountsUncheckedFiles_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<int>("unchecked");
    QTest::addColumn<QString>("summary");
    QTest::newRow("none") << 3 << 0 << "3 Geräte geprüft: " + kNoFindings;
    QTest::newRow("one") << 1 << 1 << "1 Gerät geprüft, 1 Datei nicht geprüft: " + kNoFindings;
    QTest::newRow("two, no device")
        << 0 << 2 << "0 Geräte geprüft, 2 Dateien nicht geprüft: " + kNoFindings;
}

void TestSiteCheck::summaryCountsUncheckedFiles()
{
    QFETCH(int, devices);
    QFETCH(int, unchecked);
    QFETCH(QString, summary);
    QCOMPARE(siteSummary(devices, {}, unchecked), summary);
}

QTEST_GUILESS_MAIN(TestSiteCheck)
#include "tst_sitecheck.moc"
