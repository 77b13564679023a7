// zarvikctl read and program in the test's own process, on scripted ports: every fault a port
// can show (no answer, a wrong echo, a looped-back line, bytes unasked, a port that goes away
// or refuses to open), the read-back check, backups and several devices at once. The same
// paths through the real program and the simulator are in tst_zarvikctl.

#include "CtlInProcess.h"
#include "Rt1File.h"
#include "ZarvikctlCells.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace zarvik;
using namespace ctltest;

// Runs the read and program commands inside the test process against scripted ports, so that a
// fault can be set to strike at an exact cell. Each test builds a FakePort::Script, with the cells
// a device holds and the way it misbehaves, and hands runInProcess the arguments plus a map from
// port name to script. The result carries exit code and output, and also the ports as the run left
// them, so the tests can compare what the device really stored. The metatype lets a script travel
// as a column of a data table.
Q_DECLARE_METATYPE(FakePort::Script)

namespace {

const QString kPort = QStringLiteral("/dev/fake-a");

// Builds the script of one device. The fault is a plain function pointer, so the lambdas in the
// tables must not capture anything; without one the device answers correctly.
FakePort::Script device(const CellImage &cells, void (*fault)(FakePort::Script &) = nullptr)
{
    FakePort::Script script;
    script.cells = cells;
    if (fault)
        fault(script);
    return script;
}

} // namespace

class TestZarvikctlJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readToFile();
    void readFails_data();
    void readFails();
    void program_data();
    void program();
    void programSeveralAtOnce();
    void backupBeforeProgramming();

private:
    QTemporaryDir m_dir;
};

void TestZarvikctlJobs::initTestCase()
{
    // Qt Test calls initTestCase before the other tests and skips them when it fails, so later
    // tests can rely on the folder.
    QVERIFY(m_dir.isValid());
}

void TestZarvikctlJobs::readToFile()
{
    const QString out = m_dir.filePath("read.rt1");
    const InProcessRun run =
        runInProcess({"read", "--port", kPort, "-o", out}, {{kPort, device(deviceImage(11, 0))}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.outLines().first(), QString("Daten erfolgreich gelesen"));
    // Compares the whole file byte for byte with the stored readout; the port name is passed in
    // because the file records it.
    QCOMPARE(readFile(out), goldenReadout("read-normal.rt1", kPort));
    // One read-out opens the port exactly once: a second opening would pass the file check
    // unnoticed.
    QCOMPARE(run.ports.value(kPort)->opens, 1);
}

void TestZarvikctlJobs::readFails_data()
{
    QTest::addColumn<FakePort::Script>("script");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    const CellImage cells = deviceImage(1, 0);
    // The only scripted port is kPort, so this name is refused on opening and the script in the
    // row is not reached.
    QTest::newRow("no such port") << device(cells) << "/dev/fake-none"
                                  << "Schnittstelle /dev/fake-none kann nicht geöffnet werden: "
                                     "nicht vorhanden (scripted refusal)";
    // A failure at byte 0 adds the hint to check the connection; the rows that fail at a later
    // byte go without it, as the device had already answered. E3 00 is the request for cell 0.
    QTest::newRow("silent device")
        << device(cells, [](FakePort::Script &s) { s.faults.silent = true; }) << kPort
        << "Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! (keine Antwort auf E3 00)";
    // Cells 0 to 40 are answered, so the first one missing is 41, which is 29 in the hexadecimal
    // request.
    QTest::newRow("stops after 40")
        << device(cells, [](FakePort::Script &s) { s.faults.stopAfter = 40; }) << kPort
        << "Übertragungsfehler bei Byte 41 (keine Antwort auf E3 29)";
    QTest::newRow("looped-back line")
        << device(cells, [](FakePort::Script &s) { s.faults.loopback = true; }) << kPort
        << "Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! (Echo der Anfrage 00 00 00 00 "
           "E3 00 statt einer Antwort)";
    // The number is the cell and not a count: the second byte arrives for cell 7. The right value
    // 04 is among the bytes, yet the answer must be refused, since it is no longer clear which
    // byte counts.
    QTest::newRow("two bytes for cell 7")
        << device(cells, [](FakePort::Script &s) { s.faults.extraByte = 7; }) << kPort
        << "Übertragungsfehler bei Byte 7 (2 Bytes statt einer Antwort auf E3 07: 04 FB)";
    // These bytes are waiting when the port opens. Taken as the answer for cell 0, they would
    // shift every later value by some cells.
    QTest::newRow("line noise before the first request")
        << device(cells, [](FakePort::Script &s) { s.waitingAtOpen = "\x55\xAA"; }) << kPort
        << "Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! (Daten ohne Anfrage: 55 AA)";
    // Cell 31 (1F) is the first without an answer. The text must name the unplugged adapter, to
    // tell this from a device that merely falls silent.
    QTest::newRow("port gone after cell 30")
        << device(cells, [](FakePort::Script &s) { s.lostAfter = 30; }) << kPort
        << "Übertragungsfehler bei Byte 31 (Adapter oder Kabel abgezogen, keine Antwort auf E3 1F)";
    QTest::newRow("first byte cannot be sent")
        << device(cells, [](FakePort::Script &s) { s.failTransmit = 1; }) << kPort
        << "TransmitCommChar function failed (Error: 5)";
}

// Nothing of a failed read-out is written: no file, no line on standard output.
void TestZarvikctlJobs::readFails()
{
    QFETCH(FakePort::Script, script);
    QFETCH(QString, port);
    QFETCH(QString, message);
    const QString out = m_dir.filePath("failed.rt1");
    // Removes what an earlier row may have left, so that the check at the end speaks for this run.
    QFile::remove(out);

    const InProcessRun run = runInProcess({"read", "--port", port, "-o", out}, {{kPort, script}});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    // Compares the complete list: exactly one line, with no follow-up message after the first
    // failure.
    QCOMPARE(run.errLines(), QStringList{message});
    QVERIFY(run.out.isEmpty());
    QVERIFY(!QFileInfo::exists(out));
}

void TestZarvikctlJobs::program_data()
{
    QTest::addColumn<FakePort::Script>("script");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("outLines");
    QTest::addColumn<QStringList>("errLines");
    // Normally 126, which is cells 0 to 125: cells 126 and 127 are left as the device has them.
    // After an abort the number includes the cell whose answer failed.
    QTest::addColumn<int>("cellsWritten"); // cells 0..N-1 hold the file's values afterwards
    const CellImage cells = deviceImage(0, 0);
    QTest::newRow("every cell") << device(cells) << QStringList{}
                                << QStringList{"Daten erfolgreich programmiert"} << QStringList{}
                                << 126;
    QTest::newRow("checked by a read-back")
        << device(cells) << QStringList{"--verify"}
        << QStringList{"Daten erfolgreich programmiert und geprüft"} << QStringList{} << 126;
    // The device stores 9A (154) but echoes 9B. The command stops there, and cells 0 to 10 are
    // written, which makes 11.
    QTest::newRow("a wrong echo for cell 10")
        << device(cells, [](FakePort::Script &s) { s.faults.wrongEcho = 10; }) << QStringList{}
        << QStringList{}
        << QStringList{"Übertragungsfehler bei Byte 10 (Echo 9B statt 9A auf E4 0A 9A)"} << 11;
    // The right byte right behind the wrong one: taken, as the window takes it.
    QTest::newRow("a wrong echo, then the right one")
        << device(cells,
                  [](FakePort::Script &s) {
                      s.faults.wrongEcho = 10;
                      s.faults.thenRight = true;
                  })
        << QStringList{} << QStringList{"Daten erfolgreich programmiert"} << QStringList{} << 126;
    // The run writes all 126 cells and fails only in the check: the device kept 155 where 154 was
    // sent. The cell is reported once by itself and once in the summary line.
    QTest::newRow("the device stores a wrong value for cell 10")
        << device(cells, [](FakePort::Script &s) { s.faults.corrupt = 10; })
        << QStringList{"--verify"} << QStringList{}
        << QStringList{"Zelle 10 erwartet 154, gelesen 155",
                       "Prüfung: Zelle 10 erwartet 154, gelesen 155"}
        << 126;
    // Answers are counted over both passes: 126 echoes while writing plus 25 for reading cells 0
    // to 24 make 151, so the request for cell 25 (19) stays open. The message must say that the
    // programming itself was done.
    QTest::newRow("the read-back stops after cell 24")
        << device(cells, [](FakePort::Script &s) { s.faults.stopAfterAnswers = 151; })
        << QStringList{"--verify"} << QStringList{}
        << QStringList{"Daten programmiert, Prüfung fehlgeschlagen: Übertragungsfehler bei Byte 25 "
                       "(keine Antwort auf E3 19)"}
        << 126;
    // Cell 51's write went out before the loss was noticed: the device took it.
    QTest::newRow("the port goes away at cell 50")
        << device(cells, [](FakePort::Script &s) { s.lostAfter = 50; }) << QStringList{}
        << QStringList{}
        << QStringList{"Übertragungsfehler bei Byte 51 (Adapter oder Kabel abgezogen, keine "
                       "Antwort "
                       "auf E4 33 87)"}
        << 52;
}

void TestZarvikctlJobs::program()
{
    QFETCH(FakePort::Script, script);
    QFETCH(QStringList, options);
    QFETCH(QStringList, outLines);
    QFETCH(QStringList, errLines);
    QFETCH(int, cellsWritten);
    // Differs from the image of the device in program_data, so a cell that was not written shows
    // up in the comparison.
    const CellImage file = deviceImage(40, 0);
    const QString path = aloneIn(m_dir.path(), "program.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));

    const InProcessRun run = runInProcess(
        QStringList{"program", "--port", kPort} + options + QStringList{path}, {{kPort, script}});
    // The row needs no column for the exit code: an expected error line means 1, none means 0.
    QVERIFY2(run.exitCode == (errLines.isEmpty() ? 0 : 1), qPrintable(run.report()));
    QCOMPARE(run.outLines(), outLines);
    QCOMPARE(run.errLines(), errLines);
    const CellImage programmed = testsupport::programmedImage(asWindowShowsIt(file), script.cells);
    CellImage expected = script.cells;
    // Starts from the device's old cells and takes over the first cellsWritten of the finished
    // image. With 11, cells 0 to 10 are new and 11 to 127 must be unchanged.
    std::copy_n(programmed.begin(), cellsWritten, expected.begin());
    // A negative number means that no cell is stored wrongly. Otherwise the device keeps one more
    // than it was sent, as 155 for 154.
    if (script.faults.corrupt >= 0)
        ++expected[std::size_t(script.faults.corrupt)];
    QCOMPARE(run.ports.value(kPort)->cells, expected);
}

void TestZarvikctlJobs::programSeveralAtOnce()
{
    const CellImage cells = deviceImage(0, 0);
    const QString b = QStringLiteral("/dev/fake-b");
    const QString c = QStringLiteral("/dev/fake-c");
    const CellImage file = deviceImage(77, 0);
    const QString path = aloneIn(m_dir.path(), "batch.rt1");
    QVERIFY(writeFile(path, fileBytes(file, "COM1")));

    const InProcessRun run =
        runInProcess({"program", "--port", kPort, "--port", b, "--port", c, path},
                     {{kPort, device(cells)},
                      {b, device(cells, [](FakePort::Script &s) { s.faults.silent = true; })},
                      {c, device(cells)}});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    // With several ports each line starts with the port's name, and the lines are expected in the
    // order of the --port options.
    QCOMPARE(run.outLines(), QStringList({kPort + ": Daten erfolgreich programmiert",
                                          c + ": Daten erfolgreich programmiert"}));
    // One failure makes the exit code 1 but does not stop the others; the count of failed devices
    // closes the error output.
    QCOMPARE(run.errLines(),
             QStringList({b + ": Übertragungsfehler bei Byte 0    ! Verbindung prüfen ! "
                              "(keine Antwort auf E4 00 4D)",
                          "1 von 3 Geräten gescheitert"}));
    const CellImage programmed = testsupport::programmedImage(asWindowShowsIt(file), cells);
    QCOMPARE(run.ports.value(kPort)->cells, programmed);
    QCOMPARE(run.ports.value(c)->cells, programmed);
    // The silent device took the first write without answering it.
    CellImage silent = cells;
    silent[0] = programmed[0];
    QCOMPARE(run.ports.value(b)->cells, silent);
}

// The device's configuration is kept before it is overwritten, under the port's name.
void TestZarvikctlJobs::backupBeforeProgramming()
{
    // The device and the file hold different images, so a backup taken after programming, or
    // copied from the file, would not match.
    const CellImage cells = deviceImage(5, 0);
    const QString path = aloneIn(m_dir.path(), "backup-source.rt1");
    QVERIFY(writeFile(path, fileBytes(deviceImage(40, 0), "COM1")));
    // The folder is not created here: the command has to make it.
    const QString folder = m_dir.filePath("sicherungen");

    const InProcessRun run = runInProcess({"program", "--port", kPort, "--backup", folder, path},
                                          {{kPort, device(cells)}});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList out = run.outLines();
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.first().startsWith("Sicherung: " + QDir::toNativeSeparators(folder + "/")),
             qPrintable(out.first()));
    // Only the beginning and the end of the name are fixed. The end is the last part of the port's
    // path, which tells the backups of several devices apart.
    QVERIFY2(out.first().endsWith("_fake-a.rt1"), qPrintable(out.first()));
    QCOMPARE(out.last(), QString("Daten erfolgreich programmiert"));
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    // Reads the backup with the normal loader, which shows that it can be loaded again, with all
    // the old cells and the port it came from.
    const rt1::LoadResult backup = rt1::loadFile(folder + '/' + saved.first());
    QVERIFY(backup.ok);
    QCOMPARE(backup.cells, cells);
    QCOMPARE(backup.portName, kPort);
}

QTEST_GUILESS_MAIN(TestZarvikctlJobs)
#include "tst_zarvikctl_jobs.moc"
