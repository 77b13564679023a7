// zarvikctl's way back: backups lists the backups newest first; program of a backup plays it
// back cell for cell as it was read, reading no device first and writing no Anlagenbuch; a
// programming that fails part-way after its backup says which cells are new, which may be and
// which are old, and the command that plays the backup back. The bytes on scripted ports, the
// whole round through the program and the simulator.

#include "BackupCases.h"
#include "BackupList.h"
#include "Backups.h"
#include "CtlInProcess.h"
#include "Protocol.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"
#include "ZarvikctlCells.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvik;
using namespace ctltest;
using testsupport::decemberAt;
using testsupport::programmingBytes;
using testsupport::writeBackupAt;

namespace {

const QString kPort = QStringLiteral("/dev/fake-a");

// The device as it was read: broadcast mode with relay functions set, cells 60..62 and
// 124/125 that no programming of an ordinary file sends.
CellImage readBefore(int seed)
{
    CellImage cells = deviceImage(seed, 0);
    // Broadcast mode together with relay values is a combination that the window's form would
    // clear. Together with the 7, 8, 9 and the version cells below it makes any reworking of the
    // cells on the way back visible.
    cells[cell::kMode] = 4;
    cells[cell::kRelay1] = 0x05;
    cells[cell::kRelay2] = 0x0E;
    cells[cell::kRadioTimeout] = 7;
    cells[cell::kRetryDelay] = 8;
    cells[cell::kRetryCount] = 9;
    cells[cell::kToolVersionMajor] = 9;
    cells[cell::kToolVersionMinor] = 9;
    return cells;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Two kinds of run are used. runInProcess() works on scripted ports and gives access to the exact
// bytes sent, while zarvikctl() and QProcess start the real program, where the simulator, the
// environment or a second device matters. The tests share nothing but the folder, in which each
// uses names of its own.
class TestZarvikctlBackups : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listing();
    void listingRefused_data();
    void listingRefused();
    void windowFolderByDefault();
    void programABackup();
    void partWayShowsTheWayBack();
    void restoreOnTheSimulator();

private:
    QTemporaryDir m_dir;
};

// Qt Test calls this before the other slots and skips them if it fails, so they can use the folder
// without checking it.
void TestZarvikctlBackups::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestZarvikctlBackups::listing()
{
    const QString folder = m_dir.filePath("liste");
    CellImage normal = deviceImage(3, 0);
    normal[cell::kOwnAddress] = 200;
    // The backups are written in the order 1st, 14th and 10th of December, so neither the order of
    // writing nor its reverse can pass for newest first; b, c, a is expected.
    const QString a = writeBackupAt(folder, "COM1", decemberAt(1, 8, 0), deviceImage(2, 0));
    const QString b =
        writeBackupAt(folder, "/dev/ttyUSB0", decemberAt(14, 9, 30, 5), readBefore(4));
    const QString c = writeBackupAt(folder, "COM3", decemberAt(10, 17, 45), normal);
    QVERIFY(!a.isEmpty() && !b.isEmpty() && !c.isEmpty());
    // A valid device file, but not named like a backup. It must not appear in the list.
    QVERIFY(writeFile(QDir(folder).filePath("eigene.rt1"), fileBytes(normal, "COM1")));

    const InProcessRun run = runInProcess({"backups", folder}, {});
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    // The addresses follow from the seeds and are padded to width 3, like the 200 of the third
    // backup. Ports are filled up to the longest, /dev/ttyUSB0, so COM3 is followed by 8 + 2
    // blanks.
    const int own = readBefore(4)[cell::kOwnAddress];
    const int first = deviceImage(2, 0)[cell::kOwnAddress];
    QCOMPARE(
        run.outLines(),
        (QStringList{
            "Sicherungen in " + native(folder) + ", die neueste zuerst:",
            QString("14.12.2026 09:30:05  /dev/ttyUSB0  eigene Adresse %1  Broadcastbetrieb  ")
                    .arg(own, 3) +
                native(b),
            "10.12.2026 17:45:00  COM3          eigene Adresse 200  Normalbetrieb     " + native(c),
            QString("01.12.2026 08:00:00  COM1          eigene Adresse %1  Normalbetrieb     ")
                    .arg(first, 3) +
                native(a)}));
    QVERIFY(run.err.isEmpty());

    // A folder without backups is a valid answer with status 0, unlike a folder that does not
    // exist.
    const QString empty = m_dir.filePath("leer");
    QVERIFY(QDir().mkpath(empty));
    const InProcessRun none = runInProcess({"backups", empty}, {});
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(none.outLines(), QStringList{"Keine Sicherungen in " + native(empty) + "."});
}

// This slot runs before the test itself, so it just forms the paths; datei.txt is written by
// listingRefused().
void TestZarvikctlBackups::listingRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // "@" for the test's folder
    QTest::newRow("a folder that is not there")
        << QStringList{"backups", m_dir.filePath("fehlt")}
        << "zarvikctl backups: Ordner nicht vorhanden: @/fehlt";
    QTest::newRow("a file") << QStringList{"backups", m_dir.filePath("datei.txt")}
                            << "zarvikctl backups: kein lesbarer Ordner: @/datei.txt";
    QTest::newRow("two folders") << QStringList{"backups", m_dir.path(), m_dir.path()}
                                 << "zarvikctl backups: höchstens einen Ordner angeben";
}

void TestZarvikctlBackups::listingRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QVERIFY(writeFile(m_dir.filePath("datei.txt"), "x"));
    const InProcessRun run = runInProcess(arguments, {});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    // The first line alone is compared, which leaves the program free to add a hint on its usage.
    QCOMPARE(run.errLines().value(0), expectedLine(message, m_dir.path()));
}

void TestZarvikctlBackups::windowFolderByDefault()
{
    if (!testsupport::onLinux())
        QSKIP("The user's data folder is XDG_DATA_HOME on Linux");
    // A data folder of its own keeps the user's real backups out of the list and makes the
    // expected paths known.
    QTemporaryDir home;
    const QString folder = home.filePath("zarvik-config/backups");
    const QString path = writeBackupAt(folder, "COM2", decemberAt(5, 6, 7, 8), deviceImage(9, 0));
    QVERIFY(!path.isEmpty());
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.path());
    // The environment stays with the QProcess object, so the second start for the help text uses
    // the same data folder.
    process.setProcessEnvironment(environment);
    process.start(ZARVIKCTL_PATH, {"backups"});
    const Run run = finishRun(process);
    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.outLines().value(0), "Sicherungen in " + folder + ", die neueste zuerst:");
    QVERIFY(run.outLines().value(1).startsWith("05.12.2026 06:07:08  COM2  eigene Adresse"));
    QVERIFY(run.outLines().value(1).endsWith(path));
    // Its help names that folder.
    process.start(ZARVIKCTL_PATH, {"backups", "--help"});
    const Run help = finishRun(process);
    // simplified() turns line breaks and indentation into single blanks, since the help may wrap
    // the sentence at any word.
    QVERIFY2(
        help.out.simplified().contains("Ohne ORDNER die Sicherungen des Fensters (" + folder + ")"),
        qPrintable(help.out));
}

void TestZarvikctlBackups::programABackup()
{
    // Among other backups, read from this port: no system, its port in line 129.
    const QString folder = m_dir.filePath("zurueck");
    const CellImage before = readBefore(5);
    const QString backup = writeBackupAt(folder, kPort, decemberAt(2, 10, 0), before);
    // A second file in the folder would make ordinary device files a system, with a read before
    // programming and a record. Backups must not count as one.
    QVERIFY(!writeBackupAt(folder, kPort, decemberAt(3, 10, 0), deviceImage(6, 0)).isEmpty());
    const CellImage device = deviceImage(7, 0);
    FakePort::Script script;
    script.cells = device;

    const InProcessRun run = runInProcess({"program", "--verify", backup}, {{kPort, script}});

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.outLines(),
             QStringList{"Daten erfolgreich programmiert und geprüft (Sicherung vom 02.12.2026 "
                         "10:00:00)"});
    // Cell for cell as it was read, without a read before it; then the check's read-back.
    const QByteArray sent = run.ports.value(kPort)->sent;
    // The programming has to be the very first thing sent. A read of the device before it would
    // shift these bytes and fail the comparison.
    QCOMPARE(sent.left(programmingBytes(before).size()), programmingBytes(before));
    // What remains is the read-back: its lead-in and two bytes for each cell, E3 and the cell
    // number.
    QCOMPARE(sent.size(), programmingBytes(before).size() + kLeadInLength + 2 * kReadCellCount);
    CellImage expected = before;
    // Cells 126 and 127 are not part of a programming, so the device keeps its own and not those
    // of the backup.
    expected[126] = device[126];
    expected[127] = device[127];
    QCOMPARE(run.ports.value(kPort)->cells, expected);
    QVERIFY(!QFileInfo::exists(QDir(folder).filePath("anlagenbuch.txt")));

    // The same cells in an ordinary file go out as the window would send them.
    const QString plain = aloneIn(m_dir.path(), "gewoehnlich.rt1");
    // A copy under an ordinary name, alone in its folder, has the same content. That the result
    // differs shows that the way back depends on the file being a backup.
    QVERIFY(QFile::copy(backup, plain));
    const InProcessRun ordinary = runInProcess({"program", plain}, {{kPort, script}});
    QVERIFY2(ordinary.exitCode == 0, qPrintable(ordinary.report()));
    QCOMPARE(ordinary.outLines(), QStringList{"Daten erfolgreich programmiert"});
    QVERIFY(run.ports.value(kPort)->sent != ordinary.ports.value(kPort)->sent);
    // An ordinary programming sends 100 for this cell, where the backup holds 7 and returned 7
    // above.
    QCOMPARE(int(ordinary.ports.value(kPort)->cells[cell::kRadioTimeout]), 100);
}

void TestZarvikctlBackups::partWayShowsTheWayBack()
{
    const QString path = aloneIn(m_dir.path(), "halb.rt1");
    QVERIFY(writeFile(path, fileBytes(asWindowShowsIt(deviceImage(40, 0)), kPort)));
    const QString folder = m_dir.filePath("halb-sicherungen");
    const CellImage device = deviceImage(8, 0);
    FakePort::Script script;
    script.cells = device;
    script.faults.stopAfterAnswers = 128 + 40; // the backup, then cells 0 to 39

    const InProcessRun run =
        runInProcess({"program", "--port", kPort, "--backup", folder, path}, {{kPort, script}});

    QCOMPARE(run.exitCode, 1);
    const QStringList saved = QDir(folder).entryList(QDir::Files);
    QCOMPARE(saved.size(), 1);
    const QString backup = native(folder + '/' + saved.first());
    // The backup is announced even though the run fails afterwards, because it is needed most in
    // that case.
    QCOMPARE(run.outLines(), QStringList{"Sicherung: " + backup});
    // The value is taken from the window's form of the file, as that is what goes out, and is
    // filled up to two hexadecimal digits. Cell 40 itself is 28.
    const QString value = QString::number(asWindowShowsIt(deviceImage(40, 0))[40], 16).toUpper();
    // Three lines in a fixed order: the fault, the state of the cells, and the command with the
    // real port and backup path, ready to be copied.
    QCOMPARE(run.errLines(),
             (QStringList{"Übertragungsfehler bei Byte 40 (keine Antwort auf E4 28 " +
                              value.rightJustified(2, '0') + ")",
                          QString("vorher eigene Adresse %1; Übertragungsfehler bei Byte 40: "
                                  "Zellen 0 bis 39 neu, Zelle 40 ungewiss, die übrigen alt")
                              .arg(device[cell::kOwnAddress]),
                          "Zurückspielen: zarvikctl program --port " + kPort + ' ' + backup}));
}

void TestZarvikctlBackups::restoreOnTheSimulator()
{
    if (!SimulatorProcess::canLink())
        QSKIP("A port name of the test's own, which a second simulator takes over");
    // The link gives both simulators the same port name. The file and the backup name it, so the
    // printed command still reaches the device after the change.
    const QString link = m_dir.filePath("port");
    const CellImage device = readBefore(9);
    const QString path = aloneIn(m_dir.path(), "neu.rt1");
    const CellImage image = asWindowShowsIt(deviceImage(41, 0));
    QVERIFY(writeFile(path, fileBytes(image, link)));
    const QString folder = m_dir.filePath("runde-sicherungen");
    QStringList wayBack;
    {
        // No answer after the backup and cells 0 to 39.
        SimulatorProcess first({"--stop-after-answers", "168", "--link", link}, device);
        QVERIFY2(first.start(), qPrintable(first.errorText()));
        const Run failed = zarvikctl({"program", "--backup", folder, path});
        QVERIFY2(failed.exitCode == 1, qPrintable(failed.report()));
        QVERIFY2(failed.errLines().value(1).endsWith(
                     "Übertragungsfehler bei Byte 40: Zellen 0 bis 39 neu, Zelle 40 ungewiss, die "
                     "übrigen alt"),
                 qPrintable(failed.report()));
        const QString last = failed.errLines().value(2);
        QVERIFY2(last.startsWith("Zurückspielen: zarvikctl "), qPrintable(failed.report()));
        // The printed command is split at blanks and run as it stands, which requires a temporary
        // path without blanks.
        wayBack = last.mid(QString("Zurückspielen: zarvikctl ").size()).split(' ');
        QVERIFY(first.stop());
        const CellImage half = *first.dump();
        // Cell 39 was the last one confirmed and cell 50 lies beyond the break. Cell 40 is not
        // checked, as its state is open.
        QCOMPARE(half[39], image[39]);
        QCOMPARE(half[50], device[50]);
        // The cable mended, the device as the failed programming left it.
        SimulatorProcess second({"--link", link}, half);
        QVERIFY2(second.start(), qPrintable(second.errorText()));
        const Run listed = zarvikctl({"backups", folder});
        QVERIFY2(listed.exitCode == 0, qPrintable(listed.report()));
        // The heading and one backup: the failed run made no second one.
        QCOMPARE(listed.outLines().size(), 2);
        QVERIFY(listed.outLines().last().endsWith(wayBack.last()));

        // --verify is added at the end, so the program itself confirms the restored cells before
        // the dump is compared.
        const Run back = zarvikctl(QStringList(wayBack) << "--verify");
        QVERIFY2(back.exitCode == 0, qPrintable(back.report()));
        QCOMPARE(back.outLines().size(), 1);
        QVERIFY2(back.outLines().first().startsWith(
                     "Daten erfolgreich programmiert und geprüft (Sicherung vom "),
                 qPrintable(back.report()));
        QVERIFY(second.stop());
        // Every cell as before the failed programming.
        QCOMPARE(*second.dump(), device);
    }
}

QTEST_GUILESS_MAIN(TestZarvikctlBackups)
#include "tst_zarvikctl_backups.moc"
