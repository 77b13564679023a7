// The Anlagenbericht read back from its PDF: the title, every device with its file and
// settings, every finding, the page numbers; the picture beside the title or on pages of its
// own, cut between boxes; no text below 8 pt; nothing off a page.
#include "PdfPages.h"
#include "ReportSetter.h"
#include "ReportStyle.h"
#include "SiteCells.h"
#include "SitePicture.h"
#include "SiteReport.h"
#include "ZarvikVersion.h"

#include <QBuffer>
#include <QDir>
#include <QPdfWriter>
#include <QTest>

using namespace zarvik;
using namespace sitetest;

namespace {

const QDateTime kMade(QDate(2026, 3, 14), QTime(10, 22));
const QDateTime kModified(QDate(2026, 2, 1), QTime(8, 30));

// A pump station: the centre sends to the pump, which listens to address 7 instead (Fehler);
// the siren supervises the centre, which sends elsewhere (Fehler); the main window's image
// stands apart.
SiteReport smallSite()
{
    SiteReport report;
    report.siteName = QStringLiteral("Pumpwerk Nord");
    report.made = kMade;
    report.devices = {
        {"zentrale.rt1",
         cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
         "/anlage/zentrale.rt1",
         kModified,
         {}},
        {"pumpe.rt1", cells({.receiveFrom = 7, .own = 2, .target = 1}), "/anlage/pumpe.rt1",
         kModified, "programmiert und geprüft am 14.03.2026 10:05"},
        {"sirene.rt1",
         cells({.receiveFrom = 1,
                .own = 3,
                .target = 1,
                .flags = kCyclic,
                .interval = 5,
                .timeoutFromA = 6}),
         "/anlage/sirene.rt1",
         kModified,
         {}},
        {"aktuelles Bild",
         cells({.receiveFrom = 40, .own = 41, .target = 42, .flags = kSends | kAck}),
         {},
         {},
         {}},
    };
    QList<SiteDevice> devices;
    for (const ReportDevice &d : report.devices)
        devices << SiteDevice{d.name, d.cells};
    report.findings = checkSite(devices);
    return report;
}

SiteReport largeReport(int blocks)
{
    SiteReport report;
    report.siteName = QStringLiteral("Klärwerk");
    report.made = kMade;
    const QList<SiteDevice> devices = largeSite(blocks);
    for (const SiteDevice &d : devices)
        report.devices << ReportDevice{d.name, d.cells, "/klaerwerk/" + d.name, kModified, {}};
    report.findings = checkSite(devices);
    return report;
}

// Names longer than a line: the site's, a device's without a blank, a deep path.
SiteReport longNames()
{
    SiteReport report;
    report.siteName = QStringLiteral("Wasserversorgung des Zweckverbands ").repeated(4).trimmed();
    report.made = kMade;
    const QString name = QString(300, QLatin1Char('x')) + QStringLiteral(".rt1");
    const QString path = QStringLiteral("/") + QString(250, QLatin1Char('d')) + '/' + name;
    report.devices = {
        {name, cells({.receiveFrom = 2, .own = 1, .target = 2}), path, kModified, {}},
        {"b.rt1", cells({.receiveFrom = 1, .own = 2, .target = 1}), "/b.rt1", kModified, {}}};
    report.findings = checkSite({{report.devices.at(0).name, report.devices.at(0).cells},
                                 {report.devices.at(1).name, report.devices.at(1).cells}});
    return report;
}

} // namespace

class TestSiteReport : public QObject
{
    Q_OBJECT
private slots:
    void contents_data();
    void contents();
    void everyFinding_data();
    void everyFinding();
    void pageNumbers_data();
    void pageNumbers();
    void pictureCutBetweenBoxes();
    void noTextBelow8pt_data();
    void noTextBelow8pt();
    void nothingOffThePage_data();
    void nothingOffThePage();
    void longTitleShortenedAtTheFoot();
    void devicesHeadingWithFirstDevice();

private:
    // Each fixture's report written and read back once for all tests: a large one takes
    // seconds under the sanitizers.
    const pdftest::PdfPages &pagesOf(const SiteReport &report);
    QHash<QString, pdftest::PdfPages> m_pages;
};

const pdftest::PdfPages &TestSiteReport::pagesOf(const SiteReport &report)
{
    const QString key = report.siteName + QLatin1Char('/') + QString::number(report.devices.size());
    if (!m_pages.contains(key))
        m_pages.insert(key, pdftest::pdfPages(siteReportPdf(report)));
    return m_pages[key];
}

void TestSiteReport::contents_data()
{
    QTest::addColumn<SiteReport>("report");
    QTest::addColumn<QStringList>("expected"); // in this order, each as it reads

    const QString made = QStringLiteral("Erstellt am 14.03.2026, 10:22 Uhr mit zarvik-config ") +
                         QLatin1String(kToolVersionText);
    QTest::newRow("small site")
        << smallSite()
        << QStringList{
               "Anlagenbericht Pumpwerk Nord " + made,
               // Only what the window shows: no times of a device that does not send, no
               // cell numbers, the device's values after programming (the tool's version).
               "zentrale.rt1 Datei: /anlage/zentrale.rt1 Datei zuletzt geändert: 01.02.2026, "
               "08:30 Uhr Adressen A Empfang von Adresse: 2 B eigene Adresse: 1 C Ziel-Adresse: 2 "
               "Betriebsart: Normalbetrieb Optionen selbst senden: ja "
               "Rückmeldung erforderlich: nein zykl. Meldung erforderlich: nein Zeiten "
               "autom. Meldeintervall B: 5 sec Funktion Relais 1 Betriebsart mit überwachter "
               "Funkstrecke: keine Änderung bei Fehler (Schaltbetrieb) Tast-Funktion",
               "Version: 1.25 Firmware: 0.0",
               "pumpe.rt1 Datei: /anlage/pumpe.rt1 Datei zuletzt geändert: 01.02.2026, 08:30 "
               "Uhr Anlagenbuch: programmiert und geprüft am 14.03.2026 10:05 Adressen A Empfang "
               "von Adresse: 7 B eigene Adresse: 2 C Ziel-Adresse: 1",
               "Rückmeldung erforderlich: ja",
               "Fehlerzustand nach 1200 x 0.01 sec (12.00 sec) ohne Antwort von C",
               "sirene.rt1 Datei: /anlage/sirene.rt1 Datei zuletzt geändert: 01.02.2026, 08:30 "
               "Uhr Adressen A Empfang von Adresse: 1 B eigene Adresse: 3 Betriebsart: "
               "Normalbetrieb Optionen selbst senden: nein zykl. Meldung erforderlich: ja Zeiten "
               "Fehlerzustand nach 6 sec ohne Nachricht von A Funktion Relais 1",
               "aktuelles Bild Datei: keine, das Bild des Hauptfensters Adressen A Empfang von "
               "Adresse: "
               "40 B eigene Adresse: 41 C Ziel-Adresse: 42",
           };
    QTest::newRow("40 devices") << largeReport(1)
                                << QStringList{"Anlagenbericht Klärwerk " + made,
                                               "Bild der Anlage, Übersicht: Teil 1 bis 5 auf "
                                               "den folgenden Seiten",
                                               // Where the arrows cut at its edge lead.
                                               "Bild der Anlage, Teil 1 von 5 (Reihe 1, Spalte 1) "
                                               "Pfeile über den Rand: zu t1-empf4.rt1 (Teil 2), "
                                               "t1-empf9.rt1 (Teil 2)",
                                               "t1-kette0.rt1 Datei: /klaerwerk/t1-kette0.rt1",
                                               "A Empfang von Adresse: 0 B eigene Adresse: 1 C "
                                               "Ziel-Adresse: 2",
                                               "t1-zentrale.rt1 Datei: /klaerwerk/t1-zentrale.rt1",
                                               "Betriebsart: Broadcastbetrieb, Wiederholungen: 10",
                                               "t1-paar5b.rt1 Datei: /klaerwerk/t1-paar5b.rt1",
                                               "A Empfang von Adresse: 45 B eigene Adresse: 45 C "
                                               "Ziel-Adresse: 45"};
}

void TestSiteReport::contents()
{
    QFETCH(SiteReport, report);
    QFETCH(QStringList, expected);
    const QString text = pdftest::flowingText(pagesOf(report).texts);
    qsizetype at = 0;
    for (const QString &expectedPart : expected) {
        // Paths as the system writes them.
        const QString part = QDir::toNativeSeparators(expectedPart);
        const qsizetype found = text.indexOf(part, at);
        QVERIFY2(found >= 0,
                 qPrintable(QStringLiteral("missing after %1: %2\n%3").arg(at).arg(part, text)));
        at = found + part.size();
    }
    // The customer reads settings, not cells, and nothing the window never shows.
    for (const char *hidden : {"Zelle", "Systemparameter", "HF-Timeout", "Anzahl Versuche"})
        QVERIFY2(!text.contains(hidden), qPrintable(hidden));
}

void TestSiteReport::everyFinding_data()
{
    QTest::addColumn<SiteReport>("report");
    QTest::addColumn<QString>("summary");
    QTest::newRow("small site") << smallSite()
                                << "4 Geräte geprüft: 2 Fehler, 0 Warnungen, 3 Hinweise.";
    QTest::newRow("40 devices") << largeReport(1)
                                << "40 Geräte geprüft: 1 Fehler, 1 Warnung, 2 Hinweise.";
}

// Every finding with its level, as the check words it, and the summary.
void TestSiteReport::everyFinding()
{
    QFETCH(SiteReport, report);
    QFETCH(QString, summary);
    const QString text = pdftest::flowingText(pagesOf(report).texts);
    QVERIFY2(text.contains("Befunde " + summary), qPrintable(text));
    QVERIFY(!report.findings.isEmpty());
    for (const SiteFinding &finding : report.findings)
        QVERIFY2(text.contains(finding.line()), qPrintable(finding.line() + "\n" + text));
}

void TestSiteReport::pageNumbers_data()
{
    QTest::addColumn<SiteReport>("report");
    QTest::addColumn<QStringList>("pages"); // width x height in points

    const QString a4 = QStringLiteral("595 x 842");
    const QString a4Across = QStringLiteral("842 x 595");
    // The title, the picture and the findings; two devices a page.
    QTest::newRow("small site") << smallSite() << QStringList{a4, a4, a4};
    // The title and the findings; the picture's overview, then its five tiles across; three or
    // four devices a page.
    QStringList large{a4, a4Across}; // the title, the overview
    for (int i = 0; i < 5; ++i)
        large << a4Across;
    for (int i = 0; i < 12; ++i)
        large << a4;
    QTest::newRow("40 devices") << largeReport(1) << large;
}

// "Seite n von m" at the foot of every page, with the site's name.
void TestSiteReport::pageNumbers()
{
    QFETCH(SiteReport, report);
    QFETCH(QStringList, pages);
    const pdftest::PdfPages &pdf = pagesOf(report);
    QCOMPARE(pdf.mediaBoxes, pages);
    for (int i = 0; i < pdf.texts.size(); ++i) {
        const QStringList lines = pdf.texts.at(i).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(QStringLiteral("Seite %1 von %2").arg(i + 1).arg(pages.size())),
                 qPrintable(pdf.texts.at(i)));
        QVERIFY2(lines.contains("Anlagenbericht " + report.siteName), qPrintable(pdf.texts.at(i)));
    }
}

// A picture too large for one page at 8 pt is cut between the boxes: each box, with its name,
// on one tile only.
void TestSiteReport::pictureCutBetweenBoxes()
{
    const SiteReport report = largeReport(1);
    const pdftest::PdfPages &pdf = pagesOf(report);
    QStringList pictureLines;
    int tiles = 0;
    for (const QString &page : pdf.texts) {
        if (page.contains(QLatin1String("Bild der Anlage, Teil "))) {
            pictureLines << page.split(QLatin1Char('\n'));
            ++tiles;
        }
    }
    QCOMPARE(tiles, 5);
    for (const ReportDevice &d : report.devices)
        QVERIFY2(pictureLines.count(d.name) == 1, qPrintable(d.name));
}

void TestSiteReport::noTextBelow8pt_data()
{
    QTest::addColumn<SiteReport>("report");
    QTest::newRow("small site") << smallSite();
    QTest::newRow("200 devices") << largeReport(5);
}

void TestSiteReport::noTextBelow8pt()
{
    QFETCH(SiteReport, report);
    const pdftest::PdfPages &pdf = pagesOf(report);
    QVERIFY2(pdf.smallestText >= 8 - 1e-6, qPrintable(QString::number(pdf.smallestText)));
}

void TestSiteReport::nothingOffThePage_data()
{
    QTest::addColumn<SiteReport>("report");
    QTest::newRow("long names") << longNames();
    QTest::newRow("small site") << smallSite();
    QTest::newRow("40 devices") << largeReport(1);
}

// Every line of text, and the picture with its legend, within the room of its page.
void TestSiteReport::nothingOffThePage()
{
    QFETCH(SiteReport, report);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(report::kResolution);
    QList<SiteDevice> devices;
    for (const ReportDevice &d : report.devices)
        devices << SiteDevice{d.name, d.cells};
    const SitePicture picture(devices, report.findings);
    const QList<report::Page> pages = report::setReport(report, picture, &writer);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const report::Page &page = pages.at(p);
        // A dot of room for rounding.
        const QRectF room =
            QRectF(QPointF(0, 0), report::contentSize(page.orientation)).adjusted(-1, -1, 1, 1);
        for (const report::PlacedText &t : page.texts) {
            const QPointF top = t.at - QPointF(0, t.paragraph->lineRect(t.first).y());
            for (int i = t.first; i < t.first + t.count; ++i) {
                const QRectF line = t.paragraph->lineRect(i).translated(top);
                QVERIFY2(room.contains(line), qPrintable(QStringLiteral("page %1, line %2 of %3")
                                                             .arg(p + 1)
                                                             .arg(i)
                                                             .arg(t.paragraph->lineCount())));
            }
        }
        if (page.picture) {
            const report::PlacedPicture &shown = *page.picture;
            QSizeF size = shown.source.size();
            if (shown.legendWidth > 0)
                size = QSizeF(std::max(size.width(), shown.legendWidth),
                              size.height() + report::kLegendGap +
                                  picture.legendHeight(shown.legendWidth));
            QVERIFY2(room.contains(QRectF(shown.at, size * shown.scale)),
                     qPrintable(QStringLiteral("picture on page %1").arg(p + 1)));
        }
    }
}

// A title longer than half a page is shortened in its middle at the foot of each page.
void TestSiteReport::longTitleShortenedAtTheFoot()
{
    const pdftest::PdfPages &pdf = pagesOf(longNames());
    QVERIFY(!pdf.texts.isEmpty());
    for (const QString &page : pdf.texts) {
        const QStringList lines = page.split(QLatin1Char('\n'));
        const auto foot = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith(QLatin1String("Anlagenbericht Wasserversorgu")) &&
                   line.contains(QChar(0x2026));
        });
        QVERIFY2(foot != lines.end(), qPrintable(page));
        QVERIFY2(foot->endsWith(QLatin1String("des Zweckverbands")), qPrintable(*foot));
    }
}

// The heading "Geräte" never stands alone at a page's foot: whatever the findings above leave
// of the page, it goes with the first device. From 20 to 44 notes the heading walks down the
// second page to its foot.
void TestSiteReport::devicesHeadingWithFirstDevice()
{
    for (int notes = 20; notes < 45; ++notes) {
        SiteReport report = smallSite();
        for (int i = 0; i < notes; ++i) {
            SiteFinding note;
            note.text = QStringLiteral("Anmerkung %1").arg(i);
            report.findings << note;
        }
        const pdftest::PdfPages pdf = pdftest::pdfPages(siteReportPdf(report));
        int headingPage = -1;
        int devicePage = -1;
        for (int page = 0; page < pdf.texts.size(); ++page) {
            const QStringList lines = pdf.texts.at(page).split(QLatin1Char('\n'));
            if (headingPage < 0 && lines.contains(QStringLiteral("Geräte")))
                headingPage = page;
            if (devicePage < 0 &&
                lines.contains(QDir::toNativeSeparators("Datei: /anlage/zentrale.rt1")))
                devicePage = page;
        }
        QVERIFY2(headingPage >= 0, qPrintable(QString::number(notes)));
        QVERIFY2(headingPage == devicePage,
                 qPrintable(QStringLiteral("%1 notes: heading on page %2, first device on %3")
                                .arg(notes)
                                .arg(headingPage + 1)
                                .arg(devicePage + 1)));
    }
}

QTEST_MAIN(TestSiteReport)
#include "tst_sitereport.moc"
