// zarvikctl check: the findings and exit statuses for a site's files, bad arguments, and the
// picture written as PNG and as PDF.
#include "PdfText.h"
#include "SiteCells.h"
#include "ZarvikctlRun.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ctltest;
using namespace sitetest;

class TestZarvikctlCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void pngWritten();
    void pdfWritten_data();
    void pdfWritten();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestZarvikctlCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const struct
    {
        const char *name;
        zarvik::CellImage cells;
    } files[] = {
        // The help text's chain "1,2,3  2,3,4  3,4,5", the repeaters supervising.
        {"g1.rt1", cells(1, 2, 3)},
        {"g2.rt1", cells(2, 3, 4, kSends | kAck | kCyclic)},
        {"g3.rt1", cells(3, 4, 5, kSends | kAck | kCyclic)},
        {"silent.rt1", cells(2, 1, 2, 0)},
        {"watcher.rt1", cells(1, 2, 1, kSends | kAck | kCyclic)},
        {"s.rt1", cells(2, 1, 2)},
        {"r.rt1", cells(1, 2, 1, kSends | kAck | kCyclic, 5, 6)},
    };
    for (const auto &f : files)
        QVERIFY(writeFile(path(f.name), fileBytes(f.cells, QStringLiteral("COM1"))));
    QStringList bad = zarvik::rt1::buildLines(cells(1, 2, 3), QStringLiteral("COM1"), "0.0");
    bad[60] = QStringLiteral("x");
    QVERIFY(writeFile(path("bad.rt1"), zarvik::rt1::encodeLines(bad)));
}

void TestZarvikctlCheck::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the files' folder
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("firstError");

    QTest::newRow("help chain: Hinweise only")
        << QStringList{"@/g1.rt1", "@/g2.rt1", "@/g3.rt1"} << 0
        << QStringList{"Hinweis: g3.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise."}
        << QString();
    QTest::newRow("Fehler") << QStringList{"@/silent.rt1", "@/watcher.rt1"} << 1
                            << QStringList{"Fehler: watcher.rt1 erwartet zyklische Meldungen von "
                                           "silent.rt1 (Adresse 1), aber silent.rt1 sendet nicht "
                                           "selbst: watcher.rt1 geht nach 16 s in den "
                                           "Fehlerzustand.",
                                           "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."}
                            << QString();
    QTest::newRow("Warnung") << QStringList{"@/s.rt1", "@/r.rt1"} << 1
                             << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von "
                                            "s.rt1 in den Fehlerzustand, s.rt1 meldet sich alle "
                                            "5 s: empfohlen ist mindestens der 3-fache Wert, 15 s.",
                                            "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise."}
                             << QString();
    QTest::newRow("no file") << QStringList{} << 2 << QStringList{}
                             << "zarvikctl check: mindestens eine Datei angeben";
    QTest::newRow("a bad file")
        << QStringList{"@/g1.rt1", "@/bad.rt1"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": Zeile 61 ist keine Zahl (@/bad.rt1)";
    QTest::newRow("a folder") << QStringList{"@/g1.rt1", "@"} << 2 << QStringList{}
                              << "Fehler bei \"Datei laden!\": keine reguläre Datei (@)";
    QTest::newRow("image neither PNG nor PDF")
        << QStringList{"--image", "@/bild.svg", "@/g1.rt1"} << 2 << QStringList{}
        << "zarvikctl check: --image braucht die Endung .png oder .pdf: @/bild.svg";
    QTest::newRow("image in a missing folder")
        << QStringList{"--image", "@/fehlt/bild.png", "@/g1.rt1"} << 2 << QStringList{}
        << "Fehler bei \"Bild speichern\": Ordner @/fehlt nicht vorhanden (@/fehlt/bild.png)";
    QTest::newRow("two images") << QStringList{"--image", "@/a.png", "--image", "@/b.png",
                                               "@/g1.rt1"}
                                << 2 << QStringList{}
                                << "zarvikctl check: höchstens ein --image angeben";
    QTest::newRow("unknown option") << QStringList{"--port", "x", "@/g1.rt1"} << 2 << QStringList{}
                                    << "zarvikctl check: unbekannte Option: port";
}

void TestZarvikctlCheck::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QStringList, out);
    QFETCH(QString, firstError);
    arguments.replaceInStrings(QStringLiteral("@"), m_dir.path());
    const Run run = zarvikctl(QStringList{QStringLiteral("check")} + arguments);
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    QCOMPARE(run.outLines(), out);
    if (!firstError.isEmpty())
        QCOMPARE(run.errLines().value(0), firstError.replace(QStringLiteral("@"), m_dir.path()));
}

void TestZarvikctlCheck::pngWritten()
{
    const QString png = path(QStringLiteral("anlage.png"));
    const Run run =
        zarvikctl({"check", "--image", png, path("g1.rt1"), path("g2.rt1"), path("g3.rt1")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QByteArray bytes = readFile(png);
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QImage image;
    QVERIFY(image.loadFromData(bytes, "PNG"));
    // Twice the picture: three boxes of 176 and two gaps of 72, with margins of 20; one row of
    // 100 between margins, the legend's one line of 26 ("mit Rückmeldung", "sendet an und
    // wird überwacht") and a margin.
    QCOMPARE(image.size(), QSize(2 * 712, 2 * 186));
}

void TestZarvikctlCheck::pdfWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow(".pdf") << "anlage.pdf";
    QTest::newRow(".PDF") << "ANLAGE.PDF";
}

void TestZarvikctlCheck::pdfWritten()
{
    QFETCH(QString, name);
    const Run run = zarvikctl(
        {"check", "--image", path(name), path("silent.rt1"), path("watcher.rt1"), path("g1.rt1")});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QByteArray bytes = readFile(path(name));
    QVERIFY(bytes.startsWith("%PDF-1."));
    // A small site: one A4 page, landscape: 842 by 595 points.
    QCOMPARE(bytes.count("/Type /Page\n"), 1);
    QVERIFY(bytes.contains("/MediaBox [0 0 842.000000 595.000000]"));
    const QStringList lines = pdftest::pdfText(bytes).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains("3 Geräte geprüft: 2 Fehler, 1 Warnung, 1 Hinweis."),
             qPrintable(lines.join('\n')));
    for (const char *device : {"silent.rt1", "watcher.rt1", "g1.rt1"})
        QVERIFY2(lines.contains(QLatin1String(device)), qPrintable(lines.join('\n')));
    // The reasons beside the broken links: watcher.rt1 waits for an answer silent.rt1 cannot
    // give; silent.rt1 listens to g1.rt1, which sends to address 3.
    for (const char *reason : {"ohne Rückmeldung", "sendet an 3"})
        QVERIFY2(lines.contains(QString::fromUtf8(reason)), qPrintable(lines.join('\n')));
}

QTEST_GUILESS_MAIN(TestZarvikctlCheck)
#include "tst_zarvikctl_check.moc"
