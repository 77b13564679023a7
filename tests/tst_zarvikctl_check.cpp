// zarvikctl check: the findings and exit statuses for a site's files, bad arguments, files
// that cannot be read (named, the rest checked), and the picture written as PNG and as PDF.
#include "FileCases.h"
#include "FileLinks.h"
#include "PdfPages.h"
#include "PdfText.h"
#include "SiteCells.h"
#include "UncheckableSites.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace ctltest;
using namespace sitetest;

class TestZarvikctlCheck : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exitStatus_data();
    void exitStatus();
    void uncheckedFiles_data();
    void uncheckedFiles();
    void imageOfTheReadable();
    void imageNeverOverAnInput_data();
    void imageNeverOverAnInput();
    void pngWritten();
    void pdfWritten_data();
    void pdfWritten();
    void largePicture_data();
    void largePicture();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString deepFolder() const;
    QTemporaryDir m_dir;
    bool m_symbolicLinks = false; // the system let this account make them
    bool m_posixFiles = false;    // the FIFOs, links and byte names below could be made
};

namespace {
// A name of 255 bytes, the most a folder's entry may have.
const QString kLongName = QString(251, 'p') + ".rt1";
} // namespace

// A folder whose path is shorter than PATH_MAX (4096 on Linux) while the path of kLongName in
// it is longer: below folders of 200 bytes, as many as fit.
QString TestZarvikctlCheck::deepFolder() const
{
    const qsizetype room = 4095 - QStringLiteral("/a.rt1").size() - m_dir.path().size() -
                           QStringLiteral("/tief/kurz").size();
    return "tief" + QString("/" + QString(200, 'd')).repeated(room / 201) + "/kurz";
}

void TestZarvikctlCheck::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const struct
    {
        const char *name;
        zarvik::CellImage cells;
    } files[] = {
        // The help text's pair, one address for all: two files with equal content.
        {"a.rt1", cells({.receiveFrom = 1, .own = 1, .target = 1})},
        {"b.rt1", cells({.receiveFrom = 1, .own = 1, .target = 1})},
        // The help text's chain "1,2,3  2,3,4  3,4,5", the repeaters supervising.
        {"g1.rt1", cells({.receiveFrom = 1, .own = 2, .target = 3})},
        {"g2.rt1",
         cells({.receiveFrom = 2, .own = 3, .target = 4, .flags = kSends | kAck | kCyclic})},
        {"g3.rt1",
         cells({.receiveFrom = 3, .own = 4, .target = 5, .flags = kSends | kAck | kCyclic})},
        // The help text's broadcast sender ("selbst senden" off, hidden there) and two
        // listeners supervising it.
        {"bs.rt1", cells({.receiveFrom = 2,
                          .own = 1,
                          .target = 2,
                          .flags = 0,
                          .interval = 5,
                          .timeoutFromA = 16,
                          .mode = 10})},
        {"bl1.rt1", cells({.receiveFrom = 1,
                           .own = 2,
                           .target = 0,
                           .flags = kCyclic,
                           .interval = 5,
                           .timeoutFromA = 15})},
        {"bl2.rt1", cells({.receiveFrom = 1,
                           .own = 2,
                           .target = 0,
                           .flags = kCyclic,
                           .interval = 5,
                           .timeoutFromA = 15})},
        // A second pair on the address of a.rt1 and b.rt1.
        {"c.rt1", cells({.receiveFrom = 1, .own = 1, .target = 1})},
        {"d.rt1", cells({.receiveFrom = 1, .own = 1, .target = 1})},
        {"silent.rt1", cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = 0})},
        {"watcher.rt1", cells({.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic})},
        {"s.rt1", cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends})},
        {"r.rt1", cells({.receiveFrom = 1,
                         .own = 2,
                         .target = 1,
                         .flags = kCyclic,
                         .interval = 5,
                         .timeoutFromA = 6})},
        {"x.rt1", cells({.receiveFrom = 2, .own = 1, .target = 2})},
        {"deaf.rt1", cells({.receiveFrom = 7, .own = 2, .target = 1, .flags = kSends | kAck})},
        {"mute.rt1", cells({.receiveFrom = 1, .own = 2, .target = 1, .flags = 0})},
    };
    for (const auto &f : files)
        QVERIFY(writeFile(path(f.name), fileBytes(f.cells, QStringLiteral("COM1"))));
    m_symbolicLinks = testsupport::makeSymbolicLink(path("a.rt1"), path("link.rt1")) &&
                      testsupport::makeSymbolicLink(path("g1.rt1"), path("link.png"));
    // A system's folder: two devices, a note, and a backups folder that is not read.
    QDir dir(m_dir.path());
    QVERIFY(dir.mkpath("anlage/backups/leer"));
    QVERIFY(writeFile(path("anlage/pumpe.RT1"),
                      fileBytes(cells({.receiveFrom = 1, .own = 1, .target = 1}), "COM1")));
    QVERIFY(writeFile(path("anlage/sirene.rt1"),
                      fileBytes(cells({.receiveFrom = 1, .own = 1, .target = 1}), "COM1")));
    QVERIFY(writeFile(path("anlage/notiz.txt"), "kein Gerät\n"));
    QVERIFY(writeFile(path("anlage/backups/alt.rt1"),
                      fileBytes(cells({.receiveFrom = 7, .own = 8, .target = 9}), "COM1")));
    QVERIFY(testsupport::makeHardLink(path("g1.rt1"), path("hard.pdf")));
    const QByteArray badBytes = badLineBytes();
    QVERIFY(writeFile(path("bad.rt1"), badBytes));

    // Folders of the help text's pair, each with a file that cannot be checked beside it.
    QVERIFY(writeUncheckableSites(m_dir.path(), {"kaputt", "gemischt", "kurz"}, m_posixFiles));
    QVERIFY(writeFile(path("kaputt/pumpe.rt1"), badBytes));
    QVERIFY(writeFile(path("gemischt/kaputt.rt1"), badBytes));
    if (!testsupport::onLinux())
        return;
    m_posixFiles =
        m_posixFiles && testsupport::makeFifo(path("gemischt/fifo.rt1")) &&
        testsupport::makeSymbolicLink(path("gemischt/fehlt.rt1"), path("gemischt/leer.rt1")) &&
        testsupport::makeSymbolicLink("/dev/zero", path("gemischt/null.rt1"));
    QVERIFY(m_posixFiles);
    // User nobody enters every folder and reads every file but one.
    QVERIFY(testsupport::openToEveryone(m_dir.path()));
    QVERIFY(testsupport::closeToOthers(path("geheim/pumpe.rt1")));
    // Moved below the deep folders whole: no name over PATH_MAX can be made directly.
    QVERIFY(writeFile(path("kurz/" + kLongName), pairBytes()));
    QVERIFY(QDir().mkpath(path(deepFolder()).chopped(5)));
    QVERIFY(QDir().rename(path("kurz"), path(deepFolder())));
}

// What the temporary folder's removal cannot take: a name of bytes, a path over PATH_MAX.
void TestZarvikctlCheck::cleanupTestCase()
{
    if (!m_posixFiles)
        return;
    QVERIFY(testsupport::removeFileNamed(path("cp1252"), "Pumpe\xe4.rt1"));
    QVERIFY(QDir().rename(path(deepFolder()), path("kurz")));
}

void TestZarvikctlCheck::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the files' folder
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("firstError");

    QTest::newRow("help pair")
        << QStringList{"@/a.rt1", "@/b.rt1"} << 0
        << QStringList{"2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."} << QString();
    QTest::newRow("help chain: Hinweise only")
        << QStringList{"@/g1.rt1", "@/g2.rt1", "@/g3.rt1"} << 0
        << QStringList{"Hinweis: g3.rt1 sendet an Adresse 5, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "3 Geräte geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise."}
        << QString();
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
    QTest::newRow("1: Fehler")
        << QStringList{"@/silent.rt1", "@/watcher.rt1"} << 1
        << QStringList{"Fehler: watcher.rt1 erwartet zyklische Meldungen "
                       "von silent.rt1 (Adresse 1), aber silent.rt1 sendet "
                       "nicht selbst: watcher.rt1 geht nach 16 s in den "
                       "Fehlerzustand. Abhilfe: bei silent.rt1 \"selbst "
                       "senden\" einschalten.",
                       "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."}
        << QString();
    QTest::newRow("3: Warnung")
        << QStringList{"@/s.rt1", "@/r.rt1"} << 1
        << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens der "
                       "3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht "
                       "von A\" auf 15 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" "
                       "auf 2 s stellen.",
                       "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise."}
        << QString();
    QTest::newRow("4: two pairs on one address")
        << QStringList{"@/a.rt1", "@/b.rt1", "@/c.rt1", "@/d.rt1"} << 1
        << QStringList{"Fehler: Die eigene Adresse 1 haben 4 Geräte (a.rt1, b.rt1, c.rt1 und "
                       "d.rt1): jedes von ihnen empfängt von Adresse 1 und folgt damit allen "
                       "anderen zugleich. Keine einzelne Änderung behebt das: eine Adresse darf "
                       "nur ein Gerät haben, dem andere folgen; bei den übrigen \"eigene "
                       "Adresse\" ändern und bei den Geräten, die ihnen folgen sollen, "
                       "\"Empfang von Adresse\" (frei ist z. B. Adresse 2).",
                       "4 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."}
        << QString();
    // One sender, two receivers: one ignores it, the other does not answer.
    QTest::newRow("9, 12 and 7")
        << QStringList{"@/x.rt1", "@/deaf.rt1", "@/mute.rt1"} << 1
        << QStringList{"Fehler: x.rt1 sendet an deaf.rt1 (Adresse 2), aber deaf.rt1 empfängt von "
                       "Adresse 7, nicht von x.rt1 (Adresse 1): deaf.rt1 ignoriert das "
                       "Schaltsignal von x.rt1. Abhilfe: bei deaf.rt1 \"Empfang von Adresse\" "
                       "auf 1 stellen.",
                       "Fehler: x.rt1 verlangt eine Rückmeldung von mute.rt1 (\"Rückmeldung "
                       "erforderlich\"), aber mute.rt1 sendet nicht selbst und agiert nur als "
                       "Zuhörer: x.rt1 geht nach 12 s ohne Antwort von C in den Fehlerzustand. "
                       "Abhilfe: bei x.rt1 \"Rückmeldung erforderlich\" ausschalten.",
                       "Warnung: x.rt1 sendet im Normalbetrieb an Adresse 2, die 2 Geräte haben "
                       "(deaf.rt1 und mute.rt1): das Handshakeprotokoll des Normalbetriebs gilt "
                       "einem Empfänger, für mehrere ist der \"Broadcastbetrieb\" da. Keine "
                       "einzelne Änderung behebt das: soll x.rt1 mehrere Empfänger schalten, "
                       "x.rt1 auf \"Broadcastbetrieb\" stellen und bei den Empfängern \"selbst "
                       "senden\" ausschalten; sonst braucht jeder Empfänger eine eigene Adresse.",
                       "Hinweis: deaf.rt1 empfängt von Adresse 7, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "3 Geräte geprüft: 2 Fehler, 1 Warnung, 1 Hinweis."}
        << QString();
    QTest::newRow("no file") << QStringList{} << 2 << QStringList{}
                             << "zarvikctl check: einen Ordner oder mindestens eine Datei angeben";
    // Named, and the rest checked.
    QTest::newRow("a bad file")
        << QStringList{"@/g1.rt1", "@/bad.rt1"} << 2
        << QStringList{"nicht geprüft: bad.rt1 (Zeile 61 ist keine Zahl)",
                       "Hinweis: g1.rt1 sendet an Adresse 3, die kein anderes Gerät der Auswahl "
                       "hat; der Empfänger ist vielleicht nicht dabei.",
                       "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "1 Gerät geprüft, 1 Datei nicht geprüft: 0 Fehler, 0 Warnungen, "
                       "2 Hinweise."}
        << QString();
    QTest::newRow("a file that is not there")
        << QStringList{"@/g1.rt1", "@/fehlt.rt1"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": nicht vorhanden (@/fehlt.rt1)";
    // A folder stands for the .rt1 files directly in it: not its subfolders, not other files.
    QTest::newRow("a folder") << QStringList{"@/anlage"} << 0
                              << QStringList{"2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."}
                              << QString();
    QTest::newRow("a folder and a file in it")
        << QStringList{"@/anlage", "@/anlage/pumpe.RT1"} << 0
        << QStringList{"Hinweis: pumpe.RT1 ist mehrfach angegeben (auch als @/anlage/pumpe.RT1) "
                       "und zählt als ein Gerät.",
                       "2 Geräte geprüft: 0 Fehler, 0 Warnungen, 1 Hinweis."}
        << QString();
    QTest::newRow("a folder without devices")
        << QStringList{"@/anlage/backups/leer"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": im Ordner @/anlage/backups/leer liegt keine .rt1-Datei";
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

// Every .rt1 file of a folder, and every file given, is checked or named on a line of its
// own, with the reason, before the findings; the summary counts it; the status is 2. A FIFO
// or a link to a device is never read, so nothing waits on it.
void TestZarvikctlCheck::uncheckedFiles_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the files' folder
    QTest::addColumn<QString>("run");           // "", "shell" (globbed by sh) or "nobody"
    QTest::addColumn<bool>("posix");            // needs the FIFOs, links and byte names
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("out");

    const QString pairUnchecked =
        QStringLiteral("2 Geräte geprüft, 1 Datei nicht geprüft: 0 Fehler, 0 Warnungen, "
                       "0 Hinweise.");
    QTest::newRow("a bad line") << QStringList{"@/kaputt"} << "" << false << 2
                                << QStringList{"nicht geprüft: pumpe.rt1 (Zeile 61 ist keine "
                                               "Zahl)",
                                               pairUnchecked};
    // The name as the system has it, its byte that is no UTF-8 shown as \xE4; the same from
    // the folder as from the shell's list of its files.
    const QStringList cp1252{
        "Fehler: Pumpe\\xE4.rt1 erwartet zyklische Meldungen von zentrale.rt1 (Adresse 1), "
        "aber zentrale.rt1 sendet nicht selbst: Pumpe\\xE4.rt1 geht nach 16 s in den "
        "Fehlerzustand. Abhilfe: bei zentrale.rt1 \"selbst senden\" einschalten.",
        "2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."};
    QTest::newRow("a Windows-1252 name, the folder")
        << QStringList{"@/cp1252"} << "" << true << 1 << cp1252;
    QTest::newRow("a Windows-1252 name, folder/*")
        << QStringList{"@/cp1252"} << "shell" << true << 1 << cp1252;
    QTest::newRow("a FIFO") << QStringList{"@/fifo"} << "" << true << 2
                            << QStringList{"nicht geprüft: pumpe.rt1 (keine Datei, sondern eine "
                                           "FIFO)",
                                           pairUnchecked};
    QTest::newRow("a FIFO given") << QStringList{"@/fifo/a.rt1", "@/fifo/pumpe.rt1"} << "" << true
                                  << 2
                                  << QStringList{"nicht geprüft: pumpe.rt1 (keine Datei, sondern "
                                                 "eine FIFO)",
                                                 "Hinweis: a.rt1 sendet an Adresse 1, die kein "
                                                 "anderes Gerät der Auswahl hat; der Empfänger "
                                                 "ist vielleicht nicht dabei.",
                                                 "Hinweis: a.rt1 empfängt von Adresse 1, die kein "
                                                 "anderes Gerät der Auswahl hat; der Sender ist "
                                                 "vielleicht nicht dabei.",
                                                 "1 Gerät geprüft, 1 Datei nicht geprüft: 0 "
                                                 "Fehler, 0 Warnungen, 2 Hinweise."};
    QTest::newRow("a dangling link")
        << QStringList{"@/verweis"} << "" << true << 2
        << QStringList{"nicht geprüft: pumpe.rt1 (ein Verweis, der ins Leere zeigt)",
                       pairUnchecked};
    QTest::newRow("a link to /dev/zero")
        << QStringList{"@/geraet"} << "" << true << 2
        << QStringList{"nicht geprüft: pumpe.rt1 (ein Verweis auf ein Gerät)", pairUnchecked};
    QTest::newRow("a link loop")
        << QStringList{"@/kreis"} << "" << true << 2
        << QStringList{"nicht geprüft: pumpe.rt1 (nicht lesbar: zu viele Ebenen symbolischer "
                       "Verweise)",
                       pairUnchecked};
    QTest::newRow("a file nobody may read")
        << QStringList{"@/geheim"} << "nobody" << true << 2
        << QStringList{"nicht geprüft: pumpe.rt1 (nicht lesbar: keine Berechtigung)",
                       pairUnchecked};
    QTest::newRow("a path over PATH_MAX")
        << QStringList{"@/" + deepFolder()} << "" << true << 2
        << QStringList{"nicht geprüft: " + kLongName + " (nicht lesbar: Name zu lang)",
                       pairUnchecked};
    // In the order of the files.
    QTest::newRow("several") << QStringList{"@/gemischt"} << "" << true << 2
                             << QStringList{"nicht geprüft: fifo.rt1 (keine Datei, sondern eine "
                                            "FIFO)",
                                            "nicht geprüft: kaputt.rt1 (Zeile 61 ist keine Zahl)",
                                            "nicht geprüft: leer.rt1 (ein Verweis, der ins Leere "
                                            "zeigt)",
                                            "nicht geprüft: null.rt1 (ein Verweis auf ein Gerät)",
                                            "2 Geräte geprüft, 4 Dateien nicht geprüft: 0 Fehler, "
                                            "0 Warnungen, 0 Hinweise."};
}

void TestZarvikctlCheck::uncheckedFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, run);
    QFETCH(bool, posix);
    QFETCH(int, exit);
    QFETCH(QStringList, out);
    if (posix && !m_posixFiles)
        QSKIP("FIFOs, links to devices and names of bytes are POSIX's (Windows names are "
              "UTF-16)");
    arguments.replaceInStrings(QStringLiteral("@"), m_dir.path());
    Run result;
    if (run == QLatin1String("shell")) {
        // As a user types `zarvikctl check anlage/*`: the shell hands the names over as bytes.
        QProcess shell;
        shell.start("/bin/sh", {"-c", "exec \"$0\" --utf8 check \"$1\"/*",
                                QStringLiteral(ZARVIKCTL_PATH), arguments.first()});
        result = finishRun(shell);
    } else if (run == QLatin1String("nobody")) {
        QString why;
        const auto asNobody = testsupport::runProgramAsNobody(
            ZARVIKCTL_PATH, QStringList{"--utf8", "check"} + arguments, why);
        if (!asNobody)
            QSKIP(qPrintable(why));
        result = Run{asNobody->exitCode, decoded(asNobody->out), decoded(asNobody->err)};
    } else {
        result = zarvikctl(QStringList{QStringLiteral("check")} + arguments);
    }
    QVERIFY2(result.exitCode == exit, qPrintable(result.report()));
    QCOMPARE(result.outLines(), out);
    QCOMPARE(result.errLines(), QStringList{});
}

// The picture is written for the devices that could be read: the same as of those alone.
void TestZarvikctlCheck::imageOfTheReadable()
{
    const Run withBad = zarvikctl({"check", "--image", path("mit.png"), path("kaputt")});
    QVERIFY2(withBad.exitCode == 2, qPrintable(withBad.report()));
    QCOMPARE(withBad.outLines(),
             (QStringList{"nicht geprüft: pumpe.rt1 (Zeile 61 ist keine Zahl)",
                          "2 Geräte geprüft, 1 Datei nicht geprüft: 0 Fehler, 0 Warnungen, "
                          "0 Hinweise."}));
    const Run alone = zarvikctl(
        {"check", "--image", path("ohne.png"), path("kaputt/a.rt1"), path("kaputt/b.rt1")});
    QVERIFY2(alone.exitCode == 0, qPrintable(alone.report()));
    const QByteArray png = readFile(path("mit.png"));
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(png, readFile(path("ohne.png")));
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
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QByteArray bytes = readFile(path(name));
    QVERIFY(bytes.startsWith("%PDF-1."));
    // A small site: one A4 page, landscape: 842 by 595 points.
    QCOMPARE(bytes.count("/Type /Page\n"), 1);
    QVERIFY(bytes.contains("/MediaBox [0 0 842.000000 595.000000]"));
    const QStringList lines = pdftest::pdfText(bytes).split(QLatin1Char('\n'));
    QVERIFY2(lines.contains("3 Geräte geprüft: 2 Fehler, 1 Warnung, 1 Hinweis."),
             qPrintable(lines.join('\n')));
    for (const char *device : {"x.rt1", "deaf.rt1", "mute.rt1"})
        QVERIFY2(lines.contains(QLatin1String(device)), qPrintable(lines.join('\n')));
    // The reasons beside the broken links: deaf.rt1 listens to address 7, not to x.rt1;
    // x.rt1 waits for an answer mute.rt1 cannot give.
    for (const char *reason : {"empfängt von 7", "ohne Rückmeldung"})
        QVERIFY2(lines.contains(QString::fromUtf8(reason)), qPrintable(lines.join('\n')));
}

// 40 devices on one address: a picture of about 25850 by 11442 units. No PNG holds it: that is
// exit status 2 with the reason and the way out, and the old picture stays as it was. A PDF
// puts it on A0 pages with no text below 7 pt.
void TestZarvikctlCheck::largePicture_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<int>("pages");

    QTest::newRow("PNG")
        << "gross.png" << 2
        << QStringList{QStringLiteral(
                           "Fehler bei \"Bild speichern\": das Bild wäre %1 × 11442 Pixel "
                           "groß; ein PNG hat höchstens 16384 Pixel je Seite und 64 "
                           "Millionen Pixel: als PDF speichern, das große Bilder auf "
                           "Seiten verteilt (@/gross.png)")
                           .arg(sitetest::kFortyOnOneAddressWidth)}
        << 0;
    QTest::newRow("PDF") << "gross.pdf" << 1 << QStringList{} << 15;
}

void TestZarvikctlCheck::largePicture()
{
    QFETCH(QString, image);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errors);
    QFETCH(int, pages);
    const QString folder = path("eine-adresse");
    QVERIFY(QDir().mkpath(folder));
    for (const zarvik::SiteDevice &device : oneAddress(40))
        QVERIFY(writeFile(folder + "/" + device.name, fileBytes(device.cells, "COM1")));
    const QString picture = path(image);
    QVERIFY(writeFile(picture, "altes Bild\n"));

    const Run run = zarvikctl({"check", "--image", picture, folder});
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.report()));
    QVERIFY2(run.outLines().value(run.outLines().size() - 1).startsWith("40 Geräte geprüft: "),
             qPrintable(run.report()));
    // Nothing of Qt's beside it.
    QCOMPARE(run.errLines(), expectedLines(errors, m_dir.path()));
    QCOMPARE(QDir(m_dir.path()).entryList({".zarvik-*"}, QDir::Files | QDir::Hidden),
             QStringList{});
    const QByteArray bytes = readFile(picture);
    if (pages == 0) {
        QCOMPARE(bytes, QByteArray("altes Bild\n"));
        return;
    }
    const pdftest::PdfPages pdf = pdftest::pdfPages(bytes);
    QCOMPARE(pdf.mediaBoxes, QStringList(pages, QStringLiteral("3370 x 2384")));
    QVERIFY2(pdf.smallestText >= 7 - 1e-6, qPrintable(QString::number(pdf.smallestText)));
}

// No GUI application object is created; QImage decodes without one. The .moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestZarvikctlCheck)
#include "tst_zarvikctl_check.moc"
