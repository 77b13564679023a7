// The site picture: which arrows it draws for which links, a broken link red with its reason
// beside it, the boxes' addresses, a legend of what is drawn, the picture in words, and a PDF
// whose text is never below 7 pt, for small and large sites; the files drawn of it and of the
// report: a PNG within its bounds, a large PDF's pages each with its own part, and a drawing
// that fails or is stopped, which leaves no bytes to save.
#include "PdfPages.h"
#include "SiteCells.h"
#include "SitePicture.h"
#include "SiteReport.h"

#include <QTest>
#include <QTransform>

using namespace zarvik;
using namespace sitetest;

namespace {

SiteDevice device(const char *name, const Settings &s)
{
    return {QString::fromLatin1(name), cells(s)};
}

SitePicture pictureOf(const QList<SiteDevice> &devices)
{
    return SitePicture(devices, checkSite(devices));
}

// "0>1 sends+eye", "0>1 supervises [sendet an 5]": an arrow, its kind, its eye and its reason.
QStringList arrowTexts(const SitePicture &picture)
{
    QStringList texts;
    for (const PictureArrow &a : picture.arrows()) {
        static const char *const kinds[] = {"sends", "supervises", "listens"};
        QString text = QStringLiteral("%1>%2 %3")
                           .arg(a.link.from)
                           .arg(a.link.to)
                           .arg(QLatin1String(kinds[int(a.link.kind)]));
        if (a.supervised)
            text += QStringLiteral("+eye");
        if (a.broken())
            text += QStringLiteral(" [%1]").arg(a.label);
        texts << text;
    }
    return texts;
}

QList<SiteDevice> apart(int count)
{
    QList<SiteDevice> devices;
    for (int i = 0; i < count; ++i)
        devices << SiteDevice{QStringLiteral("g%1.rt1").arg(i),
                              cells({.receiveFrom = 1, .own = 2, .target = 3, .flags = 0})};
    return devices;
}

// The help text's chain 1,2,3 / 2,3,4 / 3,4,5, the repeaters supervising: 712 by 186 units.
QList<SiteDevice> chainOfThree()
{
    return {device("g1.rt1", {.receiveFrom = 1, .own = 2, .target = 3}),
            device("g2.rt1",
                   {.receiveFrom = 2, .own = 3, .target = 4, .flags = kSends | kAck | kCyclic}),
            device("g3.rt1",
                   {.receiveFrom = 3, .own = 4, .target = 5, .flags = kSends | kAck | kCyclic})};
}

// A disk that is full after `room` bytes; it may stop the drawing once it has them.
class FullDisk : public FileSink
{
public:
    FullDisk(qint64 room, WorkProgress *stopAtFull = nullptr)
        : m_room(room), m_stopAtFull(stopAtFull)
    {
    }

protected:
    QString keep(const char *data, qint64 size) override
    {
        if (size > m_room) {
            if (m_stopAtFull) {
                m_stopAtFull->stop();
                return {};
            }
            return QStringLiteral("kein Platz mehr auf dem Datenträger");
        }
        m_room -= size;
        return FileSink::keep(data, size);
    }

private:
    qint64 m_room;
    WorkProgress *m_stopAtFull;
};

enum class Drawn { Png, Pdf, Report };

DrawnFile drawn(Drawn what, const QList<SiteDevice> &devices, WorkProgress &progress,
                FileSink &sink)
{
    if (what == Drawn::Report) {
        SiteReport report;
        report.siteName = QStringLiteral("Pumpwerk");
        report.made = QDateTime(QDate(2026, 3, 14), QTime(10, 22));
        for (const SiteDevice &d : devices)
            report.devices << ReportDevice{d.name, d.cells, {}, {}, {}};
        report.findings = checkSite(devices);
        return drawReport(report, progress, sink);
    }
    return drawPicture(pictureOf(devices),
                       what == Drawn::Png ? PictureFormat::Png : PictureFormat::Pdf, progress,
                       sink);
}

} // namespace

Q_DECLARE_METATYPE(PngBounds)
Q_DECLARE_METATYPE(Drawn)

class TestSitePicture : public QObject
{
    Q_OBJECT
private slots:
    void arrows_data();
    void arrows();
    void brokenArrowRedWithItsReason();
    void boxes();
    void legendNamesWhatIsDrawn_data();
    void legendNamesWhatIsDrawn();
    void description_data();
    void description();
    void pdfTextAtLeast7pt_data();
    void pdfTextAtLeast7pt();
    void pngReadableAt100Percent();
    void pngBounded_data();
    void pngBounded();
    void pdfPagesDrawTheirOwnPart();
    void failedDrawingLeavesNothing_data();
    void failedDrawingLeavesNothing();
    void stoppedDrawingLeavesNothing_data();
    void stoppedDrawingLeavesNothing();
};

// A working "sends to" takes the supervision of the same pair into itself; a broken one stays
// beside it; listening without supervision is an arrow of its own. Broken links carry their
// reason.
void TestSitePicture::arrows_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("arrows");

    QTest::newRow("sending and supervision, one arrow; the answer back")
        << QList<SiteDevice>{device("s.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("r.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kSends | kAck | kCyclic})}
        << QStringList{"0>1 sends+eye", "1>0 sends"};
    QTest::newRow("9: the broken sending beside the supervision")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << QStringList{"0>1 sends [ohne Rückmeldung]", "0>1 supervises"};
    QTest::newRow("9")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 7, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"0>1 sends [empfängt von 7]"};
    // y follows two senders with one address, and does not answer the one that asks for it.
    QTest::newRow("4 and 12 on one link")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 9, .own = 1, .target = 2}),
                             device("x2.rt1",
                                    {.receiveFrom = 9, .own = 1, .target = 2, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"0>2 sends [Adresse 1 mehrfach, ohne Rückmeldung]",
                       "1>2 sends [Adresse 1 mehrfach]"};
    QTest::newRow("10")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << QStringList{"0>1 supervises [sendet an 5]"};
    QTest::newRow("11")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << QStringList{"0>1 listens [sendet an 5]"};
    QTest::newRow("broadcast to two, both supervising")
        << QList<SiteDevice>{device("z.rt1", {.receiveFrom = 9,
                                              .own = 1,
                                              .target = 2,
                                              .flags = kSends,
                                              .interval = 5,
                                              .timeoutFromA = 16,
                                              .mode = 10}),
                             device("e1.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic}),
                             device("e2.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << QStringList{"0>1 sends+eye", "0>2 sends+eye"};
}

void TestSitePicture::arrows()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, arrows);
    const SitePicture picture = pictureOf(devices);
    QCOMPARE(arrowTexts(picture), arrows);
    QCOMPARE(picture.layout().arrows.size(), arrows.size());
}

// Rule 7 in a broadcast star of eight: the broken branch is red, its reason in red beside it,
// off every box; a working branch stays dark.
void TestSitePicture::brokenArrowRedWithItsReason()
{
    QList<SiteDevice> devices{device("zentrale.rt1", {.receiveFrom = 9,
                                                      .own = 1,
                                                      .target = 2,
                                                      .flags = kSends,
                                                      .interval = 5,
                                                      .timeoutFromA = 16,
                                                      .mode = 10})};
    for (int i = 0; i < 8; ++i)
        devices << SiteDevice{
            QStringLiteral("e%1.rt1").arg(i),
            cells({.receiveFrom = i == 5 ? 7 : 1, .own = 2, .target = 1, .flags = kCyclic})};
    const SitePicture picture = pictureOf(devices);
    QCOMPARE(picture.layout().buses.size(), 1);
    // At twice the size, where even the thinnest line covers a whole pixel.
    const QImage image = picture.image(2);
    const QPointF origin(20, 20);
    // The darkest pixel across the middle of an arrow's branch.
    const auto colourAt = [&](int arrow) {
        const QList<QPointF> &points = picture.layout().arrows.at(arrow);
        const QPoint middle =
            (((points.at(points.size() - 2) + points.last()) / 2 + origin) * 2).toPoint();
        QColor darkest = Qt::white;
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = image.pixelColor(middle + QPoint(0, dy));
            if (c.lightness() < darkest.lightness())
                darkest = c;
        }
        return darkest;
    };
    QCOMPARE(picture.arrows().at(5).label, QStringLiteral("empfängt von 7"));
    QCOMPARE(colourAt(5), QColor(0xD0, 0x10, 0x10));
    QCOMPARE(colourAt(4), QColor(0x30, 0x30, 0x30));

    const QRectF label = picture.layout().labels.at(5);
    for (const QRectF &box : picture.layout().boxes)
        QVERIFY(!label.intersects(box));
    int red = 0;
    const QRect pixels =
        QTransform::fromScale(2, 2).mapRect(label.translated(origin)).toAlignedRect();
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 120 && c.blue() < 120;
        }
    }
    QVERIFY2(red > 160, qPrintable(QString::number(red)));
    QVERIFY(pdftest::pdfText(picture.pdf()).split(QLatin1Char('\n')).contains("empfängt von 7"));
}

// A broadcast device's A is not in use and it sends: neither "A n" nor "sendet nicht" in its
// box. A device in normal mode shows its A, and "sendet nicht" without "selbst senden".
void TestSitePicture::boxes()
{
    const QList<SiteDevice> devices{
        device("bc.rt1", {.receiveFrom = 50,
                          .own = 40,
                          .target = 41,
                          .flags = 0,
                          .interval = 5,
                          .timeoutFromA = 16,
                          .mode = 10}),
        device("still.rt1", {.receiveFrom = 40, .own = 41, .target = 60, .flags = 0})};
    const QStringList lines = pdftest::pdfText(pictureOf(devices).pdf()).split(QLatin1Char('\n'));
    const auto boxOf = [&](const QString &name) {
        const qsizetype at = lines.indexOf(name);
        return at < 0 ? QStringList{} : lines.mid(at, name == QLatin1String("bc.rt1") ? 4 : 6);
    };
    QCOMPARE(boxOf("bc.rt1"), (QStringList{"bc.rt1", "B", "40", "C 41"}));
    QCOMPARE(lines.at(lines.indexOf("bc.rt1") + 4), QStringLiteral("Broadcastbetrieb"));
    QCOMPARE(boxOf("still.rt1"),
             (QStringList{"still.rt1", "B", "41", "A 40", "C 60", "Normalbetrieb"}));
    QCOMPARE(lines.count("sendet nicht"), 1);
    QCOMPARE(lines.at(lines.indexOf("still.rt1") + 6), QStringLiteral("sendet nicht"));
}

void TestSitePicture::legendNamesWhatIsDrawn_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("legend");

    QTest::newRow("one device") << QList<SiteDevice>{device(
                                       "g.rt1", {.receiveFrom = 1, .own = 2, .target = 3})}
                                << QStringList{};
    QTest::newRow("sending both ways, one supervised")
        << QList<SiteDevice>{device("s.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("r.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kSends | kAck | kCyclic})}
        << QStringList{"sendet an", "mit Rückmeldung",
                       "sendet an und wird überwacht (zykl. Meldungen)"};
    QTest::newRow("8a and 8b")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic}),
                             device("w.rt1", {.receiveFrom = 1, .own = 3, .target = 1, .flags = 0})}
        << QStringList{"überwacht zykl. Meldungen", "hört zu, ohne zu überwachen",
                       "rot mit Text: kommt nicht an, und warum", "Fehler", "Warnung"};
    QTest::newRow("broadcast to six") << [] {
        QList<SiteDevice> devices{device("z.rt1", {.receiveFrom = 9,
                                                   .own = 1,
                                                   .target = 2,
                                                   .flags = kSends,
                                                   .interval = 5,
                                                   .timeoutFromA = 16,
                                                   .mode = 10})};
        for (int i = 0; i < 6; ++i)
            devices << SiteDevice{QStringLiteral("e%1.rt1").arg(i),
                                  cells({.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})};
        return devices;
    }() << QStringList{"sendet an", "gemeinsame Leitung"};
}

void TestSitePicture::legendNamesWhatIsDrawn()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, legend);
    static const QStringList kAll{"sendet an",
                                  "mit Rückmeldung",
                                  "sendet an und wird überwacht (zykl. Meldungen)",
                                  "überwacht zykl. Meldungen",
                                  "hört zu, ohne zu überwachen",
                                  "gemeinsame Leitung",
                                  "rot mit Text: kommt nicht an, und warum",
                                  "Fehler",
                                  "Warnung"};
    QStringList shown;
    for (const QString &line :
         pdftest::pdfText(pictureOf(devices).pdf()).split(QLatin1Char('\n'))) {
        if (kAll.contains(line))
            shown << line;
    }
    QCOMPARE(shown, legend);
}

// Every arrow in words: one arrow for two links, its level, its red reason; then every bus.
void TestSitePicture::description_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QString>("description");

    QTest::newRow("no arrows") << QList<SiteDevice>{device(
                                      "g.rt1", {.receiveFrom = 1, .own = 2, .target = 3})}
                               << "Keine Pfeile: kein Gerät sendet an ein anderes der Auswahl.";
    QTest::newRow("one arrow for two links, a Warnung")
        << QList<SiteDevice>{device("s.rt1",
                                    {.receiveFrom = 9, .own = 1, .target = 2, .flags = kSends}),
                             device("r.rt1", {.receiveFrom = 1,
                                              .own = 2,
                                              .target = 1,
                                              .flags = kCyclic,
                                              .interval = 5,
                                              .timeoutFromA = 10})}
        << "s.rt1 sendet an r.rt1 (Adresse 2), und r.rt1 überwacht die zyklischen Meldungen "
           "von s.rt1 (Adresse 1): ein Pfeil mit Auge, Warnung.";
    QTest::newRow("9 beside its supervision")
        << QList<SiteDevice>{device("x.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("y.rt1",
                                    {.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})}
        << "x.rt1 sendet an y.rt1 (Adresse 2), mit Rückmeldung: Fehler, rot beschriftet „ohne "
           "Rückmeldung“.\n"
           "y.rt1 überwacht die zyklischen Meldungen von x.rt1 (Adresse 1).";
    QTest::newRow("8b")
        << QList<SiteDevice>{device("x.rt1",
                                    {.receiveFrom = 2, .own = 1, .target = 5, .flags = kSends}),
                             device("y.rt1", {.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})}
        << "y.rt1 empfängt von x.rt1 (Adresse 1): Warnung, rot beschriftet "
           "„sendet an 5“.";
    QTest::newRow("broadcast to six on a bus")
        <<
        [] {
            QList<SiteDevice> devices{device("z.rt1", {.receiveFrom = 9,
                                                       .own = 1,
                                                       .target = 2,
                                                       .flags = kSends,
                                                       .interval = 5,
                                                       .timeoutFromA = 16,
                                                       .mode = 10})};
            for (int i = 0; i < 6; ++i)
                devices << SiteDevice{
                    QStringLiteral("e%1.rt1").arg(i),
                    cells({.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})};
            return devices;
        }()
        << "z.rt1 sendet an e0.rt1 (Adresse 2), und e0.rt1 überwacht die zyklischen Meldungen von "
           "z.rt1 (Adresse 1): ein Pfeil mit Auge.\n"
           "z.rt1 sendet an e1.rt1 (Adresse 2), und e1.rt1 überwacht die zyklischen Meldungen von "
           "z.rt1 (Adresse 1): ein Pfeil mit Auge.\n"
           "z.rt1 sendet an e2.rt1 (Adresse 2), und e2.rt1 überwacht die zyklischen Meldungen von "
           "z.rt1 (Adresse 1): ein Pfeil mit Auge.\n"
           "z.rt1 sendet an e3.rt1 (Adresse 2), und e3.rt1 überwacht die zyklischen Meldungen von "
           "z.rt1 (Adresse 1): ein Pfeil mit Auge.\n"
           "z.rt1 sendet an e4.rt1 (Adresse 2), und e4.rt1 überwacht die zyklischen Meldungen von "
           "z.rt1 (Adresse 1): ein Pfeil mit Auge.\n"
           "z.rt1 sendet an e5.rt1 (Adresse 2), und e5.rt1 überwacht die zyklischen Meldungen von "
           "z.rt1 (Adresse 1): ein Pfeil mit Auge.\n"
           "Die Pfeile von z.rt1 an 6 Geräte laufen über eine gemeinsame Leitung.";
}

void TestSitePicture::description()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QString, description);
    QCOMPARE(pictureOf(devices).description(), description);
}

// The smallest page that holds the picture with its text at 7 pt or more; beyond A0 more pages.
void TestSitePicture::pdfTextAtLeast7pt_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<QStringList>("pages"); // width x height in points

    QTest::newRow("2")
        << QList<SiteDevice>{device("s.rt1", {.receiveFrom = 2, .own = 1, .target = 2}),
                             device("r.rt1", {.receiveFrom = 1, .own = 2, .target = 1})}
        << QStringList{"842 x 595"};
    // 2024 by 1306 picture units: 1181 by 762 points at 7 pt, A3 holds 1134 by 764.
    QTest::newRow("40") << largeSite(1) << QStringList{"1684 x 1191"};
    // 3344 by 2902 units: 1951 by 1693 points, A1 holds 2327 by 1606, turned 1627 by 2306.
    QTest::newRow("200") << largeSite(5) << QStringList{"3370 x 2384"};
    // 7608 by 3544 units: 4438 by 2067 points, two A0 pages of 3313 by 2306 side by side.
    QTest::newRow("800 apart") << apart(800) << QStringList{"3370 x 2384", "3370 x 2384"};
}

void TestSitePicture::pdfTextAtLeast7pt()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(QStringList, pages);
    const pdftest::PdfPages pdf = pdftest::pdfPages(pictureOf(devices).pdf());
    QCOMPARE(pdf.mediaBoxes, pages);
    QVERIFY2(pdf.smallestText >= 7 - 1e-6, qPrintable(QString::number(pdf.smallestText)));
}

// However large the site, the PNG is at least the picture's own size: its text is as large
// as on the screen.
void TestSitePicture::pngReadableAt100Percent()
{
    const SitePicture picture = pictureOf(largeSite(5));
    QImage png;
    QVERIFY(png.loadFromData(picture.png(), "PNG"));
    QCOMPARE(png.size(), picture.size().toSize());
}

// A PNG is twice the picture, less where that is too large, but never below the picture's own
// size: a picture beyond the bounds at that size is refused with its size and the way out.
void TestSitePicture::pngBounded_data()
{
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<PngBounds>("bounds");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QSize>("size");

    QTest::newRow("small, twice its size")
        << chainOfThree() << PngBounds{} << QString() << QSize(1424, 372);
    QTest::newRow("a side of 1000 at most")
        << chainOfThree() << PngBounds{1000, 64'000'000} << QString() << QSize(1000, 261);
    QTest::newRow("wider than a side may be")
        << chainOfThree() << PngBounds{700, 64'000'000}
        << QStringLiteral("das Bild wäre 712 × 186 Pixel groß; ein PNG hat höchstens 700 Pixel "
                          "je Seite und 64 Millionen Pixel: als PDF speichern, das große Bilder "
                          "auf Seiten verteilt")
        << QSize();
    QTest::newRow("more pixels than allowed")
        << chainOfThree() << PngBounds{16384, 100'000}
        << QStringLiteral("das Bild wäre 712 × 186 Pixel groß; ein PNG hat höchstens 16384 Pixel "
                          "je Seite und 100000 Pixel: als PDF speichern, das große Bilder auf "
                          "Seiten verteilt")
        << QSize();
    QTest::newRow("40 devices on one address")
        << oneAddress(40) << PngBounds{}
        << QStringLiteral("das Bild wäre %1 × 11442 Pixel groß; ein PNG hat höchstens 16384 "
                          "Pixel je Seite und 64 Millionen Pixel: als PDF speichern, das große "
                          "Bilder auf Seiten verteilt")
               .arg(kFortyOnOneAddressWidth)
        << QSize();
}

void TestSitePicture::pngBounded()
{
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(PngBounds, bounds);
    QFETCH(QString, problem);
    QFETCH(QSize, size);
    // Qt says nothing of its own, in English or otherwise.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    const SitePicture picture = pictureOf(devices);
    QCOMPARE(pngProblem(picture, bounds), problem);
    WorkProgress progress;
    const DrawnFile file = drawPicture(picture, PictureFormat::Png, progress, bounds);
    if (!problem.isEmpty()) {
        QCOMPARE(int(file.outcome), int(DrawnFile::Outcome::Failed));
        QCOMPARE(file.error, problem);
        QCOMPARE(file.bytes, QByteArray());
        return;
    }
    QCOMPARE(int(file.outcome), int(DrawnFile::Outcome::Drawn));
    QCOMPARE(pngSize(picture, bounds), size);
    QImage png;
    QVERIFY(png.loadFromData(file.bytes, "PNG"));
    QCOMPARE(png.size(), size);
}

// A picture on several A0 pages: each page holds the boxes that reach into it, not the whole
// picture clipped, and every box is on one of them.
void TestSitePicture::pdfPagesDrawTheirOwnPart()
{
    const pdftest::PdfPages pdf = pdftest::pdfPages(pictureOf(apart(800)).pdf());
    QCOMPARE(pdf.mediaBoxes, (QStringList{"3370 x 2384", "3370 x 2384"}));
    static const QRegularExpression name(QStringLiteral("^g\\d+\\.rt1$"));
    QSet<QString> everywhere;
    for (const QString &page : pdf.texts) {
        QSet<QString> names;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            if (name.match(line).hasMatch())
                names.insert(line);
        }
        QVERIFY2(names.size() > 0 && names.size() < 800, qPrintable(QString::number(names.size())));
        everywhere += names;
    }
    QCOMPARE(everywhere.size(), 800);
}

// A file that cannot be written whole (the disk full at once, or after a page) is no file: the
// reason in German, no bytes, no word of Qt's.
void TestSitePicture::failedDrawingLeavesNothing_data()
{
    QTest::addColumn<Drawn>("what");
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<QString>("error");

    const QString png = QStringLiteral("das PNG ließ sich nicht schreiben: kein Platz mehr auf dem "
                                       "Datenträger");
    const QString pdf = QStringLiteral("das PDF ließ sich nicht schreiben: kein Platz mehr auf dem "
                                       "Datenträger");
    QTest::newRow("PNG") << Drawn::Png << chainOfThree() << qint64(0) << png;
    QTest::newRow("PNG, full midway") << Drawn::Png << largeSite(5) << qint64(100'000) << png;
    QTest::newRow("PDF") << Drawn::Pdf << chainOfThree() << qint64(0) << pdf;
    QTest::newRow("PDF of two pages, full midway")
        << Drawn::Pdf << apart(800) << qint64(50'000) << pdf;
    QTest::newRow("report, full midway") << Drawn::Report << largeSite(1) << qint64(20'000) << pdf;
}

void TestSitePicture::failedDrawingLeavesNothing()
{
    QFETCH(Drawn, what);
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(qint64, room);
    QFETCH(QString, error);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    WorkProgress progress;
    FullDisk full(room);
    const DrawnFile file = drawn(what, devices, progress, full);
    QCOMPARE(int(file.outcome), int(DrawnFile::Outcome::Failed));
    QCOMPARE(file.error, error);
    QCOMPARE(file.bytes, QByteArray());
}

// A drawing asked to stop, before it begins or once part of it is written, ends without a
// file; drawn to its end, it says so.
void TestSitePicture::stoppedDrawingLeavesNothing_data()
{
    QTest::addColumn<Drawn>("what");
    QTest::addColumn<QList<SiteDevice>>("devices");
    QTest::addColumn<qint64>("stopAfter"); // bytes written; -1: stopped before it begins
    QTest::addColumn<int>("lastStep");     // where a whole drawing ends

    QTest::newRow("PNG") << Drawn::Png << largeSite(1) << qint64(-1) << int(WorkStep::Encoding);
    QTest::newRow("PNG, once written out")
        << Drawn::Png << largeSite(1) << qint64(10'000) << int(WorkStep::Encoding);
    QTest::newRow("PDF") << Drawn::Pdf << largeSite(1) << qint64(-1) << int(WorkStep::Drawing);
    QTest::newRow("PDF of two pages, after the first")
        << Drawn::Pdf << apart(800) << qint64(50'000) << int(WorkStep::Drawing);
    QTest::newRow("report") << Drawn::Report << largeSite(1) << qint64(-1)
                            << int(WorkStep::Writing);
    QTest::newRow("report, after its first pages")
        << Drawn::Report << largeSite(1) << qint64(20'000) << int(WorkStep::Writing);
}

void TestSitePicture::stoppedDrawingLeavesNothing()
{
    QFETCH(Drawn, what);
    QFETCH(QList<SiteDevice>, devices);
    QFETCH(qint64, stopAfter);
    QFETCH(int, lastStep);
    WorkProgress progress;
    if (stopAfter < 0)
        progress.stop();
    FullDisk stopping(std::max<qint64>(stopAfter, 0), &progress);
    const DrawnFile file = drawn(what, devices, progress, stopping);
    QCOMPARE(int(file.outcome), int(DrawnFile::Outcome::Stopped));
    QCOMPARE(file.bytes, QByteArray());

    // The same without a stop: drawn, its last step told to the end where it can tell.
    WorkProgress whole;
    FileSink sink;
    const DrawnFile done = drawn(what, devices, whole, sink);
    QCOMPARE(int(done.outcome), int(DrawnFile::Outcome::Drawn));
    QVERIFY(!done.bytes.isEmpty());
    QCOMPARE(int(whole.step()), lastStep);
    QCOMPARE(whole.permille(), lastStep == int(WorkStep::Encoding) ? -1 : 1000);
}

QTEST_MAIN(TestSitePicture)
#include "tst_sitepicture.moc"
