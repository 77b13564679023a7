// zarvikctl's options for scripts on every command, before or after it: -q (errors only) and
// -v (every byte of every exchange on standard error, as the trace); the help wrapped at
// words; the bash completion of commands, options, ports and files.

#include "PortList.h"
#include "SimulatorProcess.h"
#include "TestSupport.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace ctltest;

// Most tests come as a pair: the _data slot gives the rows, with placeholders for folders and
// port, and the slot of the same name runs them. The folders are kept apart because completion()
// expects exactly the entries of m_dir; a file written there by another test would appear among
// the offers.
class TestZarvikctlOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void quiet_data();
    void quiet();
    void verboseAsTheTrace_data();
    void verboseAsTheTrace();
    void verboseWithoutExchange();
    void quietAndVerbose();
    void helpWrappedAtWords_data();
    void helpWrappedAtWords();
    void completion_data();
    void completion();
    void completionOfPorts();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList expanded(QStringList arguments) const;
    QTemporaryDir m_dir;   // what the completion lists
    QTemporaryDir m_other; // what the commands write, and a file alone in its folder
    SimulatorProcess m_sim;
};

void TestZarvikctlOptions::initTestCase()
{
    QVERIFY(m_dir.isValid() && m_other.isValid());
    // Differs from the start image in the device's own address alone, which is enough for diff to
    // end with 1 on a.rt1 and b.rt1.
    zarvik::CellImage other = testsupport::kStartImage;
    other[zarvik::cell::kOwnAddress] = 7;
    QVERIFY(writeFile(path("a.rt1"), fileBytes(testsupport::kStartImage, "COM1")));
    QVERIFY(writeFile(path("b.rt1"), fileBytes(other, "COM1")));
    // No configuration file: completion must leave it out after show but offer it after -o, which
    // takes any file.
    QVERIFY(writeFile(path("notiz.txt"), "keine Gerätedatei\n"));
    QVERIFY(QDir().mkpath(path("sub")));
    // The program row of verboseAsTheTrace_data() names this file as "%/einzeln/einzeln.rt1".
    QVERIFY(writeFile(aloneIn(m_other.path(), "einzeln.rt1"), fileBytes(other, "COM1")));
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
}

// "@" for the test's folder, "%" for the other, "SIM" for the simulator's port.
QStringList TestZarvikctlOptions::expanded(QStringList arguments) const
{
    // `arguments` is a copy, so the caller's list keeps its placeholders. The number and order of
    // the arguments do not change, which verboseAsTheTrace() uses to find the trace's path.
    arguments.replaceInStrings("@", m_dir.path());
    arguments.replaceInStrings("%", m_other.path());
    // The anchors keep a folder name that happens to contain "SIM" from being changed.
    arguments.replaceInStrings(QRegularExpression("^SIM$"), m_sim.terminalPath());
    return arguments;
}

void TestZarvikctlOptions::quiet_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("err"); // all of it
    QTest::newRow("show") << QStringList{"show", "-q", "@/a.rt1"} << 0 << "";
    QTest::newRow("diff, before the command")
        << QStringList{"-q", "diff", "@/a.rt1", "@/b.rt1"} << 1 << "";
    // Written to the other folder so that the completion rows do not find it.
    QTest::newRow("read into a file")
        << QStringList{"read", "--quiet", "--port", "SIM", "-o", "%/gelesen.rt1"} << 0 << "";
    // Without -o the read-out's words and its result line are left out.
    QTest::newRow("read, described") << QStringList{"-q", "read", "--port", "SIM"} << 0 << "";
    QTest::newRow("doctor") << QStringList{"doctor", "-q", "--port", "SIM"} << 0 << "";
    // Errors are still said under -q. A missing file ends with 2, whereas the missing port in the
    // next row ends with 1.
    QTest::newRow("an error is said")
        << QStringList{"show", "-q", "@/fehlt.rt1"} << 2
        << "Fehler bei \"Datei laden!\": nicht vorhanden (@/fehlt.rt1)\n";
#ifndef Q_OS_WIN
    QTest::newRow("a port that is missing")
        << QStringList{"read", "-q", "--port", "@/ttyNONE"} << 1
        << "Schnittstelle @/ttyNONE kann nicht geöffnet werden: nicht vorhanden (Die "
           "Schnittstelle gibt es auf diesem Rechner nicht. Ist der Adapter angeschlossen?)\n";
#endif
}

void TestZarvikctlOptions::quiet()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, err);
    const Run run = zarvikctl(expanded(arguments));
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    // Holds for each row, the errors included: under -q nothing goes to standard output, and diff
    // tells its result by the exit status alone.
    QVERIFY2(run.out.isEmpty(), qPrintable(run.report()));
    // The whole of standard error is compared, so a stray progress line fails the rows that expect
    // "". expectedLine() gets the folder for the "@" in the expected text.
    QCOMPARE(run.err, expectedLine(err, m_dir.path()));
}

// read sends 128 read requests. program is called here without --verify and --backup and sends
// none, so its row shows that the trace also holds an exchange that only writes.
void TestZarvikctlOptions::verboseAsTheTrace_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("requests"); // read requests, E3
    QTest::newRow("read") << QStringList{"-v", "read", "--port", "SIM", "--trace", "%/read.trace"}
                          << 128;
    QTest::newRow("program") << QStringList{"program",
                                            "--verbose",
                                            "--port",
                                            "SIM",
                                            "--trace",
                                            "%/program.trace",
                                            "%/einzeln/einzeln.rt1"}
                             << 0;
}

// Every byte on standard error, line for line as the trace file has it.
void TestZarvikctlOptions::verboseAsTheTrace()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, requests);
    const Run run = zarvikctl(expanded(arguments));
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    // The path is the argument after "--trace". Its index comes from the unexpanded list, whose
    // positions are the same.
    const QString tracePath = expanded(arguments).at(arguments.indexOf("--trace") + 1);
    const QStringList trace = lines(decoded(readFile(tracePath)));
    QCOMPARE(trace.first(), QString("# zarvikctl: us seit Start, TX gesendet / RX empfangen, "
                                    "Byte hex, Schnittstelle"));
    const QStringList err = run.errLines();
    // Makes sure that there was a real exchange: an almost empty trace would match the start of
    // standard error easily, and the program row's count of 0 would hold as well.
    QVERIFY2(trace.size() > 100, qPrintable(trace.join('\n')));
    // Only as many lines as the trace has are compared, from the first on; standard error may go
    // on after them.
    QCOMPARE(err.mid(0, trace.size()), trace);
    // A trace line holds the time, the direction, one byte and the port, as in "1520 TX E3 PORT".
    // The port is escaped because its path may contain characters with a meaning in a pattern.
    const QRegularExpression request("^\\d+ TX E3 " +
                                     QRegularExpression::escape(m_sim.terminalPath()) + "$");
    QCOMPARE(trace.filter(request).size(), requests);
}

void TestZarvikctlOptions::verboseWithoutExchange()
{
    // show talks to no device, so -v has nothing to report and must leave both outputs as they are
    // without it.
    const Run plain = zarvikctl({"show", path("a.rt1")});
    const Run verbose = zarvikctl({"-v", "show", path("a.rt1")});
    QCOMPARE(verbose.exitCode, 0);
    QCOMPARE(verbose.out, plain.out);
    QCOMPARE(verbose.err, QString());

    // Here -v works without --trace, so the exchange is seen on standard error alone.
    const Run doctor = zarvikctl({"doctor", "-v", "--port", m_sim.terminalPath()});
    QVERIFY2(doctor.exitCode == 0, qPrintable(doctor.report()));
    const QString port = QRegularExpression::escape(m_sim.terminalPath());
    // The lead-in, the read request for cell 0 and the device's answer.
    QCOMPARE(doctor.errLines().filter(QRegularExpression("^\\d+ TX 00 " + port + "$")).size(), 5);
    // Exactly one request and one answer: the simulator replied at the first attempt. Only the
    // form of the answer is checked, not its value.
    QCOMPARE(doctor.errLines().filter(QRegularExpression("^\\d+ TX E3 " + port + "$")).size(), 1);
    QCOMPARE(
        doctor.errLines().filter(QRegularExpression("^\\d+ RX [0-9A-F]{2} " + port + "$")).size(),
        1);
}

void TestZarvikctlOptions::quietAndVerbose()
{
    // One option stands before the command and one after it, so the conflict has to be noticed
    // across both places. Only the first line of standard error is compared; others may follow.
    const Run run = zarvikctl({"-q", "show", "-v", path("a.rt1")});
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.errLines().first(), QString("zarvikctl show: -q und -v schließen einander aus"));
}

// The line is compared by its beginning, which is why the report row can stop after the argument's
// name and the short rows after "--help".
void TestZarvikctlOptions::helpWrappedAtWords_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line"); // a line of the help, whole
    QTest::newRow("zarvikctl") << QStringList{"--help"}
                               << "  -q, --quiet                    Nur Fehler melden; das "
                                  "Ergebnis sagt der";
    QTest::newRow("check") << QStringList{"check", "--help"}
                           << "  ORDNER|DATEI.rt1  Der Ordner der Anlage oder die "
                              "Konfigurationsdateien der";
    QTest::newRow("report") << QStringList{"report", "--help"} << "  ORDNER|DATEI.rt1 ";
    QTest::newRow("program") << QStringList{"program", "--help"}
                             << "Aufruf: zarvikctl program [--port P]... [--backup ORDNER] "
                                "[--verify] [--force]";
    for (const char *command : {"ports", "read", "show", "diff", "doctor"})
        QTest::newRow(command) << QStringList{command, "--help"} << "  -h, --help";
}

// No line wider than 79 columns, every text broken only at blanks: the options' texts stand
// whole once the lines are joined.
void TestZarvikctlOptions::helpWrappedAtWords()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList help = run.out.split('\n');
    // The size of a QString counts an umlaut as one, as a terminal shows it; counting the UTF-8
    // bytes would make such lines seem too wide.
    for (const QString &each : help)
        QVERIFY2(each.size() <= 79, qPrintable(each));
    QVERIFY2(std::any_of(help.begin(), help.end(),
                         [&](const QString &each) { return each.startsWith(line); }),
             qPrintable(run.out));
    // simplified() turns each line break with its indentation into one blank. A text broken
    // between words is whole again, whereas a word cut in two keeps a blank inside and is not
    // found.
    const QString joined = run.out.simplified();
    QVERIFY2(joined.contains("Jedes Byte auf der Leitung mit Zeit auf der Standardfehlerausgabe"),
             qPrintable(run.out));
    // Only the commands' own help has this wording. The general help, called with the single
    // argument "--help", says it differently, as its row shows.
    if (arguments.size() > 1)
        QVERIFY2(joined.contains("Nur Fehler melden, auf der Standardfehlerausgabe; das Ergebnis "
                                 "sagt der Exit-Status."),
                 qPrintable(run.out));
}

void TestZarvikctlOptions::completion_data()
{
    QTest::addColumn<QStringList>("words"); // after the program, the last being completed
    QTest::addColumn<QStringList>("offered");
    // An empty last word means that nothing has been typed yet, so all commands are offered.
    QTest::newRow("commands") << QStringList{""}
                              << QStringList{"ports", "read",   "program", "show",   "diff",
                                             "check", "report", "doctor",  "backups"};
    QTest::newRow("a command begun") << QStringList{"sh"} << QStringList{"show"};
    QTest::newRow("after an option before the command")
        << QStringList{"-v", "do"} << QStringList{"doctor"};
    // "--" brings the long options only; the single "-" in the next row brings the short ones too.
    QTest::newRow("a command's long options")
        << QStringList{"check", "--"}
        << QStringList{"--help", "--utf8", "--quiet", "--verbose", "--image", "--json"};
    QTest::newRow("all options, after --utf8")
        << QStringList{"--utf8", "diff", "-"}
        << QStringList{"-h", "--help", "--utf8", "-q", "--quiet", "-v", "--verbose", "--json"};
    QTest::newRow("the program's own options")
        << QStringList{"--ver"} << QStringList{"--version", "--verbose"};
    // The begun word limits the offers to names starting with it, which keeps the machine's own
    // ports under /dev out of the result. completionOfPorts() covers those.
    QTest::newRow("port names") << QStringList{"read", "--port", "CO"}
                                << QStringList{"COM1", "COM2", "COM3", "COM4"};
    QTest::newRow("port names, short option")
        << QStringList{"doctor", "-p", "COM"} << QStringList{"COM1", "COM2", "COM3", "COM4"};
    // notiz.txt lies in the same folder and must be missing here, as it is neither a folder nor an
    // .rt1 file.
    QTest::newRow("configuration files and folders")
        << QStringList{"show", "@/"} << QStringList{"@/sub", "@/a.rt1", "@/b.rt1"};
    QTest::newRow("a folder for --backup")
        << QStringList{"program", "--backup", "@/"} << QStringList{"@/sub"};
    QTest::newRow("any file for -o")
        << QStringList{"read", "--port", "COM1", "-o", "@/n"} << QStringList{"@/notiz.txt"};
    QTest::newRow("nothing for a name") << QStringList{"report", "--name", ""} << QStringList{};
    QTest::newRow("nothing after ports") << QStringList{"ports", ""} << QStringList{};
}

void TestZarvikctlOptions::completion()
{
#ifdef Q_OS_WIN
    QSKIP("bash completion is installed on Linux only");
#else
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    words.replaceInStrings("@", m_dir.path());
    offered.replaceInStrings("@", m_dir.path());
    QProcess bash;
    // After the script text, "bash" becomes $0 and the completion file $1. The shift drops that
    // file, leaving the program and the words as COMP_WORDS. With "sh" as the only word there are
    // two entries and COMP_CWORD is 1, the word being completed.
    bash.start("bash", QStringList{"-c",
                                   "source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _zarvikctl; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\"",
                                   "bash", ZARVIK_SOURCE_DIR "/resources/zarvikctl.bash-completion",
                                   ZARVIKCTL_PATH} +
                           words);
    // When nothing is offered, printf still prints one newline. The rows that expect an empty list
    // rely on outLines() not counting it as an entry.
    const Run run = finishRun(bash);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QStringList given = run.outLines();
    // Both lists are sorted, so the order of the offers is free, but an offer made twice would
    // fail.
    given.sort();
    offered.sort();
    QCOMPARE(given, offered);
#endif
}

// Every port and stable name of this machine, as zarvikctl ports lists them, besides COM1-COM4.
void TestZarvikctlOptions::completionOfPorts()
{
#ifdef Q_OS_WIN
    QSKIP("bash completion is installed on Linux only");
#else
    // The list is built at run time with the functions for ports and stable names, since each
    // machine has others; on one without any, the four COM names remain.
    QStringList expected{"COM1", "COM2", "COM3", "COM4"};
    for (const zarvik::PortInfo &port : zarvik::availablePorts())
        expected << port.location;
    for (const zarvik::StableName &name : zarvik::stableNames())
        expected << name.path;
    expected.sort();
    QProcess bash;
    // The empty word after --port lets everything through. The words are fixed here, so no shift
    // is needed: $2 is the program, and index 3 is the empty word behind it, "doctor" and
    // "--port".
    bash.start("bash",
               {"-c",
                "source \"$1\"; COMP_WORDS=(\"$2\" doctor --port ''); COMP_CWORD=3; "
                "_zarvikctl; printf '%s\\n' \"${COMPREPLY[@]}\"",
                "bash", ZARVIK_SOURCE_DIR "/resources/zarvikctl.bash-completion", ZARVIKCTL_PATH});
    const Run run = finishRun(bash);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QStringList given = run.outLines();
    given.sort();
    QCOMPARE(given, expected);
#endif
}

QTEST_GUILESS_MAIN(TestZarvikctlOptions)
#include "tst_zarvikctl_options.moc"
