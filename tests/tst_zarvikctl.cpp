// End-to-end tests of zarvikctl against the device simulator: read-out, programming,
// read-back check, backups, several devices at once, the byte trace, how it ends (exit
// statuses) and a port name that opens nothing.

#include "Backups.h"
#include "ConfigImage.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"
#include "ZarvikctlCells.h"
#include "ZarvikctlRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

using namespace zarvik;
using namespace ctltest;

namespace {

// What a device holds after a programming of `file`: cells 60 to 62 as every programming
// sends them, the firmware cells never sent.
CellImage programmed(const CellImage &file, const CellImage &device)
{
    // The file is first put into the form the window would give it, then laid over the device.
    // Programming sends cells 0 to 125, so cells 126 and 127 of the result come from the second
    // argument. A comparison with the raw file cells would fail wherever these two steps change
    // something.
    return testsupport::programmedImage(asWindowShowsIt(file), device);
}

// The lines of a system's record without their time and mark: "event | device | detail".
QStringList recordLines(const QString &folder)
{
    QStringList result;
    const QString text = QString::fromUtf8(readFile(folder + "/anlagenbuch.txt"));
    // SkipEmptyParts drops the piece behind the final line break and turns an empty text into an
    // empty list, so a folder without entries compares equal to QStringList{}. mid(1, 3) takes
    // fields 1 to 3 of a tab-separated line and leaves out field 0 and whatever follows field 3.
    for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts))
        result << line.split('\t').mid(1, 3).join(" | ");
    return result;
}

} // namespace

// The tests share one pattern: start a simulator holding known cells, run zarvikctl on its
// terminal path, then compare exit status, both output streams and the files. Where the device's
// cells matter, the simulator is stopped first and its dump is compared afterwards. A slot ending
// in _data supplies the rows for the slot of the same name, and the texts in those rows are the
// program's exact wording.
class TestZarvikctl : public QObject
{
    Q_OBJECT
private slots:
    void readToFile_data();
    void readToFile();
    void readToStdout();
    void readFails_data();
    void readFails();
    void program_data();
    void program();
    void programVerify_data();
    void programVerify();
    void programWithBackup();
    void programAnotherDeviceOfTheSystem_data();
    void programAnotherDeviceOfTheSystem();
    void recordOfTheRound();
    void backupsOfABatch();
    void programSeveralAtOnce();
    void trace_data();
    void trace();
    void portNameWithControlCharacter();
    void exitStatus_data();
    void exitStatus();

private:
    // One folder serves all slots and all their rows, so a file name used twice meets the file of
    // the row before. Tests that check for a missing or a complete file remove leftovers first or
    // take a folder of their own.
    QTemporaryDir m_dir;
};

void TestZarvikctl::readToFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("golden"); // in tests/data, "@PORT@" in line 129
    // The mode cell is 0 in normal mode; above that it means broadcast mode and is the number of
    // repetitions, so the two rows lie on either side of that border.
    QTest::newRow("normal mode keeps the relay cells") << 0 << "read-normal.rt1";
    QTest::newRow("broadcast mode clears them") << 5 << "read-broadcast.rt1";
}

// The file has to match the golden text byte for byte once the simulator's path, which changes
// from run to run, stands in the port line. With -o the data go to the file, so the success
// message is free to use stdout.
void TestZarvikctl::readToFile()
{
    QFETCH(int, mode);
    QFETCH(QString, golden);
    SimulatorProcess sim({}, deviceImage(11, std::uint8_t(mode)));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString out = m_dir.filePath("read.rt1");

    const Run run = zarvikctl({"read", "--port", sim.terminalPath(), "-o", out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.outLines().first(), QString("Daten erfolgreich gelesen"));
    QCOMPARE(readFile(out), goldenReadout(golden, sim.terminalPath()));
}

// Without -o the read-out itself is the output. The success message therefore has to move to
// stderr, or it would end up in the data when stdout is redirected.
void TestZarvikctl::readToStdout()
{
    CellImage cells = deviceImage(3, 4);
    // Three neighbouring but different addresses show up any mix-up between the A, B and C lines
    // of the listing.
    cells[cell::kReceiveFrom] = 21;
    cells[cell::kOwnAddress] = 22;
    cells[cell::kTargetAddress] = 23;
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));

    const Run run = zarvikctl({"read", "--port", sim.terminalPath()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.err.trimmed(), QString("Daten erfolgreich gelesen"));
    const QStringList lines = run.outLines();
    // contains() compares whole lines, so the alignment blanks count too. Relay cell 90 must read
    // 0 here because the device is in broadcast mode: the mode value 4 appears as 4 repetitions.
    for (const QString &expected :
         {QString("Schnittstelle: ") + sim.terminalPath(), QString("  A  Empfang von Adresse: 21"),
          QString("  B  eigene Adresse:      22"), QString("  C  Ziel-Adresse:        23"),
          QString("Betriebsart: Broadcastbetrieb, Wiederholungen: 4"),
          QString("Funktion Relais 1 (Zelle 90 = 0)"), QString("Version: ") + kToolVersionText,
          QString("Firmware: 3.7")})
        QVERIFY2(lines.contains(expected), qPrintable(expected + " missing in:\n" + run.out));
}

// The message column does more than hold the expected start of stderr: readFails() also picks the
// port by it when it contains "/tmp/", and checks the trace when it starts with "Fehler bei".
// Rewording a row can thus change what the row tests.
void TestZarvikctl::readFails_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<bool>("missingPort");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such port") << QStringList{} << true << "failed.rt1"
                                  << "Schnittstelle /dev/zarvik-none kann nicht geöffnet werden";
    QTest::newRow("silent device") << QStringList{"--silent"} << false << "failed.rt1"
                                   << "Übertragungsfehler bei Byte 0    ! Verbindung prüfen !";
    // --stop-after takes the number of the last cell answered, not a count of answers. Cells 0 to
    // 40 come back, the request for cell 41 stays open, and 41 is 29 in hexadecimal, hence "E3
    // 29".
    QTest::newRow("stops after 40") << QStringList{"--stop-after", "40"} << false << "failed.rt1"
                                    << "Übertragungsfehler bei Byte 41 (keine Antwort auf E3 29)";
    // A test plug instead of a device: its echo is no read-out.
    QTest::newRow("looped-back line")
        << QStringList{"--loopback"} << false << "failed.rt1"
        << "Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! (Echo der Anfrage 00 00 00 00 "
           "E3 00 statt einer Antwort)";
    // The image is made with seed 1, so cell 7 holds 7 * 37 + 1 = 260 & 0xFF = 4. The first byte,
    // 04, is thus the right answer; the read must fail all the same because FB follows it.
    QTest::newRow("two bytes for cell 7")
        << QStringList{"--extra-byte", "7"} << false << "failed.rt1"
        << "Übertragungsfehler bei Byte 7 (2 Bytes statt einer Antwort auf E3 07: 04 FB)";
    // Checked before the device is touched: the read is not lost afterwards.
    QTest::newRow("output folder missing") << QStringList{} << false << "no-such-folder/read.rt1"
                                           << "Fehler bei \"Datei speichern!\": Ordner ";
    QTest::newRow("output is a folder") << QStringList{} << false << "."
                                        << "Fehler bei \"Datei speichern!\": ist ein Ordner";
    // A name this long exceeds what common file systems accept for one path component, so the
    // system may report another error than for a plain missing file. The user must still get
    // "nicht vorhanden", with the name in full.
    QTest::newRow("port name of 300 characters")
        << QStringList{} << true << "failed.rt1"
        << "Schnittstelle /tmp/" + QString(300, 'a') +
               " kann nicht geöffnet werden: nicht vorhanden";
}

// Whatever goes wrong, the outcome has the same shape: status 1, the reason at the start of
// stderr, nothing on stdout and no output file. The simulator is started in the missing-port rows
// too, but its path is then not used.
void TestZarvikctl::readFails()
{
    QFETCH(QStringList, simOptions);
    QFETCH(bool, missingPort);
    QFETCH(QString, output);
    QFETCH(QString, message);
    SimulatorProcess sim(simOptions, deviceImage(1, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // A missing port has two forms, told apart by the expected message: the name of 300
    // characters, or the short one below /dev. The names here must stay the same as in the rows.
    const QString port = !missingPort                ? sim.terminalPath()
                         : message.contains("/tmp/") ? "/tmp/" + QString(300, 'a')
                                                     : "/dev/zarvik-none";
    const QString out = m_dir.filePath(output);
    // For "." the path is the test folder itself, which has to stay; any other output may be left
    // from an earlier row and would make the check for a missing file fail.
    if (output != ".")
        QFile::remove(out);
    const QString tracePath = m_dir.filePath("failed-trace.txt");
    // Without this, a trace from an earlier row would be taken for one written by this run.
    QFile::remove(tracePath);

    const Run run = zarvikctl({"read", "--port", port, "-o", out, "--trace", tracePath});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // isFile() rather than exists(), since in the row with "." the path does exist, as a folder.
    QCOMPARE(QFileInfo(out).isFile(), false);
    // One line is allowed because a trace opens with a heading that starts with '#'; a second line
    // would mean that a byte had gone over the line before the output path was checked.
    if (message.startsWith("Fehler bei")) // nothing was sent, no trace begun
        QVERIFY(!QFile::exists(tracePath) || readFile(tracePath).count('\n') <= 1);
}

void TestZarvikctl::program_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("portFromFile");
    QTest::newRow("normal, --port") << 0 << false;
    QTest::newRow("broadcast, --port") << 8 << false;
    QTest::newRow("normal, port from line 129") << 0 << true;
}

// The device and the file use different seeds, 200 and 40, so a cell that was not written shows up
// in the dump with its old value.
void TestZarvikctl::program()
{
    QFETCH(int, mode);
    QFETCH(bool, portFromFile);
    const CellImage device = deviceImage(200, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = deviceImage(40, std::uint8_t(mode));
    const QString path = aloneIn(m_dir.path(), "program.rt1");
    QVERIFY(writeFile(path, fileBytes(file, portFromFile ? sim.terminalPath() : "COM4")));

    const QStringList arguments = portFromFile
                                      ? QStringList{"program", path}
                                      : QStringList{"program", "--port", sim.terminalPath(), path};
    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.outLines(), QStringList{"Daten erfolgreich programmiert"});
    QVERIFY(sim.stop());

    // Comparing optionals lets a dump that could not be had fail as an ordinary mismatch, where
    // dereferencing it would be undefined.
    QCOMPARE(sim.dump(), std::optional<CellImage>(programmed(file, device)));
}

// The count in --stop-after-answers runs across both passes: 126 answers to the programming plus
// 25 to the read-back make 151. The next request is for cell 25, which is 19 in hexadecimal. The
// text then has to say that the data were written and just the check failed.
void TestZarvikctl::programVerify_data()
{
    QTest::addColumn<QStringList>("simOptions");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errLines");
    QTest::newRow("device keeps every value") << QStringList{} << 0 << QStringList{};
    // Cell 10 of the file holds 10 * 37 + 40 = 410 & 0xFF = 154; the window's wording last.
    QTest::newRow("device stores a wrong value for cell 10")
        << QStringList{"--corrupt", "10"} << 1
        << QStringList{"Zelle 10 erwartet 154, gelesen 155",
                       "Prüfung: Zelle 10 erwartet 154, gelesen 155"};
    // Answers cells 0..125 of the programming, then 0..24 of the read-back.
    QTest::newRow("read-back stops after cell 24")
        << QStringList{"--stop-after-answers", "151"} << 1
        << QStringList{"Daten programmiert, Prüfung fehlgeschlagen: Übertragungsfehler bei Byte 25 "
                       "(keine Antwort auf E3 19)"};
}

void TestZarvikctl::programVerify()
{
    QFETCH(QStringList, simOptions);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errLines);
    SimulatorProcess sim(simOptions, deviceImage(0, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = deviceImage(40, 0);
    // The rows spell out 154 in their expected texts. If the pattern of deviceImage() or the seed
    // changes, the test stops here with a clear reason and not at a puzzling difference in stderr.
    QCOMPARE(int(file[10]), 154);
    const QString path = aloneIn(m_dir.path(), "verify.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));

    const Run run = zarvikctl({"program", "--port", sim.terminalPath(), "--verify", path});
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.report()));
    // Success speaks on stdout alone and failure on stderr alone, so a script can rely on either
    // stream. The success text must also mention the check, which sets it apart from a run without
    // --verify.
    if (exitCode == 0) {
        QCOMPARE(run.outLines(), QStringList{"Daten erfolgreich programmiert und geprüft"});
        QVERIFY(run.err.isEmpty());
    } else {
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.errLines(), errLines);
    }
}

// A file of a system (a folder with other device files): the device on the line is read
// first; another device of the system is refused, no byte written, unless with --force.
void TestZarvikctl::programAnotherDeviceOfTheSystem_data()
{
    QTest::addColumn<CellImage>("device");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    QTest::addColumn<QString>("record"); // its line without time and mark; empty: none
    // This must remain the same image as the sirene in the test below: the first two rows put it
    // on the line, and the test writes it to sirene.rt1 for the program to recognise.
    const CellImage sirene = testsupport::pattern(3, {{cell::kOwnAddress, 9}, {cell::kMode, 0}});
    CellImage start;
    initdata(start);
    QTest::newRow("sirene.rt1 on the line")
        << programmed(sirene, sirene) << false << 1 << QStringList{}
        << QStringList{"Nicht programmiert: das Gerät ist sirene.rt1 (Adresse 9), nicht "
                       "empfaenger.rt1 (Adresse 3); --force programmiert trotzdem"}
        << "";
    // --force does not skip the read: the warning names the device found, and the record keeps its
    // former address 9.
    QTest::newRow("sirene.rt1, --force")
        << programmed(sirene, sirene) << true << 0 << QStringList{"Daten erfolgreich programmiert"}
        << QStringList{"Das Gerät ist sirene.rt1 (Adresse 9), nicht empfaenger.rt1 (Adresse 3): "
                       "mit --force programmiert."}
        << "programmiert | empfaenger.rt1 | an @PORT@; vorher eigene Adresse 9";
    // Seed 8 gives other cells than sirene.rt1, with just the address in common. The refusal has
    // to come from the address, as a device whose settings were altered is still that device.
    QTest::newRow("another configuration with sirene.rt1's address")
        << testsupport::pattern(8, {{cell::kOwnAddress, 9}}) << false << 1 << QStringList{}
        << QStringList{"Nicht programmiert: das Gerät ist sirene.rt1 (Adresse 9), nicht "
                       "empfaenger.rt1 (Adresse 3); --force programmiert trotzdem"}
        << "";
    // A device with the start values has address 1, which is not the address in the file either,
    // yet it is programmed without --force: it is a new device and no other member of the system.
    QTest::newRow("the start values")
        << start << false << 0 << QStringList{"Daten erfolgreich programmiert"} << QStringList{}
        << "programmiert | empfaenger.rt1 | an @PORT@; vorher eigene Adresse 1";
    // Different cells at the file's own address are the normal case of an update and must go
    // through without a warning.
    QTest::newRow("empfaenger.rt1's own address")
        << testsupport::pattern(8, {{cell::kOwnAddress, 3}}) << false << 0
        << QStringList{"Daten erfolgreich programmiert"} << QStringList{}
        << "programmiert | empfaenger.rt1 | an @PORT@; vorher eigene Adresse 3";
}

void TestZarvikctl::programAnotherDeviceOfTheSystem()
{
    QFETCH(CellImage, device);
    QFETCH(bool, force);
    QFETCH(int, exit);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    QFETCH(QString, record);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // Each row gets a folder named after its tag. The record is compared as a whole, so a shared
    // folder would bring in the lines of the rows before.
    const QString folder = m_dir.filePath(QStringLiteral("anlage-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const CellImage empfaenger =
        testsupport::pattern(5, {{cell::kOwnAddress, 3}, {cell::kMode, 0}});
    const CellImage sirene = testsupport::pattern(3, {{cell::kOwnAddress, 9}, {cell::kMode, 0}});
    const QString path = folder + "/empfaenger.rt1";
    QVERIFY(writeFile(path, fileBytes(empfaenger, "COM1")));
    // The second device file is what makes the folder a system; without it there would be no
    // device to confuse the target with, and no record.
    QVERIFY(writeFile(folder + "/sirene.rt1", fileBytes(sirene, "COM1")));

    QStringList arguments{"program", "--port", sim.terminalPath(), path};
    // Position 1 lies directly behind the command word, so the option does not come between --port
    // and its value.
    if (force)
        arguments.insert(1, "--force");
    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == exit, qPrintable(run.report()));
    QCOMPARE(run.outLines(), out);
    QCOMPARE(run.errLines(), err);
    QVERIFY(sim.stop());
    // Refused: nothing written, the device as it was.
    QCOMPARE(*sim.dump(), exit == 0 ? programmed(empfaenger, device) : device);
    // The rows are built before the simulator exists, so its path can be filled in just now. An
    // empty record stays empty and then stands for no line at all.
    record.replace("@PORT@", sim.terminalPath());
    QCOMPARE(recordLines(folder), record.isEmpty() ? QStringList{} : QStringList{record});
}

// A device read into a system, programmed from its file and read back, then a programming
// that fails half-way: each in the record, what may have changed with it; a lone file none.
void TestZarvikctl::recordOfTheRound()
{
    const QString folder = m_dir.filePath("runde");
    QVERIFY(QDir().mkpath(folder));
    // This file has to be there before the read: it makes the folder a system, so that reading
    // into neu.rt1 is entered in the record from the first step on.
    QVERIFY(writeFile(folder + "/pumpe.rt1", fileBytes(deviceImage(2, 0), "COM1")));
    const QString path = folder + "/neu.rt1";
    {
        // The inner block ends this simulator before the failing one starts. The file programmed
        // is the one just read from it, so both have address 11 and the program has no reason to
        // refuse.
        SimulatorProcess sim({}, testsupport::pattern(4, {{cell::kOwnAddress, 11}}));
        QVERIFY2(sim.start(), qPrintable(sim.errorText()));
        const Run read = zarvikctl({"read", "--port", sim.terminalPath(), "-o", path});
        QVERIFY2(read.exitCode == 0, qPrintable(read.report()));
        const Run program = zarvikctl({"program", "--verify", "--port", sim.terminalPath(), path});
        QVERIFY2(program.exitCode == 0, qPrintable(program.report()));
        QCOMPARE(
            recordLines(folder),
            (QStringList{"ausgelesen | neu.rt1 | an " + sim.terminalPath() + "; eigene Adresse 11",
                         "programmiert und geprüft | neu.rt1 | an " + sim.terminalPath() +
                             "; vorher eigene Adresse 11"}));
        // The same read into a folder without other device files must leave no record behind.
        const QString lone = aloneIn(m_dir.path(), "ohne-anlage.rt1");
        const Run alone = zarvikctl({"read", "--port", sim.terminalPath(), "-o", lone});
        QVERIFY2(alone.exitCode == 0, qPrintable(alone.report()));
        QVERIFY(!QFileInfo::exists(QFileInfo(lone).absolutePath() + "/anlagenbuch.txt"));
    }
    // The read before it, then cells 0 to 39.
    SimulatorProcess sim({"--stop-after-answers", "168"},
                         testsupport::pattern(6, {{cell::kOwnAddress, 3}}));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // The record needs the device's former address, so 128 answers go to the read first; 168 - 128
    // = 40 are left for cells 0 to 39. Cell 40 was sent but not answered, which is why it counts
    // as uncertain and the cells behind it as old.
    const Run failed = zarvikctl({"program", "--port", sim.terminalPath(), path});
    QVERIFY2(failed.exitCode == 1, qPrintable(failed.report()));
    // value(2) yields an empty string when the third line is missing, so the comparison fails
    // cleanly instead of reading past the end.
    QCOMPARE(recordLines(folder).value(2),
             "Programmieren fehlgeschlagen | neu.rt1 | an " + sim.terminalPath() +
                 "; vorher eigene Adresse 3; Übertragungsfehler bei Byte 40: Zellen 0 bis 39 neu, "
                 "Zelle 40 ungewiss, die übrigen alt");
    QCOMPARE(recordLines(folder).size(), 3);
}

void TestZarvikctl::programWithBackup()
{
    const CellImage device = deviceImage(0, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = asWindowShowsIt(deviceImage(40, 0));
    const QString path = aloneIn(m_dir.path(), "backup-source.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));
    // The test does not create this folder; the run has to do that before it can write the backup.
    const QString folder = m_dir.filePath("sicherungen");

    const Run run = zarvikctl({"program", "--port", sim.terminalPath(), "--backup", folder, path});

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList out = run.outLines();
    // The order matters: the backup is reported before the success, as it has to be on disk before
    // the first cell is overwritten.
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.first().startsWith(expectedLine("Sicherung: @/", folder)),
             qPrintable(out.first()));
    QCOMPARE(out.last(), QString("Daten erfolgreich programmiert"));
    // The backup holds what the device held before, under the port's name.
    const QString backup = out.first().mid(QString("Sicherung: ").size());
    QVERIFY(QFileInfo(backup).fileName().endsWith("_" + QFileInfo(sim.terminalPath()).fileName() +
                                                  ".rt1"));
    const rt1::LoadResult saved = rt1::loadFile(backup);
    QVERIFY(saved.ok);
    // All 128 cells must match the device as it was, including cells 126 and 127 and those that a
    // programming sets to fixed values. Put into the window's form, the backup would no longer be
    // a true copy.
    QCOMPARE(saved.cells, device);
    QCOMPARE(saved.portName, sim.terminalPath());
    QVERIFY(sim.stop());
    // Cell 10 tells the two images apart: 10 * 37 = 370 & 0xFF = 114 before the run, 154 after it.
    QCOMPARE(int(sim.dump()->at(10)), int(file[10]));
}

void TestZarvikctl::backupsOfABatch()
{
    // Three devices, each behind a link named "port": every one gets a backup of its own.
    // Twenty backups already there carry a later time (a clock that was wrong once), so the
    // batch's own backups are the oldest: keeping the newest 20 must spare them all the same.
    if (!SimulatorProcess::canLink())
        QSKIP("Links to a COM port: Windows has none");
    constexpr int kDevices = 3;
    const QString folder = m_dir.filePath("batch-backups");
    QVERIFY(QDir().mkpath(folder));
    QStringList later;
    for (int i = 0; i < 20; ++i) {
        // The counter is padded to two digits and stands for the seconds, so the names sort in
        // order of time: 00 is the oldest of the twenty and 19 the newest.
        later << QStringLiteral("2099-01-01_00-00-%1_COM1.rt1").arg(i, 2, 10, QChar('0'));
        QCOMPARE(rt1::writeBackup(folder + '/' + later.last(), deviceImage(1, 0), "COM1"),
                 QString());
    }
    // The simulators are held by pointer so that they stay in place while the vector grows, and
    // alive until the run and the checks are over.
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    QStringList arguments{"program"};
    QStringList ports;
    for (int i = 0; i < kDevices; ++i) {
        sims.push_back(std::make_unique<SimulatorProcess>(QStringList{}, deviceImage(100 + i, 0)));
        QVERIFY2(sims.back()->start(), qPrintable(sims.back()->errorText()));
        // The links differ in their folder and share the last part, "port". As a backup's name
        // uses just that part, the three names would clash without a number added.
        const QString link = m_dir.filePath(QStringLiteral("batch/%1/port").arg(i));
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(sims.back()->terminalPath(), link));
        ports << link;
        arguments << "--port" << link;
    }
    const QString path = aloneIn(m_dir.path(), "batch-backup-source.rt1");
    QVERIFY(writeFile(path, fileBytes(deviceImage(77, 0), "COM1")));

    const Run run = zarvikctl(arguments << "--backup" << folder << path);

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList out = run.outLines();
    // Two lines for each device, in the order of the --port options even though the devices are
    // worked on at the same time; the loop relies on this with 2 * i and 2 * i + 1.
    QCOMPARE(out.size(), 2 * kDevices);
    QStringList backups;
    for (int i = 0; i < kDevices; ++i) {
        const QString prefix = ports[i] + ": Sicherung: " + folder + '/';
        QVERIFY2(out[2 * i].startsWith(prefix), qPrintable(out[2 * i]));
        QCOMPARE(out[2 * i + 1], ports[i] + ": Daten erfolgreich programmiert");
        backups << out[2 * i].mid(prefix.size());
        const rt1::LoadResult saved = rt1::loadFile(folder + '/' + backups.last());
        QVERIFY2(saved.ok, qPrintable(backups.last()));
        QCOMPARE(saved.cells, deviceImage(100 + i, 0));
        QCOMPARE(saved.portName, ports[i]);
    }
    QVERIFY2(backups[0].endsWith("_port.rt1") && backups[1].endsWith("_port_2.rt1") &&
                 backups[2].endsWith("_port_3.rt1"),
             qPrintable(backups.join(' ')));
    // The three oldest of the others made room.
    QStringList left = QDir(folder).entryList(QDir::Files);
    // A plain sort by character code puts this run's names before those of 2099, and "_port.rt1"
    // before "_port_2.rt1" since '.' comes before '_'. The folder must then hold 3 new backups and
    // later[3] to later[19], 20 in all.
    left.sort();
    QCOMPARE(left, backups + later.mid(3));
}

void TestZarvikctl::programSeveralAtOnce()
{
    // The positions are used again below: devices 0 and 2 are to succeed and device 1 fails. A
    // change of order here needs the same change in the expected lines and in the last loop.
    const QList<QStringList> faults = {{}, {"--silent"}, {"--baud", "19200"}};
    const CellImage device = deviceImage(0, 0);
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    QStringList arguments{"program"};
    for (const QStringList &options : faults) {
        sims.push_back(std::make_unique<SimulatorProcess>(options, device));
        QVERIFY2(sims.back()->start(), qPrintable(sims.back()->errorText()));
        arguments << "--port" << sims.back()->terminalPath();
    }
    const CellImage file = deviceImage(77, 0);
    const QString path = aloneIn(m_dir.path(), "batch.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));
    const QString tracePath = m_dir.filePath("batch-trace.txt");

    const Run run = zarvikctl(arguments << "--trace" << tracePath << path);
    // One failure among three is enough for status 1, though the other two devices must be
    // completed regardless.
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QString ok = QStringLiteral(": Daten erfolgreich programmiert");
    QCOMPARE(run.outLines(),
             QStringList({sims[0]->terminalPath() + ok, sims[2]->terminalPath() + ok}));
    // "E4 00 4D" is the write of cell 0 with 77, the seed of the file, in hexadecimal. The closing
    // count appears in addition to the device's own line.
    QCOMPARE(run.errLines(),
             QStringList({sims[1]->terminalPath() +
                              ": Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! "
                              "(keine Antwort auf E4 00 4D)",
                          "1 von 3 Geräten gescheitert"}));

    // At the same time: every device's first byte went out before the last byte of either
    // device that was programmed.
    QMap<QString, std::pair<qint64, qint64>> spans; // port: first and last time stamp
    for (const QString &line : lines(decoded(readFile(tracePath)))) {
        const QStringList fields = line.split(' ');
        // A byte line has four fields: time in microseconds, direction, byte and port. The heading
        // is skipped by its '#', as it could have four fields by chance.
        if (fields.size() != 4 || line.startsWith('#'))
            continue;
        const qint64 us = fields[0].toLongLong();
        // An iterator of QMap refers to the value, so span->second is the last time of the pair. A
        // port's first line sets both times, later ones move just the last.
        auto span = spans.find(fields[3]);
        if (span == spans.end())
            spans.insert(fields[3], {us, us});
        else
            span->second = us;
    }
    QCOMPARE(spans.size(), 3);
    // The latest start is set against the earliest end. With starts at 10, 20 and 30 us and ends
    // at 900 and 1200 the test holds, 30 < 900; run in sequence, a later device would start after
    // 900 and it would fail.
    qint64 lastStart = 0;
    for (const auto &span : spans)
        lastStart = std::max(lastStart, span.first);
    // The silent device is left out, since it gives up early and its last byte says nothing about
    // the length of a programming.
    const qint64 firstEnd = std::min(spans.value(sims[0]->terminalPath()).second,
                                     spans.value(sims[2]->terminalPath()).second);
    QVERIFY2(lastStart < firstEnd,
             qPrintable(
                 QStringLiteral("one after another: %1 us >= %2 us").arg(lastStart).arg(firstEnd)));

    for (const int i : {0, 2}) {
        QVERIFY(sims[i]->stop());
        QCOMPARE(sims[i]->dump(), std::optional<CellImage>(programmed(file, device)));
    }
}

void TestZarvikctl::trace_data()
{
    QTest::addColumn<bool>("programming");
    QTest::newRow("read") << false;
    QTest::newRow("program") << true;
}

// The whole conversation is built in advance and compared with the trace byte by byte, so a
// repeated request, an extra read or a wrong order fails the test.
void TestZarvikctl::trace()
{
    QFETCH(bool, programming);
    const CellImage device = deviceImage(5, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = asWindowShowsIt(deviceImage(60, 0));
    const QString path = aloneIn(m_dir.path(), "trace-source.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));
    const QString tracePath = m_dir.filePath("trace.txt");

    const QStringList command = programming ? QStringList{"program", path} : QStringList{"read"};
    const Run run =
        zarvikctl(command + QStringList{"--port", sim.terminalPath(), "--trace", tracePath});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));

    // Lead-in, then request and answer for every cell.
    QStringList expected(4, "TX 00");
    const auto hex = [](int value) {
        return QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
    };
    // For a programming these are the cells as sent, which differ from the file in the cells that
    // a programming sets itself; for a read they are what the device holds.
    const CellImage sent = programming ? testsupport::withProgrammingStart(file) : device;
    for (int i = 0; i < (programming ? 126 : 128); ++i) {
        const int value = sent[i];
        // Cell 0 of a read with seed 5 gives TX E3, TX 00, RX 05. Cell 0 of a programming with
        // seed 60 gives TX E4, TX 00, TX 3C, RX 3C: the device confirms a write by returning the
        // value.
        expected << (programming ? "TX E4" : "TX E3") << "TX " + hex(i);
        if (programming)
            expected << "TX " + hex(value);
        expected << "RX " + hex(value);
    }
    QStringList traced = lines(decoded(readFile(tracePath)));
    // The emptiness check has to come first, since takeFirst() must not be called on an empty
    // list. It also removes the heading, so the loop sees byte lines alone.
    QVERIFY(!traced.isEmpty() && traced.takeFirst().startsWith('#'));
    QStringList seen;
    qint64 previous = 0;
    for (const QString &line : traced) {
        const QStringList fields = line.split(' ');
        QCOMPARE(fields.size(), 4);
        bool isNumber = false;
        const qint64 us = fields[0].toLongLong(&isNumber);
        // Times may be equal, as several bytes can fall into one microsecond, but must not go
        // backwards.
        QVERIFY(isNumber && us >= previous);
        previous = us;
        QCOMPARE(fields[3], sim.terminalPath());
        seen << fields[1] + ' ' + fields[2];
    }
    QCOMPARE(seen, expected);
}

void TestZarvikctl::portNameWithControlCharacter()
{
    // Line 129 is the file's business: the file loads, but the name opens no port.
    SimulatorProcess sim({}, deviceImage(5, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString path = aloneIn(m_dir.path(), "nul-port.rt1");
    // The part before the null character is the simulator's real path. Handed to a system call as
    // a C string, the name would end there and open the device, so the program has to refuse it
    // beforehand.
    QVERIFY(writeFile(path, fileBytes(deviceImage(60, 0), sim.terminalPath() + QChar(0) + "junk")));

    const Run run = zarvikctl({"program", path});

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY2(run.err.contains(" kann nicht geöffnet werden: ungültiger Name"),
             qPrintable(run.report()));
    QVERIFY(sim.stop());
    // The unchanged cells prove that the shortened name was not used to reach the device.
    QCOMPARE(*sim.dump(), deviceImage(5, 0));
}

// The rows fix what scripts depend on: 0 for success or equal files, 1 for a device that failed or
// cells that differ, 2 for a file that is missing or cannot be read.
void TestZarvikctl::exitStatus_data()
{
    // FILE and OTHER: files whose cells differ, port COM1; BAD: line 61 is no number; NONE:
    // no such file; SIM0, SIM1: the simulators started with the options of their row.
    QTest::addColumn<QList<QStringList>>("simulators");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

    // The typed parameters allow the rows to use bare braces, which operator<< could not turn into
    // a list. {} then means no simulator, while {{}} means one simulator without options.
    const auto row = [](const char *name, const QList<QStringList> &simulators,
                        const QStringList &arguments, int exitCode) {
        QTest::newRow(name) << simulators << arguments << exitCode;
    };
    row("show", {}, {"show", "FILE"}, 0);
    row("show, missing file", {}, {"show", "NONE"}, 2);
    row("show, bad file", {}, {"show", "BAD"}, 2);
    row("diff, same cells", {}, {"diff", "FILE", "FILE"}, 0);
    row("diff, cells differ", {}, {"diff", "FILE", "OTHER"}, 1);
    row("diff, missing file", {}, {"diff", "FILE", "NONE"}, 2);
    row("diff, bad file", {}, {"diff", "BAD", "FILE"}, 2);
    row("read, silent device", {{"--silent"}}, {"read", "--port", "SIM0"}, 1);
    row("program, one of two devices silent", {{}, {"--silent"}},
        {"program", "--port", "SIM0", "--port", "SIM1", "FILE"}, 1);
    // The device answers the whole programming, then nothing.
    row("program --verify, read-back times out", {{"--stop-after", "125"}},
        {"program", "--port", "SIM0", "--verify", "FILE"}, 1);
    row("program --verify", {{}}, {"program", "--port", "SIM0", "--verify", "FILE"}, 0);
}

void TestZarvikctl::exitStatus()
{
    QFETCH(QList<QStringList>, simulators);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    // NONE gets a path but no file is written to it. The keys are the placeholders used in the
    // rows.
    QMap<QString, QString> names{{"FILE", aloneIn(m_dir.path(), "status-file.rt1")},
                                 {"OTHER", aloneIn(m_dir.path(), "status-other.rt1")},
                                 {"BAD", aloneIn(m_dir.path(), "status-bad.rt1")},
                                 {"NONE", aloneIn(m_dir.path(), "status-none.rt1")}};
    QVERIFY(writeFile(names["FILE"], fileBytes(deviceImage(30, 0), "COM1")));
    QVERIFY(writeFile(names["OTHER"], fileBytes(deviceImage(31, 0), "COM1")));
    QStringList bad = rt1::decodeLines(fileBytes(deviceImage(30, 0), "COM1"));
    bad[60] = "x";
    QVERIFY(writeFile(names["BAD"], rt1::encodeLines(bad)));
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    for (const QStringList &options : simulators) {
        sims.push_back(std::make_unique<SimulatorProcess>(options, deviceImage(0, 0)));
        QVERIFY2(sims.back()->start(), qPrintable(sims.back()->errorText()));
        // size() - 1 is the index of the simulator just added, so SIM0 is the first one in the
        // row.
        names.insert("SIM" + QString::number(sims.size() - 1), sims.back()->terminalPath());
    }
    // An argument that is no placeholder is its own default: SIM0 becomes a path while --verify
    // stays as it is.
    for (QString &argument : arguments)
        argument = names.value(argument, argument);

    const Run run = zarvikctl(arguments);
    // The stream check after this leaves out diff with status 0 or 1, where differences are a
    // result and not an error; with status 2 even diff has to explain itself on stderr.
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.report()));
    // A failure is told on stderr; for diff, the differences are the output.
    if (exitCode == 2 || arguments.first() != "diff")
        QVERIFY2(run.err.isEmpty() == (exitCode == 0), qPrintable(run.report()));
}

// This main() creates a QCoreApplication and so needs no display. The moc file is included because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestZarvikctl)
#include "tst_zarvikctl.moc"
