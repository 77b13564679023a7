// zarvikctl check: the findings and exit statuses for a site's files, bad arguments, and the
// picture written as PNG and as PDF.
#include "FileLinks.h"
#include "PdfText.h"
#include "SiteCells.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace ctltest;
using namespace sitetest;

// Qt Test runs initTestCase() first, then the other slots in declaration order, calling each one
// once per row of its matching _data slot. The device files are written once and shared by the
// tests, so a test must leave them as it found them; pictures go to names of their own in the same
// folder.
class TestZarvikctlCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exitStatus_data();
    void exitStatus();
    void imageNeverOverAnInput_data();
    void imageNeverOverAnInput();
    void pngWritten();
    void pdfWritten_data();
    void pdfWritten();

private:
    // Turns a bare name into a full path in the temporary folder, which is removed together with
    // its contents when the test object is destroyed.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
    bool m_symbolicLinks = false; // the system let this account make them
};

// Builds the fixture the rows refer to by name. The first three numbers of cells() are the address
// received from, the own address and the target address: cells(1, 2, 3) listens to 1, is 2 and
// sends to 3. The fifth and sixth are the reporting interval and the timeout without a message,
// both in seconds. If a QVERIFY fails here, Qt Test runs none of the test functions.
void TestZarvikctlCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const struct
    {
        const char *name;
        // The member shares its name with the helper cells(); the initialisers below stand outside
        // the struct's scope, so there the name still means the function.
        zarvik::CellImage cells;
    } files[] = {
        // The help text's pair, one address for all: two files with equal content.
        {"a.rt1", cells(1, 1, 1)},
        {"b.rt1", cells(1, 1, 1)},
        // The help text's chain "1,2,3  2,3,4  3,4,5", the repeaters supervising.
        {"g1.rt1", cells(1, 2, 3)},
        {"g2.rt1", cells(2, 3, 4, kSends | kAck | kCyclic)},
        {"g3.rt1", cells(3, 4, 5, kSends | kAck | kCyclic)},
        // The help text's broadcast sender ("selbst senden" off, hidden there) and two
        // listeners supervising it.
        {"bs.rt1", cells(2, 1, 2, 0, 5, 16, 10)},
        {"bl1.rt1", cells(1, 2, 0, kCyclic, 5, 15)},
        {"bl2.rt1", cells(1, 2, 0, kCyclic, 5, 15)},
        // A second pair on the address of a.rt1 and b.rt1.
        {"c.rt1", cells(1, 1, 1)},
        {"d.rt1", cells(1, 1, 1)},
        {"silent.rt1", cells(2, 1, 2, 0)},
        {"watcher.rt1", cells(1, 2, 1, kCyclic)},
        {"s.rt1", cells(2, 1, 2, kSends)},
        {"r.rt1", cells(1, 2, 1, kCyclic, 5, 6)},
        {"x.rt1", cells(2, 1, 2)},
        {"deaf.rt1", cells(7, 2, 1, kSends | kAck)},
        {"mute.rt1", cells(1, 2, 1, 0)},
    };
    for (const auto &f : files)
        QVERIFY(writeFile(path(f.name), fileBytes(f.cells, QStringLiteral("COM1"))));
    // A failure here is not an error: the flag stays false and the rows that need a link are
    // skipped. Both links must succeed, since the flag covers link.rt1 and link.png together. The
    // hard link further down is required instead.
    m_symbolicLinks = testsupport::makeSymbolicLink(path("a.rt1"), path("link.rt1")) &&
                      testsupport::makeSymbolicLink(path("g1.rt1"), path("link.png"));
    // A system's folder: two devices, a note, and a backups folder that is not read.
    QVERIFY(QDir(m_dir.path()).mkpath("anlage/backups/leer"));
    // The upper-case ending is deliberate: the folder rows expect two devices, so the suffix has
    // to match regardless of case. The note and backups/alt.rt1 would change that count if they
    // were read.
    QVERIFY(writeFile(path("anlage/pumpe.RT1"), fileBytes(cells(1, 1, 1), "COM1")));
    QVERIFY(writeFile(path("anlage/sirene.rt1"), fileBytes(cells(1, 1, 1), "COM1")));
    QVERIFY(writeFile(path("anlage/notiz.txt"), "kein Gerät\n"));
    QVERIFY(writeFile(path("anlage/backups/alt.rt1"), fileBytes(cells(7, 8, 9), "COM1")));
    QVERIFY(testsupport::makeHardLink(path("g1.rt1"), path("hard.pdf")));
    // Starts from a valid file's lines and spoils a single one, so that the load fails at a known
    // place. Index 60 counts from zero, hence "Zeile 61" in the expected message.
    QStringList bad = zarvik::rt1::buildLines(cells(1, 2, 3), QStringLiteral("COM1"), "0.0");
    bad[60] = QStringLiteral("x");
    QVERIFY(writeFile(path("bad.rt1"), zarvik::rt1::encodeLines(bad)));
}

// Exit status as the rows fix it: 0 for no findings or only Hinweise, 1 as soon as there is a
// Warnung or a Fehler, 2 when arguments, files or the picture's path are refused. With 2, standard
// output stays empty.
void TestZarvikctlCheck::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the files' folder
    QTest::addColumn<int>("exit");
    // The complete standard output, line by line and in order, so a finding too many fails as
    // surely as a missing one.
    QTest::addColumn<QStringList>("out");
    // An empty string means that standard error is not looked at.
    QTest::addColumn<QString>("firstError");

    // Equal content does not make two files one device: the count must stay 2. Sharing one address
    // is accepted for a pair like this, unlike the four devices of row 4b.
    QTest::newRow("help pair")
        << QStringList{"@/a.rt1", "@/b.rt1"} << 0
        << QStringList{"2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."} << QString();
    // The devices own 2, 3 and 4. The open ends of the chain, target 5 of g3 and source 1 of g1,
    // belong to no file given, which yields two Hinweise and still exit 0.
    QTest::newRow("help chain: Hinweise only")
        << QStringList{"@/g1.rt1", "@/g2.rt1", "@/g3.rt1"} << 0
        << QStringList{"Hinweis: g3.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise."}
        << QString();
    // Both listeners own address 2, which is no conflict because neither sends. Their timeout of
    // 15 s is exactly three times the sender's 5 s, so this row also holds the lower limit at
    // which no Warnung appears.
    QTest::newRow("help broadcast") << QStringList{"@/bs.rt1", "@/bl1.rt1", "@/bl2.rt1"} << 0
                                    << QStringList{"3 Geräte geprüft: 0 Fehler, 0 Warnungen, "
                                                   "0 Hinweise."}
                                    << QString();
    // One file under three names is one device, with a Hinweis.
    QTest::newRow("one file, three names")
        << QStringList{"@/a.rt1", "@/./a.rt1", "@/link.rt1"} << 0
        << QStringList{"Hinweis: a.rt1 sendet an Adresse 1, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: a.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "Hinweis: a.rt1 ist mehrfach angegeben (auch als @/./a.rt1, @/link.rt1) "
                       "und zählt als ein Gerät.",
                       "1 Gerät geprüft: 0 Fehler, 0 Warnungen, 3 Hinweise."}
        << QString();
    // The watcher expects cyclic messages from address 1, whose owner has no flags set. The 16 s
    // come from the timeout that cells() fills in when none is passed.
    QTest::newRow("1: Fehler")
        << QStringList{"@/silent.rt1", "@/watcher.rt1"} << 1
        << QStringList{"Fehler: watcher.rt1 erwartet zyklische Meldungen "
                       "von silent.rt1 (Adresse 1), aber silent.rt1 sendet "
                       "nicht selbst: watcher.rt1 geht nach 16 s in den "
                       "Fehlerzustand. Abhilfe: bei silent.rt1 \"selbst "
                       "senden\" einschalten.",
                       "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."}
        << QString();
    // The timeout of 6 s is longer than the 5 s interval but below 3 * 5 = 15 s, so it is a
    // Warnung and not a Fehler. A Warnung alone already gives exit 1.
    QTest::newRow("3: Warnung")
        << QStringList{"@/s.rt1", "@/r.rt1"} << 1
        << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens der "
                       "3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht "
                       "von A\" auf mindestens 15 s stellen (das 3-fache Meldeintervall).",
                       "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise."}
        << QString();
    QTest::newRow("4b: two pairs on one address")
        << QStringList{"@/a.rt1", "@/b.rt1", "@/c.rt1", "@/d.rt1"} << 1
        << QStringList{"Fehler: 4 Geräte haben die eigene Adresse 1 (a.rt1, b.rt1, c.rt1, "
                       "d.rt1), 4 davon senden im Normalbetrieb (a.rt1, b.rt1, c.rt1, d.rt1): "
                       "ihre Sendungen und Antworten überlagern sich. Abhilfe: sind es getrennte "
                       "Anlagen, braucht jede ihre eigene Adresse (\"eigene Adresse\", "
                       "\"Ziel-Adresse\", \"Empfang von Adresse\"); soll ein Sender mehrere "
                       "Empfänger schalten, bei ihm \"Broadcastbetrieb\" wählen.",
                       "4 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."}
        << QString();
    // deaf and mute both own address 2, the target of x, so one sender is checked against two
    // receivers and each link breaks for its own reason. Only deaf sends from that address, so no
    // overlap is reported.
    QTest::newRow("7 and 9") << QStringList{"@/x.rt1", "@/deaf.rt1", "@/mute.rt1"} << 1
                             << QStringList{"Fehler: x.rt1 sendet an deaf.rt1 (Adresse 2), aber "
                                            "deaf.rt1 empfängt von Adresse 7, nicht von x.rt1 "
                                            "(Adresse 1): deaf.rt1 ignoriert das Schaltsignal "
                                            "von x.rt1. Abhilfe: bei deaf.rt1 \"Empfang von "
                                            "Adresse\" auf 1 stellen oder bei x.rt1 die "
                                            "\"Ziel-Adresse\" ändern.",
                                            "Fehler: x.rt1 verlangt eine Rückmeldung von "
                                            "mute.rt1 (\"Rückmeldung erforderlich\"), aber "
                                            "mute.rt1 sendet nicht selbst und agiert nur als "
                                            "Zuhörer: x.rt1 geht nach 12 s ohne Antwort von C in "
                                            "den Fehlerzustand. Abhilfe: bei x.rt1 \"Rückmeldung "
                                            "erforderlich\" ausschalten oder bei mute.rt1 "
                                            "\"selbst senden\" einschalten.",
                                            "Hinweis: deaf.rt1 empfängt von Adresse 7, die kein "
                                            "anderes Gerät der Auswahl hat; der Sender ist "
                                            "vielleicht nicht dabei.",
                                            "3 Geräte geprüft: 2 Fehler, 0 Warnungen, 1 Hinweis."}
                             << QString();
    QTest::newRow("no file") << QStringList{} << 2 << QStringList{}
                             << "zarvikctl check: einen Ordner oder mindestens eine Datei angeben";
    // One unreadable file ends the whole check: g1.rt1 is valid, yet no finding or summary is
    // printed for it.
    QTest::newRow("a bad file")
        << QStringList{"@/g1.rt1", "@/bad.rt1"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": Zeile 61 ist keine Zahl (@/bad.rt1)";
    // A folder stands for the .rt1 files directly in it: not its subfolders, not other files.
    QTest::newRow("a folder") << QStringList{"@/anlage"} << 0
                              << QStringList{"2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."}
                              << QString();
    // The folder already brings in pumpe.RT1, so naming it again must raise a Hinweis and leave
    // the count at 2.
    QTest::newRow("a folder and a file in it")
        << QStringList{"@/anlage", "@/anlage/pumpe.RT1"} << 0
        << QStringList{"Hinweis: pumpe.RT1 ist mehrfach angegeben (auch als @/anlage/pumpe.RT1) "
                       "und zählt als ein Gerät.",
                       "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 1 Hinweis."}
        << QString();
    QTest::newRow("a folder without devices")
        << QStringList{"@/anlage/backups/leer"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": im Ordner @/anlage/backups/leer liegt keine .rt1-Datei";
    // In this row and the next three the device file is valid, so exit 2 can only come from the
    // options.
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
                                    << "zarvikctl check: unbekannte Option: --port";
}

void TestZarvikctlCheck::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QStringList, out);
    QFETCH(QString, firstError);
    // Tested before "@" is replaced, because the temporary folder's own path could otherwise
    // contain the text searched for.
    if (!m_symbolicLinks && arguments.join(' ').contains("link."))
        QSKIP("This account may not make symbolic links here.");
    // The same folder is put into the expected lines below, so rows stay independent of where the
    // temporary folder lies.
    arguments.replaceInStrings(QStringLiteral("@"), m_dir.path());
    const Run run = zarvikctl(QStringList{QStringLiteral("check")} + arguments);
    // The status is checked first and with the run's report, so a failure shows what the program
    // printed instead of two bare numbers.
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    QCOMPARE(run.outLines(), expectedLines(out, m_dir.path()));
    if (!firstError.isEmpty())
        QCOMPARE(run.errLines().value(0), expectedLine(firstError, m_dir.path()));
}

// The picture is refused, and nothing written, where it would land on a device's file: the
// file itself, a link to it or a hard link.
void TestZarvikctlCheck::imageNeverOverAnInput_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("input"); // as the message names it
    // The link names end in .png and .pdf, so they pass the check of the ending and the refusal
    // must come from where they lead.
    QTest::newRow("link") << "link.png"
                          << "g1.rt1";
    QTest::newRow("hard link") << "hard.pdf"
                               << "g1.rt1";
    QTest::newRow("link to the second input") << "link.png"
                                              << "g1.rt1";
}

void TestZarvikctlCheck::imageNeverOverAnInput()
{
    QFETCH(QString, image);
    QFETCH(QString, input);
    if (!m_symbolicLinks && image == QLatin1String("link.png"))
        QSKIP("This account may not make symbolic links here.");
    const QByteArray before = readFile(path("g1.rt1"));
    // The third row gives g1.rt1 as the second input, which catches a comparison that stops at the
    // first one.
    const QStringList inputs = QTest::currentDataTag() == QLatin1String("link to the second input")
                                   ? QStringList{path("g2.rt1"), path("g1.rt1")}
                                   : QStringList{path("g1.rt1"), path("g2.rt1")};
    const Run run = zarvikctl(QStringList{"check", "--image", path(image)} + inputs);
    QVERIFY2(run.exitCode == 2, qPrintable(run.report()));
    QCOMPARE(run.outLines(), QStringList{});
    // The message must name the device file as it was given, not the link. Passing both paths to
    // one arg() call fills the places in a single pass, so a "%2" inside a path is left alone.
    QCOMPARE(
        run.errLines().value(0),
        QStringLiteral("Fehler bei \"Bild speichern\": das Bild würde die Gerätedatei %1 "
                       "überschreiben (%2)")
            .arg(QDir::toNativeSeparators(path(input)), QDir::toNativeSeparators(path(image))));
    // Writing through either kind of link would change g1.rt1 itself, so comparing its bytes shows
    // whether anything was written.
    QCOMPARE(readFile(path("g1.rt1")), before);
}

void TestZarvikctlCheck::pngWritten()
{
    const QString png = path(QStringLiteral("anlage.png"));
    const Run run =
        zarvikctl({"check", "--image", png, path("g1.rt1"), path("g2.rt1"), path("g3.rt1")});
    // The chain has only Hinweise, so writing the picture leaves the status at 0.
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QByteArray bytes = readFile(png);
    QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    QImage image;
    // Naming the format makes the decoder read the bytes as PNG; the signature alone would also
    // pass for a truncated file.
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
    // The ending has to be recognised in upper case too.
    QTest::newRow(".PDF") << "ANLAGE.PDF";
}

void TestZarvikctlCheck::pdfWritten()
{
    QFETCH(QString, name);
    const Run run = zarvikctl(
        {"check", "--image", path(name), path("x.rt1"), path("deaf.rt1"), path("mute.rt1")});
    // Findings do not hold back the picture: the status is 1 because of two Fehler, and the PDF is
    // written all the same.
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QByteArray bytes = readFile(path(name));
    // The newline in the pattern below matters: without it "/Type /Pages", the page tree's node,
    // would be counted as well.
    QVERIFY(bytes.startsWith("%PDF-1."));
    // A small site: one A4 page, landscape: 842 by 595 points.
    QCOMPARE(bytes.count("/Type /Page\n"), 1);
    QVERIFY(bytes.contains("/MediaBox [0 0 842.000000 595.000000]"));
    const QStringList lines = pdftest::pdfText(bytes).split(QLatin1Char('\n'));
    // contains() on a list compares whole entries, so the summary must stand on a line of its own
    // in the extracted text.
    QVERIFY2(lines.contains("3 Geräte geprüft: 2 Fehler, 0 Warnungen, 1 Hinweis."),
             qPrintable(lines.join('\n')));
    for (const char *device : {"x.rt1", "deaf.rt1", "mute.rt1"})
        QVERIFY2(lines.contains(QLatin1String(device)), qPrintable(lines.join('\n')));
    // The reasons beside the broken links: deaf.rt1 listens to address 7, not to x.rt1;
    // x.rt1 waits for an answer mute.rt1 cannot give.
    for (const char *reason : {"empfängt von 7", "ohne Rückmeldung"})
        QVERIFY2(lines.contains(QString::fromUtf8(reason)), qPrintable(lines.join('\n')));
}

// No GUI application object is created; QImage decodes without one. The .moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestZarvikctlCheck)
#include "tst_zarvikctl_check.moc"
