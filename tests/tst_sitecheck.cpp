// The site check's rules as rows: the help text's own examples, each rule at its borders,
// the arrows in words, and the names of the devices.
#include "SiteCells.h"
#include "SiteCheck.h"

#include <QTest>

using namespace zarvik;

namespace {

using sitetest::kAck;
using sitetest::kCyclic;
using sitetest::kSends;

SiteDevice device(const char *name, int a, int b, int c, int flags = kSends | kAck,
                  int interval = 5, int timeoutFromA = 16, int mode = 0)
{
    return {QString::fromUtf8(name), sitetest::cells(a, b, c, flags, interval, timeoutFromA, mode)};
}

// A sender s (B 1) and a receiver r that supervises it: r's timeout against s's interval.
QList<SiteDevice> supervised(int interval, int timeoutFromA, int senderFlags = kSends | kAck)
{
    return {device("s.rt1", 2, 1, 2, senderFlags, interval),
            device("r.rt1", 1, 2, 1, kSends | kAck | kCyclic, 5, timeoutFromA)};
}

QStringList lines(const QList<SiteFinding> &findings)
{
    QStringList result;
    for (const SiteFinding &f : findings)
        result << f.line();
    return result;
}

} // namespace

class TestSiteCheck : public QObject
{
    Q_OBJECT
private slots:
    void findings_data();
    void findings();
    void findingsNameDevicesAndArrows();
    void links_data();
    void links();
    void ruleTable();
    void deviceNames_data();
    void deviceNames();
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

    QTest::newRow("help: two devices, one address for A, B and C")
        << QList<SiteDevice>{device("a.rt1", 1, 1, 1), device("b.rt1", 1, 1, 1)} << QStringList{}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";
    // "Gerät 1: 1,2,3  Gerät 2: 2,3,4  Gerät 3: 3,4,5" read as A, B, C; the repeaters
    // supervise the device before them with the start values (5 s against 16 s).
    QTest::newRow("help: chain of three")
        << QList<SiteDevice>{device("g1.rt1", 1, 2, 3),
                             device("g2.rt1", 2, 3, 4, kSends | kAck | kCyclic),
                             device("g3.rt1", 3, 4, 5, kSends | kAck | kCyclic)}
        << QStringList{noteNoReceiver.arg("g3.rt1").arg(5), noteNoSender.arg("g1.rt1").arg(1)}
        << "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";

    QTest::newRow("1: source does not send")
        << supervised(5, 16, 0)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 sendet nicht selbst: r.rt1 geht nach 16 s in den Fehlerzustand."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("1: receiver without supervision")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, 0), device("r.rt1", 1, 2, 1, kAck)}
        << QStringList{} << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";

    QTest::newRow("2: interval 0")
        << supervised(0, 16)
        << QStringList{"Fehler: r.rt1 erwartet zyklische Meldungen von s.rt1 (Adresse 1), aber "
                       "s.rt1 hat kein automatisches Meldeintervall (0 s) und sendet nur bei "
                       "einer Zustandsänderung: r.rt1 geht nach 16 s in den Fehlerzustand."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("2: timeout = interval")
        << supervised(5, 5)
        << QStringList{"Fehler: r.rt1 geht nach 5 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich aber nur alle 5 s: die Zeit muss "
                       "größer sein als das Meldeintervall, empfohlen mindestens 15 s."}
        << "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.";
    QTest::newRow("3: timeout = interval + 1")
        << supervised(5, 6)
        << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens "
                       "der 3-fache Wert, 15 s."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    QTest::newRow("3: timeout = 3 x interval - 1")
        << supervised(100, 299)
        << QStringList{"Warnung: r.rt1 geht nach 299 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 100 s: empfohlen ist mindestens "
                       "der 3-fache Wert, 300 s."}
        << "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    QTest::newRow("3: timeout = 3 x interval") << supervised(100, 300) << QStringList{}
                                               << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, "
                                                  "0 Hinweise.";

    QTest::newRow("4: normal mode, two answering")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2), device("e1.rt1", 1, 2, 1),
                             device("e2.rt1", 1, 2, 1)}
        << QStringList{"Warnung: s.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(e1.rt1, e2.rt1): ihre Antworten überlagern sich; für einen Sender mit "
                       "mehreren Empfängern \"Broadcastbetrieb\" wählen."}
        << "3 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.";
    QTest::newRow("4: broadcast sender, two supervising receivers")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2, kSends, 5, 16, 10),
                             device("r1.rt1", 1, 2, 0, kCyclic), device("r2.rt1", 1, 2, 0, kCyclic)}
        << QStringList{} << "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";

    QTest::newRow("5, 6: one device alone")
        << QList<SiteDevice>{device("x.rt1", 7, 8, 9)}
        << QStringList{noteNoReceiver.arg("x.rt1").arg(9), noteNoSender.arg("x.rt1").arg(7)}
        << "1 Gerät geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise.";
    QTest::newRow("5: a listener sends nothing")
        << QList<SiteDevice>{device("s.rt1", 2, 1, 2), device("r.rt1", 1, 2, 9, 0)} << QStringList{}
        << "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.";

    // Fehler before Warnung before Hinweis, whatever the order of the devices.
    QTest::newRow("levels in order")
        << QList<SiteDevice>{device("x.rt1", 7, 8, 9), device("s.rt1", 2, 1, 2, kSends | kAck, 5),
                             device("r.rt1", 1, 2, 1, kCyclic, 5, 6),
                             device("q.rt1", 1, 3, 1, kCyclic, 5, 4)}
        << QStringList{"Fehler: q.rt1 geht nach 4 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich aber nur alle 5 s: die Zeit muss "
                       "größer sein als das Meldeintervall, empfohlen mindestens 15 s.",
                       "Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens "
                       "der 3-fache Wert, 15 s.",
                       noteNoReceiver.arg("x.rt1").arg(9), noteNoSender.arg("x.rt1").arg(7)}
        << "4 Geräte geprüft: 1 Fehler, 1 Warnung, 2 Hinweise.";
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

// The devices and arrows a finding names are those the picture marks.
void TestSiteCheck::findingsNameDevicesAndArrows()
{
    const QList<SiteFinding> silent = checkSite(supervised(5, 16, 0));
    QCOMPARE(silent.size(), 1);
    QCOMPARE(silent.first().devices, (QList<int>{1, 0}));
    QCOMPARE(silent.first().links, (QList<SiteLink>{{0, 1, LinkKind::Supervises}}));

    const QList<SiteFinding> answering =
        checkSite({device("s.rt1", 2, 1, 2), device("e1.rt1", 1, 2, 1), device("e2.rt1", 1, 2, 1)});
    QCOMPARE(answering.size(), 1);
    QCOMPARE(answering.first().devices, (QList<int>{0, 1, 2}));
    QCOMPARE(answering.first().links,
             (QList<SiteLink>{{0, 1, LinkKind::SendsTo}, {0, 2, LinkKind::SendsTo}}));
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
                    .arg(rule.number)
                    .arg(levelText(rule.level), QLatin1String(rule.helpLines))
                    .trimmed();
    QCOMPARE(rows, (QStringList{"1 Fehler 34, 44-47", "2 Fehler 48", "3 Warnung 48",
                                "4 Warnung 55-61", "5 Hinweis", "6 Hinweis"}));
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

QTEST_GUILESS_MAIN(TestSiteCheck)
#include "tst_sitecheck.moc"
