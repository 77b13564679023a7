// End-to-end tests of zarvikctl without a device: show, diff, argument errors, help and
// the port list.

#include "ConfigImage.h"
#include "PortList.h"
#include "Rt1File.h"
#include "TestSupport.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvik;
using namespace ctltest;

// Runs the zarvikctl program as a child process on files the tests write themselves, then checks
// its exit code, standard output and standard error. Qt Test calls a slot ending in _data first
// and then the test of the same name once per row, so the names and types in QFETCH must match the
// columns. Test images start from testsupport::kStartImage, get some cells changed, are encoded
// and written to a temporary folder, and their paths go to the program. Expected exit codes are 0
// for success or equal files, 1 for differences or a trace that cannot be created, and 2 for
// refused arguments and unusable files.
class TestZarvikctlFiles : public QObject
{
    Q_OBJECT
private slots:
    void show_data();
    void show();
    void namesShownSafely_data();
    void namesShownSafely();
    void namesByteForByte_data();
    void namesByteForByte();
    void diff();
    void badArguments_data();
    void badArguments();
    void traceThatCannotBeWritten();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void helpPerCommand_data();
    void helpPerCommand();
    void version();
    void portsAndStableNames();

private:
    // Shared by the tests of this object, so each test picks its own file names; the rows of one
    // test reuse a name and overwrite the file. The folder goes with the object.
    QTemporaryDir m_dir;
};

void TestZarvikctlFiles::show_data()
{
    // A flat list of pairs keeps the rows short: {9, 5, 63, 255} sets cell 9 to 5 and cell 63 to
    // 255. An empty list leaves the start image as it is.
    QTest::addColumn<QList<int>>("cellValues"); // cell, value, cell, value, ...
    QTest::addColumn<QStringList>("expected");  // consecutive lines of the output
    QTest::newRow("start values")
        << QList<int>{}
        << QStringList{"Optionen (Zelle 9 = 3)",
                       "  selbst senden: ja",
                       "  Rückmeldung erforderlich: ja",
                       "  zykl. Meldung erforderlich: nein",
                       "Zeiten",
                       "  autom. Meldeintervall B: 5 sec",
                       "  Fehlerzustand nach 1200 x 0.01 sec (12.00 sec) ohne Antwort von C",
                       "  Fehlerzustand nach 16 sec ohne Nachricht von A"};
    // Cell 9 holds one bit per option: 5 is binary 101, so the first and third options are on and
    // the second is off. Cells 63 and 64 form one number with the low byte first: 255 + 255 * 256
    // = 65535, the largest it can hold.
    QTest::newRow("flags 5, longest interval")
        << QList<int>{9, 5, 63, 255, 64, 255}
        << QStringList{"  selbst senden: ja", "  Rückmeldung erforderlich: nein",
                       "  zykl. Meldung erforderlich: ja", "Zeiten",
                       "  autom. Meldeintervall B: 65535 sec"};
    // Cell 61 is not set here, so the 100 half milliseconds for the next try come from the start
    // image. Cell 60 gives 3 * 0.5 ms = 1.5 ms, and 255 is the top of the range for the tries in
    // cell 62.
    QTest::newRow("system parameters")
        << QList<int>{60, 3, 62, 255}
        << QStringList{"Systemparameter", "  HF-Timeout: 3 x 0.5 ms (1.5 ms)",
                       "  nächster Versuch: 100 x 0.5 ms (50.0 ms)", "  Anzahl Versuche: 255"};
    // The heading keeps the raw value 2 although the text below it is the one for 3, so a
    // maintainer of the output must not normalise the number in the heading.
    QTest::newRow("relay 1 behaviour 2 shows like 3")
        << QList<int>{90, 2}
        << QStringList{"Funktion Relais 1 (Zelle 90 = 2)",
                       "  Betriebsart mit überwachter Funkstrecke: Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> angezogen",
                       "  Tast-Funktion",
                       "  Timer Relais 1: 0 x 0.01s (0.00 sec) (nur mit Timer-Funktion)"};
    // The value 12 in cell 90 selects the timer function counted in whole seconds. Cells 65 and 66
    // hold the time, low byte first: 44 + 1 * 256 = 300.
    QTest::newRow("relay 1 timer in seconds")
        << QList<int>{90, 12, 65, 44, 66, 1}
        << QStringList{"Funktion Relais 1 (Zelle 90 = 12)",
                       "  Betriebsart mit überwachter Funkstrecke: keine Änderung bei Fehler "
                       "(Schaltbetrieb)",
                       "  Timer-Funktion", "  Timer Relais 1: 300 x 1sec"};
    // With 5 in cell 91 the timer counts hundredths: 250 * 0.01 s = 2.50 sec. Relay 2 takes its
    // time from cell 67 on, relay 1 from cell 65 on.
    QTest::newRow("relay 2 timer in hundredths")
        << QList<int>{91, 5, 67, 250}
        << QStringList{"Funktion Relais 2 (Zelle 91 = 5)",
                       "  Betriebsart mit überwachter Funkstrecke: Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> Schaltbetrieb",
                       "  Timer-Funktion", "  Timer Relais 2: 250 x 0.01s (2.50 sec)"};
    // The hint needs both parts: 10 in cell 92 and a relay cell in use, here 4 in cell 90. It must
    // follow directly on the firmware line, whose 2.10 is cell 126, a dot and cell 127 printed as
    // plain numbers.
    QTest::newRow("broadcast with relay cells that a load clears")
        << QList<int>{92, 10, 90, 4, 126, 2, 127, 10}
        << QStringList{"Firmware: 2.10",
                       "Hinweis: Broadcastbetrieb - beim Laden und beim Programmieren werden "
                       "die Zellen 90 und 91 gelöscht"};
}

void TestZarvikctlFiles::show()
{
    QFETCH(QList<int>, cellValues);
    QFETCH(QStringList, expected);
    CellImage cells = testsupport::kStartImage;
    // The bound i + 1 keeps the read of the value inside the list, so a cell number left without a
    // value at the end would be ignored. The cast fits the value into the one byte a cell has.
    for (qsizetype i = 0; i + 1 < cellValues.size(); i += 2)
        cells[cellValues[i]] = std::uint8_t(cellValues[i + 1]);
    const QString path = m_dir.filePath("show.rt1");
    QVERIFY(writeFile(path, fileBytes(cells, "/dev/ttyUSB7")));

    const Run run = zarvikctl({"show", path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    QCOMPARE(lines.mid(0, 2),
             QStringList({"Datei: " + path, "Schnittstelle (Zeile 129): /dev/ttyUSB7"}));
    // Finds the block by its first line and compares as many lines as the row lists, so a row
    // tests only its own part of the output. The first expected line must be one that does not
    // occur earlier in the output, or the comparison starts at the wrong place.
    const qsizetype at = lines.indexOf(expected.first());
    QVERIFY2(at >= 0, qPrintable(run.out));
    QCOMPARE(lines.mid(at, expected.size()), expected);
}

void TestZarvikctlFiles::namesShownSafely_data()
{
    // Line 129 as the file holds it, and as zarvikctl show prints it.
    QTest::addColumn<QByteArray>("line");
    // The doubled backslash in this column is a literal one: the program is expected to print the
    // four characters \x1B in place of the single byte 0x1B.
    QTest::addColumn<QString>("shown");
    QTest::newRow("escape sequence and bell")
        << QByteArray("COM1\x1B[2J\x1B]0;x\x07") << "COM1\\x1B[2J\\x1B]0;x\\x07";
    // Windows-1252 leaves 0x9D undefined: it stands for the control character U+009D.
    QTest::newRow("C1 control from the code page") << QByteArray("COM\x9D"
                                                                 "1")
                                                   << "COM\\x9D1";
    // 0x7F lies above the printable ASCII range, so a check for values below 0x20 alone would let
    // it through.
    QTest::newRow("delete") << QByteArray("COM1\x7F") << "COM1\\x7F";
    // Tab is escaped too, although it is harmless in most text; the newline that ends a line is
    // the one control character the test accepts.
    QTest::newRow("tab") << QByteArray("COM\t1") << "COM\\x091";
    // Byte 0xDC is Ü in Windows-1252. It is a letter, so it must come out as itself: escaping
    // every byte above 0x7F would break this row.
    QTest::newRow("ordinary name") << QByteArray("/dev/tty\xDC"
                                                 "SB0")
                                   << "/dev/ttyÜSB0";
}

void TestZarvikctlFiles::namesShownSafely()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QStringList lines = rt1::buildLines(testsupport::kStartImage, "COM1", "0.0");
    QByteArray bytes = rt1::encodeLines(lines);
    // The port name is swapped in the encoded bytes, so the row's raw bytes reach the file without
    // passing through the encoder. The line ends on both sides make the pattern match a whole line
    // and not a part of a longer one.
    bytes.replace("\r\nCOM1\r\n", "\r\n" + line + "\r\n");
    const QString path = m_dir.filePath("names.rt1");
    QVERIFY(writeFile(path, bytes));

    const Run run = zarvikctl({"show", path});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.outLines().at(1), "Schnittstelle (Zeile 129): " + shown);
    // Goes over the whole output, not only the port line, so a control character printed anywhere
    // fails. The category covers the codes below 0x20, 0x7F and the range U+0080 to U+009F.
    for (const QChar c : run.out)
        QVERIFY2(c == '\n' || c.category() != QChar::Other_Control, qPrintable(run.out));
}

// File names that are no UTF-8 are opened and written exactly as given and shown with their
// bad bytes visible. The shell hands zarvikctl the raw bytes ("\377" is 0xFF).
void TestZarvikctlFiles::namesByteForByte_data()
{
    // The words pass through C++ first and the shell second: \\377 in the source is \377 for
    // printf, which turns it into the byte 0xFF. The double quotes around $(...) keep the result
    // one argument.
    QTest::addColumn<QString>("command"); // after "zarvikctl ", in the shell's words
    QTest::addColumn<int>("exit");
    // An empty text skips the check of the first line, as for diff, which prints nothing for equal
    // cells. With exit 2 the line is looked for on standard error, otherwise on standard output.
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QByteArray>("written"); // a file that must exist afterwards, or ""
    QTest::newRow("show") << "show \"$(printf 'bad\\377.rt1')\"" << 0 << "Datei: bad\\xFF.rt1"
                          << QByteArray();
    QTest::newRow("diff") << "diff \"$(printf 'bad\\377.rt1')\" good.rt1" << 0 << ""
                          << QByteArray();
    // \\376 is octal for 0xFE, the same byte as in the last column, so the picture must be found
    // under exactly the name that the shell passed.
    QTest::newRow("check, picture under a bad name")
        << "check --image \"$(printf 'bild\\376.png')\" \"$(printf 'bad\\377.rt1')\" good.rt1" << 0
        << "2 Geräte geprüft: 0 Fehler" << QByteArray("bild\xfe.png");
    QTest::newRow("a missing file, in German")
        << "show \"$(printf 'fehlt\\375.rt1')\"" << 2
        << "Fehler bei \"Datei laden!\": nicht vorhanden (fehlt\\xFD.rt1)" << QByteArray();
    // The message has to repeat the whole argument; one that named only the letter x would hide
    // that a file name starting with a dash was meant.
    QTest::newRow("an option as typed")
        << "check -x.rt1" << 2 << "zarvikctl check: unbekannte Option: -x.rt1" << QByteArray();
}

void TestZarvikctlFiles::namesByteForByte()
{
    QFETCH(QString, command);
    QFETCH(int, exit);
    QFETCH(QString, firstLine);
    QFETCH(QByteArray, written);
    // A folder of its own serves as the working directory, because the commands name their files
    // without a path.
    const QDir dir(m_dir.filePath("names"));
    QVERIFY(dir.mkpath("."));
    // The system calls below take bytes, so the folder is encoded once and the raw file name is
    // appended without going through QString.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    QVERIFY(writeFile(dir.filePath("good.rt1"), fileBytes(testsupport::kStartImage, "COM1")));
    // The same image under a name with the byte 0xFF, written by the system's own call.
    const QByteArray bytes = fileBytes(testsupport::kStartImage, "COM1");
    // QFile takes its name as a QString, which cannot be relied on to carry a lone 0xFF through
    // decoding and encoding. ::open uses the bytes as they are.
    const int fd = ::open(folder + "bad\xff.rt1", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
    // Removes a picture from an earlier run, so that finding it later proves this run wrote it.
    if (!written.isEmpty())
        ::unlink(folder + written);

    QProcess process;
    process.setWorkingDirectory(dir.path());
    // In sh -c the first argument after the script becomes $0, so the path of the program needs no
    // quoting inside the script. exec replaces the shell with zarvikctl, so the exit code and the
    // output belong to zarvikctl itself.
    process.start("/bin/sh", {"-c", "exec \"$0\" " + command, QStringLiteral(ZARVIKCTL_PATH)});
    QVERIFY(process.waitForStarted(kRunMs));
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    const QStringList lines = exit == 2 ? run.errLines() : run.outLines();
    // value(0) gives an empty string when there is no output at all, which fails the check with a
    // report instead of reading past the list.
    if (!firstLine.isEmpty())
        QVERIFY2(lines.value(0).startsWith(firstLine), qPrintable(run.report()));
    if (!written.isEmpty()) {
        struct stat st = {};
        // Looks the file up by its raw bytes; QFileInfo would need a decoded name and might test a
        // different one.
        QCOMPARE(::stat(folder + written, &st), 0);
        QVERIFY(st.st_size > 0);
        // Nothing under the name a lossy decoding would give.
        QVERIFY(!QFileInfo::exists(dir.filePath(QString::fromUtf8(written))));
    }
}

void TestZarvikctlFiles::diff()
{
    CellImage a = testsupport::kStartImage;
    CellImage b = a;
    b[10] = 7;
    b[50] = 3;
    // Cell 64 is the high byte of the interval and cell 63 stays 5: 2 * 256 + 5 = 517 sec, shown
    // as one change for both cells.
    b[64] = 2;
    b[124] = 1;
    b[125] = 25;
    b[127] = 3;
    // 3 | 0x10 = 19. The three option bits stay as they were, so no option line differs and the
    // change has to appear as a raw value under "Weitere Zellen"; otherwise diff would exit with 1
    // and not say why.
    b[9] |= 0x10; // a bit beside the three options
    // Changes two lines: the function itself, and the timer line, which loses its note "(nur mit
    // Timer-Funktion)" although cells 65 and 66 are equal. That is why cell 90 is listed for the
    // timer as well.
    b[90] = 4;    // relay 1's timer function
    const QString pathA = m_dir.filePath("a.rt1");
    const QString pathB = m_dir.filePath("b.rt1");
    const QString pathA2 = m_dir.filePath("a2.rt1");
    QVERIFY(writeFile(pathA, fileBytes(a, "COM1")));
    QVERIFY(writeFile(pathB, fileBytes(b, "COM1")));
    // Same cells, other port name and line ends.
    QVERIFY(writeFile(pathA2, fileBytes(a, "COM2").replace("\r\n", "\n")));

    const Run differing = zarvikctl({"diff", pathA, pathB});
    // Differences give 1, which keeps them apart from 0 for equal files and from 2 for a file that
    // cannot be read.
    QCOMPARE(differing.exitCode, 1);
    // In settings and values as show says them, under show's groups, with their cells; the
    // cells whose difference no setting shows below.
    QCOMPARE(
        differing.outLines(),
        QStringList({"Adressen", "  eigene Adresse: 1 -> 7  [Zelle 10]", "Zeiten",
                     "  autom. Meldeintervall B: 5 sec -> 517 sec  [Zellen 63/64]",
                     "Funktion Relais 1", "  Funktion: Tast-Funktion -> Timer-Funktion  [Zelle 90]",
                     "  Timer Relais 1: 0 x 0.01s (0.00 sec) (nur mit Timer-Funktion) -> 0 "
                     "x 0.01s (0.00 sec)  [Zellen 65/66, 90]",
                     "Version: 0.0 -> 1.25  [Zellen 124/125]",
                     "Firmware: 0.0 -> 0.3  [Zellen 126/127]", "Weitere Zellen",
                     "  Zelle 9: 3 -> 19  (Optionen: selbst senden, Rückmeldung, zykl. "
                     "Meldung)",
                     "  Zelle 50: 0 -> 3"}));

    const Run equal = zarvikctl({"diff", pathA, pathA2});
    // The port name and the line ends do not count as a difference; only the cells are compared,
    // so the result is 0 with no output.
    QCOMPARE(equal.exitCode, 0);
    QVERIFY(equal.out.isEmpty());
}

void TestZarvikctlFiles::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments"); // FILE: a good file, BAD: line 61 is no number
    QTest::addColumn<QString>("message");
    // The start of each load error. Rows that use it alone accept any reason after it; others
    // append the exact reason.
    const QString load = QStringLiteral("Fehler bei \"Datei laden!\"");
    QTest::newRow("no command") << QStringList{} << "Aufruf";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unbekannter Befehl";
    QTest::newRow("read without port") << QStringList{"read"} << "--port";
    QTest::newRow("port without value")
        << QStringList{"read", "--port"} << "--port braucht einen Wert";
    QTest::newRow("unknown option") << QStringList{"read", "--port", "a", "--bogus"} << "bogus";
    QTest::newRow("read, two ports") << QStringList{"read", "--port", "a", "--port", "b"}
                                     << "genau eine Schnittstelle mit --port angeben";
    QTest::newRow("read, stray argument") << QStringList{"read", "--port", "a", "x"} << "x";
    QTest::newRow("program without file") << QStringList{"program", "--port", "a"} << "Datei";
    QTest::newRow("program, two files") << QStringList{"program", "FILE", "FILE"} << "Datei";
    QTest::newRow("program, same port twice")
        << QStringList{"program", "--port", "a", "--port", "a", "FILE"} << "mehrfach";
    // DEVICE is a file and ALIAS a link to it. Comparing the two names as text would find no
    // repeat, so the program has to resolve them to see that one device would be programmed twice.
    QTest::newRow("program, one device under two names")
        << QStringList{"program", "--port", "DEVICE", "--port", "ALIAS", "FILE"} << "mehrfach";
    QTest::newRow("program, bad file")
        << QStringList{"program", "--port", "a", "BAD"} << load + ": Zeile 61 ist keine Zahl";
    QTest::newRow("program, missing file") << QStringList{"program", "--port", "a", "NONE"} << load;
    QTest::newRow("program, no port anywhere") << QStringList{"program", "NOPORT"} << "Zeile 129";
    QTest::newRow("show without file") << QStringList{"show"} << "Datei";
    QTest::newRow("diff, one file") << QStringList{"diff", "FILE"} << "Dateien";
    QTest::newRow("diff, bad file") << QStringList{"diff", "FILE", "BAD"} << load;
    QTest::newRow("ports, stray argument") << QStringList{"ports", "x"} << "x";
    // Refused at once instead of waiting for a writer.
    const QString notRegular = load + ": keine reguläre Datei";
    QTest::newRow("show, named pipe") << QStringList{"show", "PIPE"} << notRegular;
    QTest::newRow("diff, named pipe") << QStringList{"diff", "FILE", "PIPE"} << notRegular;
    QTest::newRow("program, named pipe")
        << QStringList{"program", "--port", "a", "PIPE"} << notRegular;
    // A trace would overwrite the file it names: refused before anything is opened. The same
    // file under another name counts, and an output that does not exist yet.
    QTest::newRow("program, trace is the input")
        << QStringList{"program", "--port", "a", "--trace", "FILE", "FILE"}
        << "--trace darf nicht die Eingabedatei sein";
    // FILELINK is a symbolic link to FILE: the names differ, but writing the trace would destroy
    // the input.
    QTest::newRow("program, trace is the input under another name")
        << QStringList{"program", "--port", "a", "--trace", "FILELINK", "FILE"}
        << "--trace darf nicht die Eingabedatei sein";
    // FOLDERDOT is the same folder spelled with "/." at the end, so this row too fails if only the
    // texts are compared.
    QTest::newRow("program, trace is the backup folder")
        << QStringList{"program", "--port",  "a",         "--backup",
                       "FOLDER",  "--trace", "FOLDERDOT", "FILE"}
        << "--trace darf nicht der Ordner von --backup sein";
    // NONE does not exist, so there is no file to resolve and compare; the clash has to be found
    // from the path alone.
    QTest::newRow("read, trace is the output")
        << QStringList{"read", "--port", "a", "-o", "NONE", "--trace", "NONE"}
        << "--trace darf nicht die Ausgabedatei von -o sein";
}

void TestZarvikctlFiles::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    CellImage cells = testsupport::kStartImage;
    QByteArray noPort = fileBytes(cells, "");
    // Cuts the encoded file off at the text "freier String", so that the lines from there on,
    // including the port, are absent and not merely empty.
    noPort.truncate(noPort.indexOf("freier String"));
    QStringList bad = rt1::buildLines(cells, "COM1", "0.0");
    bad[60] = "x";
    // Maps the placeholder words of the rows to real paths, since the temporary folder is not
    // known when the table is written.
    const QMap<QString, QString> files = {
        {"FILE", m_dir.filePath("good.rt1")}, {"BAD", m_dir.filePath("bad.rt1")},
        {"NONE", m_dir.filePath("none.rt1")}, {"NOPORT", m_dir.filePath("noport.rt1")},
        {"DEVICE", m_dir.filePath("device")}, {"ALIAS", m_dir.filePath("alias")},
        {"PIPE", m_dir.filePath("pipe.rt1")}, {"FILELINK", m_dir.filePath("file-link.rt1")},
        {"FOLDER", m_dir.filePath("folder")}, {"FOLDERDOT", m_dir.filePath("folder/.")}};
    // This function runs once per row in the same folder, and mkfifo fails when the name is
    // already taken, so the pipe is made by the first row and kept.
    if (!QFile::exists(files["PIPE"]))
        QCOMPARE(::mkfifo(QFile::encodeName(files["PIPE"]).constData(), 0600), 0);
    QVERIFY(writeFile(files["DEVICE"], QByteArray()));
    // QFile::link does not replace an existing name, so the link of the row before has to go
    // first. The same holds for FILELINK below.
    QFile::remove(files["ALIAS"]);
    QVERIFY(QFile::link(files["DEVICE"], files["ALIAS"]));
    QVERIFY(writeFile(files["FILE"], fileBytes(cells, "COM1")));
    QVERIFY(writeFile(files["BAD"], rt1::encodeLines(bad)));
    QVERIFY(writeFile(files["NOPORT"], noPort));
    QFile::remove(files["FILELINK"]);
    QVERIFY(QFile::link(files["FILE"], files["FILELINK"]));
    QVERIFY(QDir().mkpath(files["FOLDER"]));
    // Only whole arguments are replaced. The second parameter of value() is the default, so words
    // such as "--port" pass unchanged.
    for (QString &argument : arguments)
        argument = files.value(argument, argument);

    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == 2, qPrintable(run.report()));
    // A refusal belongs on standard error alone; a script reading standard output must not take it
    // for data.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Nothing was written anywhere.
    QCOMPARE(readFile(files["FILE"]), fileBytes(cells, "COM1"));
    // Catches an output or trace that was created before the arguments had been checked in full.
    QVERIFY(!QFile::exists(files["NONE"]));
    QCOMPARE(QDir(files["FOLDER"]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void TestZarvikctlFiles::traceThatCannotBeWritten()
{
    // An output that cannot be written is a failure (1), not a wrong argument (2), and
    // nothing is sent: the trace is opened before the port.
    const Run run = zarvikctl({"read", "--port", "/dev/does-not-exist", "--trace",
                               m_dir.filePath("no-such-folder/t.txt")});
    // The port in this command does not exist either, so two things could fail. The message about
    // the trace, and no message about opening a port, show which came first.
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY2(run.err.contains("Protokolldatei kann nicht angelegt werden"), qPrintable(run.err));
    QVERIFY(!run.err.contains("kann nicht geöffnet werden"));
}

// Under a file size limit (ulimit -f) a picture or report that cannot be written is a
// German message and exit 2, not an end by SIGXFSZ (exit 153); the old file stays, and the
// temporary file a killed run left in the system's folder goes.
void TestZarvikctlFiles::fileSizeLimit_data()
{
    // The placeholder is needed because each row gets a temporary folder of its own, created only
    // when the test runs.
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test's folder
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("check --image")
        << QStringList{"check", "--image", "@/bild.png", "@/anlage"} << "bild.png"
        << "Fehler bei \"Bild speichern\": Grenze für die Dateigröße erreicht; der alte Inhalt "
           "ist erhalten (@/bild.png)";
    QTest::newRow("report")
        << QStringList{"report", "-o", "@/bericht.pdf", "@/anlage"} << "bericht.pdf"
        << "Fehler bei \"Bericht speichern\": Grenze für die Dateigröße erreicht; der alte Inhalt "
           "ist erhalten (@/bericht.pdf)";
}

void TestZarvikctlFiles::fileSizeLimit()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath("anlage");
    QVERIFY(QDir().mkpath(folder));
    CellImage sender = testsupport::kStartImage;
    CellImage receiver = testsupport::kStartImage;
    // The two devices need different own addresses, so that one start image can serve as two
    // members of an installation.
    receiver[cell::kOwnAddress] = 2;
    QVERIFY(writeFile(folder + "/sender.rt1", fileBytes(sender, "COM1")));
    QVERIFY(writeFile(folder + "/empfaenger.rt1", fileBytes(receiver, "COM1")));
    // A leftover matching .zarvik-*, placed in the input folder. The run must remove it even
    // though its own output goes to another folder and fails.
    const QString left = folder + "/.zarvik-4294967292-k1ll3d.tmp";
    QVERIFY(writeFile(left, "halb"));
    // Known old content at the output path: the comparison after the run shows that the failed
    // write neither replaced nor shortened it.
    const QByteArray old = "das alte Bild\n";
    QVERIFY(writeFile(dir.filePath(output), old));
    arguments.replaceInStrings("@", dir.path());

    QProcess process;
    // The modifier runs in the child between fork and exec, so the limit applies to zarvikctl and
    // not to the test, which still has files to write.
    process.setChildProcessModifier([] {
        // An ignored signal stays ignored across exec. Setting the default makes sure that
        // zarvikctl has to deal with SIGXFSZ itself and is not helped by what the test inherited.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit drops, to 100 bytes; the hard limit keeps the value getrlimit
        // returned. Without that call the hard limit would be set to 0 by the cleared struct.
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(ZARVIKCTL_PATH), QStringList{"--utf8"} + arguments);
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 2, qPrintable(run.report()));
    // Takes the last line, so notes printed before the error do not matter. With no output the
    // index is -1 and value() gives an empty string, which fails the comparison.
    QCOMPARE(run.errLines().value(run.errLines().size() - 1), expectedLine(error, dir.path()));
    QCOMPARE(readFile(dir.filePath(output)), old);
    QVERIFY(!QFileInfo::exists(left));
    const QStringList hidden = {".zarvik-*"};
    // Names starting with a dot are left out of a listing unless QDir::Hidden is given; without it
    // this check would pass whatever was left behind.
    QCOMPARE(QDir(dir.path()).entryList(hidden, QDir::Files | QDir::Hidden), QStringList{});
    QCOMPARE(QDir(folder).entryList(hidden, QDir::Files | QDir::Hidden), QStringList{});
}

void TestZarvikctlFiles::helpPerCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("synopsis");
    QTest::newRow("zarvikctl") << QStringList{"--help"} << "Aufruf: zarvikctl BEFEHL";
    // The space after the command name makes the match end at a whole word, and the row carries
    // the command as its name in the test report.
    for (const char *command : {"ports", "read", "program", "show", "diff"})
        QTest::newRow(command) << QStringList{command, "--help"}
                               << QString("Aufruf: zarvikctl ") + command + ' ';
}

void TestZarvikctlFiles::helpPerCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, synopsis);
    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    // Help that was asked for is a result: it goes to standard output with exit 0, unlike the
    // usage text for a missing command, which is an error with exit 2.
    QVERIFY2(run.out.startsWith(synopsis), qPrintable(run.out));
    QVERIFY(run.out.contains("Exit-Status"));
}

void TestZarvikctlFiles::version()
{
    const Run run = zarvikctl({"--version"});
    QCOMPARE(run.exitCode, 0);
    // Compares the complete output with the constant of the build, so a new version number needs
    // no change here, while any extra line fails.
    QCOMPARE(run.out, QStringLiteral("zarvikctl %1\n").arg(QLatin1String(kToolVersionText)));
}

void TestZarvikctlFiles::portsAndStableNames()
{
    // A folder with made-up links takes the place of the system's one through --by-id, so the
    // result does not depend on the adapters plugged in.
    const QString folder = m_dir.filePath("by-id");
    QVERIFY(QDir().mkpath(folder));
    const QString device = m_dir.filePath("ttyFAKE0");
    QVERIFY(writeFile(device, "x"));
    QVERIFY(QFile::link(device, folder + "/usb-FTDI_A-if00-port0"));
    // A link whose target does not exist, as for an adapter that is gone. It must still be listed,
    // with an empty target.
    QVERIFY(QFile::link(m_dir.filePath("gone"), folder + "/usb-gone"));
    QVERIFY(writeFile(folder + "/not-a-link", "x"));
    // A name the terminal would take for an escape sequence is shown, not obeyed.
    QVERIFY(QFile::link(device, folder + "/zz-\x1B[2J-if00"));

    const QList<StableName> names = stableNames(folder);
    // Four entries were made, but the plain file is no link and is skipped. The checks by index
    // below also fix the order: "usb-F" before "usb-g" before "zz".
    QCOMPARE(names.size(), 3);
    QCOMPARE(names[0].path, folder + "/usb-FTDI_A-if00-port0");
    // The canonical path is used because the temporary folder may itself lie behind a link.
    QCOMPARE(names[0].target, QFileInfo(device).canonicalFilePath());
    QCOMPARE(names[1].path, folder + "/usb-gone");
    QVERIFY(names[1].target.isEmpty());
    // stableNames keeps the raw escape character, since the path must still open the device. Only
    // the printed form further down is escaped.
    QCOMPARE(names[2].path, folder + "/zz-\x1B[2J-if00");

    const Run run = zarvikctl({"ports", "--by-id", folder});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    QVERIFY(lines.contains(names[0].path + " -> " + names[0].target));
    QVERIFY(lines.contains(names[1].path + " -> (kein Gerät)"));
    QVERIFY(lines.contains(folder + "/zz-\\x1B[2J-if00 -> " + names[0].target));
    QVERIFY(!run.out.contains(QChar(0x1B)));
    QVERIFY(!run.out.contains("not-a-link"));
    // The real ports of the machine running the test, often none. Both cases are covered: the
    // message for an empty list, or a line beginning with the location of each port.
    const QList<PortInfo> ports = availablePorts();
    if (ports.isEmpty())
        QCOMPARE(lines.first(), QString("Keine seriellen Schnittstellen gefunden."));
    for (const PortInfo &port : ports)
        QVERIFY(std::any_of(lines.begin(), lines.end(),
                            [&](const QString &line) { return line.startsWith(port.location); }));
}

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestZarvikctlFiles)
#include "tst_zarvikctl_files.moc"
