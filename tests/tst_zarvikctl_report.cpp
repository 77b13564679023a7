// zarvikctl report: the exit statuses (1 for a Fehler only), bad arguments and inputs with
// nothing written, files that cannot be read (named on standard output and in the report, the
// rest reported), never over a device's file (through a link or a hard link, or a name
// without .pdf), the system's name in the report.
#include "FileCases.h"
#include "FileLinks.h"
#include "PdfPages.h"
#include "SiteCells.h"
#include "UncheckableSites.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ctltest;
using namespace sitetest;

// Runs `zarvikctl report` on small sites made for the purpose and compares its exit status, its
// output lines and the text of the PDF it writes. initTestCase builds one temporary folder of
// device files, links and unreadable files that the tests share, and two flags record which of
// them the system let it make, so that rows needing the others are skipped. The data functions
// write "@" for that folder, because its path is known only at run time; each test puts the real
// path in just before the run.
class TestZarvikctlReport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds these slots by name: initTestCase runs first, cleanupTestCase last, and a slot
    // ending in _data fills the table for the test of the same name, which then runs once per row.
    // Renaming one of such a pair breaks the link between them.
    void initTestCase();
    void cleanupTestCase();
    void exitStatus_data();
    void exitStatus();
    void uncheckedFiles_data();
    void uncheckedFiles();
    void neverOverAnInput_data();
    void neverOverAnInput();
    void siteName_data();
    void siteName();
    void recordAcrossRuns();

private:
    // Only joins the names; the file need not exist. QTemporaryDir gives an empty string if its
    // folder could not be made, which is why initTestCase checks isValid() before anything else.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    bool m_symbolicLinks = false; // the system let this account make them
    bool m_posixFiles = false;    // the FIFOs, links and byte names below could be made
    // Lives as long as the test object and removes its contents when destroyed, so after
    // cleanupTestCase.
    QTemporaryDir m_dir;
};

// A check that fails here returns at once, and Qt Test then runs none of the tests. Folders come
// before the files in them, and files before the links to them.
void TestZarvikctlReport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir dir(m_dir.path());
    // "leer" stays empty for the row without .rt1 files. "leer.pdf" is a folder too: its name
    // satisfies the rule on the ending, so that the row using it gets as far as the message about
    // a folder.
    for (const char *folder : {"anlage", "warnung", "paar", "leer", "leer.pdf"})
        QVERIFY(dir.mkdir(folder));
    // Device files by path below the temporary folder. A finding depends on how the addresses of
    // one folder's files fit together, so changing a number here changes the lines expected in
    // exitStatus_data, and also the uses of "paar" and "anlage" in the later tests.
    const struct
    {
        const char *name;
        zarvik::CellImage cells;
    } files[] = {
        // The centre sends to the pump, which listens to address 7 (Fehler); the siren
        // supervises the centre, which sends elsewhere (Fehler), with too short a time (Warnung).
        {"anlage/zentrale.rt1", cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends})},
        {"anlage/pumpe.rt1", cells({.receiveFrom = 7, .own = 2, .target = 1})},
        {"anlage/sirene.rt1", cells({.receiveFrom = 1,
                                     .own = 3,
                                     .target = 1,
                                     .flags = kCyclic,
                                     .interval = 5,
                                     .timeoutFromA = 6})},
        // Too short a time alone: a Warnung.
        {"warnung/s.rt1", cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends})},
        {"warnung/r.rt1", cells({.receiveFrom = 1,
                                 .own = 2,
                                 .target = 1,
                                 .flags = kCyclic,
                                 .interval = 5,
                                 .timeoutFromA = 6})},
        // The help text's pair.
        {"paar/a.rt1", cells({.receiveFrom = 1, .own = 1, .target = 1})},
        {"paar/b.rt1", cells({.receiveFrom = 1, .own = 1, .target = 1})},
    };
    for (const auto &f : files)
        QVERIFY(writeFile(path(f.name), fileBytes(f.cells, QStringLiteral("COM1"))));
    // Lies outside "paar", so that the pair stays free of it and a row has to name it to bring it
    // in.
    QVERIFY(writeFile(path("bad.rt1"), badLineBytes()));
    // Both names end in .pdf and lead to a device's file, so only a look at the file behind the
    // name can tell that a report would destroy it. A refused symbolic link is merely noted, since
    // some accounts may not make them; the hard link is required.
    m_symbolicLinks = testsupport::makeSymbolicLink(path("anlage/pumpe.rt1"), path("link.pdf"));
    QVERIFY(testsupport::makeHardLink(path("anlage/pumpe.rt1"), path("hard.pdf")));

    // Folders of the help text's pair, each with a file that cannot be checked beside it; the
    // reports of user nobody go to a folder everyone may write.
    QVERIFY(writeUncheckableSites(m_dir.path(), {}, m_posixFiles));
    // Needed on every system, as all rows of uncheckedFiles write their report here; only the
    // permissions set further down are for Linux alone.
    QVERIFY(dir.mkdir("ausgabe"));
    if (!testsupport::onLinux())
        return;
    // On Linux these files must have been made; otherwise the rows that need them would be skipped
    // and the run would still pass.
    QVERIFY(m_posixFiles);
    // QTemporaryDir makes its folder for the owner alone, so user nobody could not even reach the
    // files inside.
    QVERIFY(testsupport::openToEveryone(m_dir.path()));
    QVERIFY(testsupport::closeToOthers(path("geheim/pumpe.rt1")));
    // User nobody gets its rights from the "Other" bits: on a folder, ExeOther is the right to
    // enter it, without which WriteOther could not create a file. The owner keeps all three
    // because the other rows write here under the test's own account.
    QVERIFY(QFile::setPermissions(path("ausgabe"),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther | QFileDevice::ExeOther));
}

// What the temporary folder's removal cannot take: a name of bytes.
void TestZarvikctlReport::cleanupTestCase()
{
    // The byte E4 alone is not valid UTF-8, so the name has to be passed as bytes and not as a
    // QString.
    if (m_posixFiles)
        QVERIFY(testsupport::removeFileNamed(path("cp1252"), "Pumpe\xe4.rt1"));
}

void TestZarvikctlReport::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the files' folder
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("out");
    // Only the first line of standard error is compared, and in a row that leaves this empty,
    // none.
    QTest::addColumn<QString>("firstError");

    const QString saved = QStringLiteral("Bericht gespeichert: @/bericht.pdf");
    // The centre (own 1) sends to 2, the pump's address, but the pump listens to 7: the first
    // Fehler. The siren (own 3) listens to 1, whose target is 2 and not 3: the second. No device
    // has address 7: the Hinweis. The siren's 6 s appear inside its Fehler and add no Warnung to
    // the count.
    QTest::newRow("a Fehler: 1, written")
        << QStringList{"-o", "@/bericht.pdf", "@/anlage"} << 1
        << QStringList{"Fehler: zentrale.rt1 sendet an pumpe.rt1 (Adresse 2), aber pumpe.rt1 "
                       "empfängt von Adresse 7, nicht von zentrale.rt1 (Adresse 1): pumpe.rt1 "
                       "ignoriert das Schaltsignal von zentrale.rt1. Abhilfe: bei pumpe.rt1 "
                       "\"Empfang von Adresse\" auf 1 stellen.",
                       "Fehler: sirene.rt1 empfängt von Adresse 1 (zentrale.rt1), aber "
                       "zentrale.rt1 sendet an Adresse 2, nicht an sirene.rt1 (Adresse 3): "
                       "sirene.rt1 geht nach 6 s ohne Nachricht von A in den Fehlerzustand. Keine "
                       "einzelne Änderung behebt das: sirene.rt1 hört nur, was an seine Adresse 3 "
                       "geht; zentrale.rt1 braucht dafür \"Ziel-Adresse\" 3.",
                       "Hinweis: pumpe.rt1 empfängt von Adresse 7, die kein anderes Gerät der "
                       "Auswahl hat; der Sender ist vielleicht nicht dabei.",
                       "3 Geräte geprüft: 2 Fehler, 0 Warnungen, 1 Hinweis.", saved}
        << QString();
    // check says 1 here; the report is a document, its 1 means a Fehler.
    QTest::newRow("a Warnung alone: 0")
        << QStringList{"@/warnung", "-o", "@/bericht.pdf"} << 0
        << QStringList{"Warnung: r.rt1 geht nach 6 s ohne Nachricht von s.rt1 in den "
                       "Fehlerzustand, s.rt1 meldet sich alle 5 s: empfohlen ist mindestens der "
                       "3-fache Wert. Abhilfe: bei r.rt1 \"Fehlerzustand nach … ohne Nachricht "
                       "von A\" auf 15 s stellen oder bei s.rt1 \"autom. Meldeintervall B\" "
                       "auf 2 s stellen.",
                       "2 Geräte geprüft: 0 Fehler, 1 Warnung, 0 Hinweise.", saved}
        << QString();
    // The long option with its value attached, and files in place of a folder. Both devices have 1
    // as own, source and target address, which gives no finding at all, hence status 0.
    QTest::newRow("files, --output=")
        << QStringList{"--output=@/bericht.pdf", "@/paar/a.rt1", "@/paar/b.rt1"} << 0
        << QStringList{"2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise.", saved} << QString();
    const QString noOutput =
        QStringLiteral("zarvikctl report: genau eine Datei für den Bericht mit -o angeben");
    QTest::newRow("no -o") << QStringList{"@/anlage"} << 2 << QStringList{} << noOutput;
    // The two outputs differ so that exitStatus can see that neither the first nor the last is
    // taken: it looks for both files afterwards.
    QTest::newRow("two -o") << QStringList{"-o", "@/anders.pdf", "-o", "@/bericht.pdf", "@/anlage"}
                            << 2 << QStringList{} << noOutput;
    QTest::newRow("no input") << QStringList{"-o", "@/bericht.pdf"} << 2 << QStringList{}
                              << "zarvikctl report: einen Ordner oder mindestens eine Datei "
                                 "angeben";
    QTest::newRow("two names") << QStringList{"--name",        "a",       "--name", "b", "-o",
                                              "@/bericht.pdf", "@/anlage"}
                               << 2 << QStringList{}
                               << "zarvikctl report: höchstens ein --name angeben";
    // `--image` belongs to `zarvikctl check`; report has to turn it down instead of ignoring it.
    QTest::newRow("unknown option")
        << QStringList{"--image", "@/bild.png", "-o", "@/bericht.pdf", "@/anlage"} << 2
        << QStringList{} << "zarvikctl report: unbekannte Option: --image";
    QTest::newRow("a file that is not there")
        << QStringList{"-o", "@/bericht.pdf", "@/fehlt.rt1"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": nicht vorhanden (@/fehlt.rt1)";
    QTest::newRow("a folder without .rt1 files")
        << QStringList{"-o", "@/bericht.pdf", "@/leer"} << 2 << QStringList{}
        << "Fehler bei \"Datei laden!\": im Ordner @/leer liegt keine .rt1-Datei";
    // The missing folder is an error and is not created; the message names the folder and then the
    // whole path.
    QTest::newRow("an output in a missing folder")
        << QStringList{"-o", "@/fehlt/bericht.pdf", "@/anlage"} << 2 << QStringList{}
        << "Fehler bei \"Bericht speichern\": Ordner @/fehlt nicht vorhanden "
           "(@/fehlt/bericht.pdf)";
    // The output is itself one of the inputs, yet the message expected is the one about the
    // ending, not the one about overwriting that neverOverAnInput expects.
    QTest::newRow("an output that is no .pdf")
        << QStringList{"-o", "@/anlage/pumpe.rt1", "@/anlage"} << 2 << QStringList{}
        << "zarvikctl report: -o braucht die Endung .pdf: @/anlage/pumpe.rt1";
    QTest::newRow("an output that is a folder")
        << QStringList{"-o", "@/leer.pdf", "@/anlage"} << 2 << QStringList{}
        << "Fehler bei \"Bericht speichern\": ist ein Ordner (@/leer.pdf)";
}

// A report is written where the status is 0 or 1, and nothing where it is 2.
void TestZarvikctlReport::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QStringList, out);
    QFETCH(QString, firstError);
    const QString report = path("bericht.pdf");
    // Every row writes to the same name, so a report left by the row before would pass for this
    // row's. On the first row there is nothing to remove, and the result is ignored.
    QFile::remove(report);
    arguments.replaceInStrings(QStringLiteral("@"), m_dir.path());
    const Run run = zarvikctl(QStringList{QStringLiteral("report")} + arguments);
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    QCOMPARE(run.outLines(), expectedLines(out, m_dir.path()));
    if (!firstError.isEmpty())
        QCOMPARE(run.errLines().value(0), expectedLine(firstError, m_dir.path()));
    // Compares two truths: a PDF is there exactly when the status is not 2. It therefore catches
    // both a report missing after 0 or 1 and one written in spite of an error.
    QCOMPARE(readFile(report).startsWith("%PDF-1."), exit != 2);
    QVERIFY(!QFile::exists(path("anders.pdf")));
}

// A file that cannot be read is named with its reason, on standard output as in the report
// beside the findings, and counted in the summary; the report of the rest is written; the
// status is 2.
void TestZarvikctlReport::uncheckedFiles_data()
{
    QTest::addColumn<QStringList>("inputs"); // "@" stands for the files' folder
    // Permissions do not stop root, and a file's owner may have rights that others lack, so a
    // refusal for lack of permission is tested as a user with neither.
    QTest::addColumn<bool>("asNobody");
    QTest::addColumn<bool>("posix"); // needs the FIFOs, links and byte names
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("findings"); // the report's section, as it flows

    const QString saved = QStringLiteral("Bericht gespeichert: @/ausgabe/bericht.pdf");
    // Shared by the rows whose site is the pair plus one file that cannot be checked: the two good
    // devices are still compared, and the third is counted apart.
    const QString pairUnchecked =
        QStringLiteral("2 Geräte geprüft, 1 Datei nicht geprüft: 0 Fehler, 0 Warnungen, "
                       "0 Hinweise.");
    // The bad file stands between the good ones, so the run must go on after it. Its line comes
    // before the summary on standard output, but after it in the report.
    QTest::newRow("a bad line, given")
        << QStringList{"@/paar/a.rt1", "@/bad.rt1", "@/paar/b.rt1"} << false << false << 2
        << QStringList{"nicht geprüft: bad.rt1 (Zeile 61 ist keine Zahl)", pairUnchecked, saved}
        << "Befunde " + pairUnchecked + " nicht geprüft: bad.rt1 (Zeile 61 ist keine Zahl)";
    // This file can be read and checked; only its name is odd. The byte that is not UTF-8 is
    // expected as the four characters \xE4, and the status is 1 for the Fehler, not 2.
    const QString cp1252Fehler = QStringLiteral(
        "Fehler: Pumpe\\xE4.rt1 erwartet zyklische Meldungen von zentrale.rt1 (Adresse 1), "
        "aber zentrale.rt1 sendet nicht selbst: Pumpe\\xE4.rt1 geht nach 16 s in den "
        "Fehlerzustand. Abhilfe: bei zentrale.rt1 \"selbst senden\" einschalten.");
    const QString cp1252Summary =
        QStringLiteral("2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.");
    QTest::newRow("a Windows-1252 name") << QStringList{"@/cp1252"} << false << true << 1
                                         << QStringList{cp1252Fehler, cp1252Summary, saved}
                                         << "Befunde " + cp1252Summary + " " + cp1252Fehler;
    // One folder per reason. The file that cannot be checked is called pumpe.rt1 in each, so the
    // lines expected differ only in the reason, which the loop below puts in for %1.
    const struct
    {
        const char *tag;
        const char *folder;
        bool asNobody;
        const char *why;
    } unchecked[] = {
        {"a FIFO", "fifo", false, "keine Datei, sondern eine FIFO"},
        {"a dangling link", "verweis", false, "ein Verweis, der ins Leere zeigt"},
        {"a link to /dev/zero", "geraet", false, "ein Verweis auf ein Gerät"},
        {"a link loop", "kreis", false, "nicht lesbar: zu viele Ebenen symbolischer Verweise"},
        {"a file nobody may read", "geheim", true, "nicht lesbar: keine Berechtigung"},
    };
    for (const auto &u : unchecked) {
        const QString line = QStringLiteral("nicht geprüft: pumpe.rt1 (%1)").arg(u.why);
        QTest::newRow(u.tag) << QStringList{QStringLiteral("@/") + u.folder} << u.asNobody << true
                             << 2 << QStringList{line, pairUnchecked, saved}
                             << "Befunde " + pairUnchecked + " " + line;
    }
}

void TestZarvikctlReport::uncheckedFiles()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, asNobody);
    QFETCH(bool, posix);
    QFETCH(int, exit);
    QFETCH(QStringList, out);
    QFETCH(QString, findings);
    if (posix && !m_posixFiles)
        QSKIP("FIFOs, links to devices and names of bytes are POSIX's (Windows names are "
              "UTF-16)");
    const QString report = path("ausgabe/bericht.pdf");
    // Also clears away a report that user nobody owns: on POSIX systems, removing a file takes
    // write permission on its folder, not on the file.
    QFile::remove(report);
    const QStringList arguments = QStringList{"report", "-o", report} +
                                  inputs.replaceInStrings(QStringLiteral("@"), m_dir.path());
    Run run;
    if (asNobody) {
        QString why;
        // This run does not go through zarvikctl(), so --utf8 is given here, ahead of the command.
        // Without a result the row is skipped, with the reason found in `why`.
        const auto result =
            testsupport::runProgramAsNobody(ZARVIKCTL_PATH, QStringList{"--utf8"} + arguments, why);
        if (!result)
            QSKIP(qPrintable(why));
        // Brought into the same form as an ordinary run, so that the checks below serve both.
        run = Run{result->exitCode, decoded(result->out), decoded(result->err)};
    } else {
        run = zarvikctl(arguments);
    }
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    QCOMPARE(run.outLines(), expectedLines(out, m_dir.path()));
    // Status 2 with nothing on standard error: a file left out is part of the result here, unlike
    // the errors in exitStatus, which stop the report.
    QCOMPARE(run.errLines(), QStringList{});
    // A page breaks long findings into lines; the flowing text lets a whole section be found as
    // one string.
    const QString text = pdftest::flowingText(pdftest::pdfPages(readFile(report)).texts);
    QVERIFY2(text.contains(findings), qPrintable(text));
}

// The report is refused, and nothing written, where it would land on a device's file: through
// a link or a hard link, with the folder or the file given. (The file itself has no .pdf.)
void TestZarvikctlReport::neverOverAnInput_data()
{
    // A bare name below the temporary folder, without "@": the test passes it through path().
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("a link") << "link.pdf" << QStringList{"@/anlage"};
    QTest::newRow("a hard link") << "hard.pdf" << QStringList{"@/anlage"};
    QTest::newRow("a link, the file given")
        << "link.pdf" << QStringList{"@/paar/a.rt1", "@/anlage/pumpe.rt1"};
}

void TestZarvikctlReport::neverOverAnInput()
{
    QFETCH(QString, output);
    QFETCH(QStringList, inputs);
    // Only the rows for the symbolic link are skipped; the hard link is certain to exist, since
    // initTestCase fails without it.
    if (!m_symbolicLinks && output == QLatin1String("link.pdf"))
        QSKIP("This account may not make symbolic links here.");
    const QByteArray before = readFile(path("anlage/pumpe.rt1"));
    // Two failed reads would compare equal at the end, so the content must be there to begin with.
    QVERIFY(!before.isEmpty());
    const Run run = zarvikctl(QStringList{"report", "-o", path(output)} +
                              inputs.replaceInStrings(QStringLiteral("@"), m_dir.path()));
    QVERIFY2(run.exitCode == 2, qPrintable(run.report()));
    QCOMPARE(run.outLines(), QStringList{});
    QCOMPARE(run.errLines().value(0),
             QStringLiteral("Fehler bei \"Bericht speichern\": der Bericht würde die Gerätedatei "
                            "%1 überschreiben (%2)")
                 .arg(QDir::toNativeSeparators(path("anlage/pumpe.rt1")),
                      QDir::toNativeSeparators(path(output))));
    // Read under its own name: link.pdf and hard.pdf lead to the same content, so a write through
    // either would show here.
    QCOMPARE(readFile(path("anlage/pumpe.rt1")), before);
}

// The name in the title and at every page's foot: given, the folder's, the one folder of the
// files, or none.
void TestZarvikctlReport::siteName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title"); // at the foot
    QTest::newRow("the folder's name") << QStringList{"@/anlage"} << "Anlagenbericht anlage";
    QTest::newRow("given") << QStringList{"--name", "Pumpwerk Nord", "@/anlage"}
                           << "Anlagenbericht Pumpwerk Nord";
    QTest::newRow("the files' one folder")
        << QStringList{"@/paar/a.rt1", "@/paar/b.rt1"} << "Anlagenbericht paar";
    // With no single folder to take a name from, the title is the bare word. The test compares
    // whole lines, so any name after it would fail the row.
    QTest::newRow("files of two folders")
        << QStringList{"@/paar/a.rt1", "@/warnung/s.rt1"} << "Anlagenbericht";
}

void TestZarvikctlReport::siteName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);
    const QString report = path("titel.pdf");
    const Run run = zarvikctl(QStringList{"report", "-o", report} +
                              arguments.replaceInStrings(QStringLiteral("@"), m_dir.path()));
    // Either status means a complete report; the findings differ from row to row ("anlage" has
    // Fehler, "paar" none) and do not matter here.
    QVERIFY2(run.exitCode == 0 || run.exitCode == 1, qPrintable(run.report()));
    const pdftest::PdfPages pdf = pdftest::pdfPages(readFile(report));
    // Without pages the loop below would check nothing and pass.
    QVERIFY(!pdf.texts.isEmpty());
    for (const QString &page : pdf.texts)
        QVERIFY2(page.split(QLatin1Char('\n')).contains(title), qPrintable(page));
}

// What the system's record says of each device, as the site window says it: from earlier
// runs, a failed programming never as programmed, a line torn by a crash passed over.
void TestZarvikctlReport::recordAcrossRuns()
{
    // A folder of its own, so that the record written into it cannot change the reports of the
    // other tests.
    const QString folder = path("buch");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + "/a.rt1", fileBytes(cells({.receiveFrom = 1, .own = 1, .target = 1}),
                                                   QStringLiteral("COM1"))));
    QVERIFY(writeFile(folder + "/b.rt1", fileBytes(cells({.receiveFrom = 1, .own = 1, .target = 1}),
                                                   QStringLiteral("COM1"))));
    // Uses address 5 throughout, apart from the pair on address 1, so it adds a third device
    // without a Fehler.
    QVERIFY(writeFile(folder + "/c.rt1", fileBytes(cells({.receiveFrom = 5, .own = 5, .target = 5}),
                                                   QStringLiteral("COM1"))));
    // Time, event, device and details, separated by tabs. For a.rt1 the verified programming at
    // 16:45 follows the reading and is what the report names. For b.rt1 the failure on 3 January
    // is the latest, with the success of 2 January given as the earlier one. The last line breaks
    // off within the name, at "c.r", and has no line end: it must not count for c.rt1, which stays
    // "nie programmiert".
    QVERIFY(writeFile(folder + "/anlagenbuch.txt",
                      "2027-01-02 16:40:00\tausgelesen\ta.rt1\tan COM3; eigene Adresse 1\r\n"
                      "2027-01-02 16:45:00\tprogrammiert und geprüft\ta.rt1\tan COM3\r\n"
                      "2027-01-02 17:00:00\tprogrammiert\tb.rt1\tan COM3\r\n"
                      "2027-01-03 08:10:00\tProgrammieren fehlgeschlagen\tb.rt1\tan COM3; "
                      "Übertragungsfehler bei Byte 40\r\n"
                      "2027-01-03 08:11:00\tprogrammiert\tc.r"));
    const QString report = path("buch.pdf");

    const Run run = zarvikctl({"report", "-o", report, folder});

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QString text = pdftest::flowingText(pdftest::pdfPages(readFile(report)).texts);
    // Each part is looked for on its own in the whole text, so their order on the page is not
    // checked.
    for (const QString &part :
         {QStringLiteral("a.rt1 Datei: "),
          QStringLiteral("Anlagenbuch: programmiert und geprüft am 02.01.2027 16:45"),
          QStringLiteral("b.rt1 Datei: "),
          QStringLiteral("Anlagenbuch: Programmieren fehlgeschlagen am 03.01.2027 08:10 (zuvor "
                         "programmiert am 02.01.2027 17:00)"),
          QStringLiteral("c.rt1 Datei: "), QStringLiteral("Anlagenbuch: nie programmiert")})
        QVERIFY2(text.contains(QDir::toNativeSeparators(part)), qPrintable(part + "\n" + text));
    // The record is no device.
    QVERIFY2(run.out.contains("3 Geräte geprüft"), qPrintable(run.out));
}

// Supplies a main() with a QCoreApplication, so the test needs no display. The .moc file has to be
// included because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestZarvikctlReport)
#include "tst_zarvikctl_report.moc"
