// End-to-end tests of zarvikctl against the device simulator on Linux: stop signals in the
// middle of an exchange (with the byte trace that shows where), and port names that only
// Linux has: its own terminal, a link with a name that a file cannot keep.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"
#include "StoppedRun.h"
#include "ZarvikctlCells.h"
#include "ZarvikctlRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace zarvik;
using namespace ctltest;

namespace {

// The bytes received in a trace: lines "<us> RX <hex> <port>".
int answersIn(const QByteArray &trace)
{
    static const QRegularExpression rx(QStringLiteral("^\\d+ RX [0-9A-F]{2} "),
                                       QRegularExpression::MultilineOption);
    int count = 0;
    for (auto it = rx.globalMatch(QString::fromLocal8Bit(trace)); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

class TestZarvikctlStops : public QObject
{
    Q_OBJECT
private slots:
    void interrupted_data();
    void interrupted();
    void twoQuickSignals_data();
    void twoQuickSignals();
    void unusualPortName();
    void ownTerminalIsNoPort_data();
    void ownTerminalIsNoPort();
    void readOutAtFileSizeLimit();

private:
    QTemporaryDir m_dir;
};

void TestZarvikctlStops::interrupted_data()
{
    QTest::addColumn<bool>("programming");
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("read, SIGINT") << false << SIGINT;
    QTest::newRow("program, SIGTERM") << true << SIGTERM;
    QTest::newRow("program, SIGHUP") << true << SIGHUP;
}

void TestZarvikctlStops::interrupted()
{
    QFETCH(bool, programming);
    QFETCH(int, signalNumber);
    // 1200 baud: a whole exchange takes seconds, so the signal comes in the middle.
    const CellImage device = deviceImage(5, 0);
    SimulatorProcess sim({"--baud", "1200"}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = asWindowShowsIt(deviceImage(60, 0));
    const QString source = aloneIn(m_dir.path(), "interrupted-source.rt1");
    QVERIFY(writeFile(source, fileBytes(file, "COM1")));
    const QString output = m_dir.filePath("interrupted-output.rt1");
    QVERIFY(writeFile(output, "kept as it was\n"));
    const QString tracePath = m_dir.filePath("interrupted-trace.txt");
    QFile::remove(tracePath);
    QStringList arguments{"--port", sim.terminalPath(), "--trace", tracePath};
    arguments = programming ? QStringList{"program", source} + arguments
                            : QStringList{"read", "-o", output} + arguments;

    QProcess process;
    process.start(QStringLiteral(ZARVIKCTL_PATH), arguments);
    QVERIFY(process.waitForStarted(kRunMs));
    // Some cells into the exchange.
    QTRY_VERIFY_WITH_TIMEOUT(answersIn(readFile(tracePath)) >= 5, kRunMs);
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 128 + signalNumber, qPrintable(run.report()));
    int cell = -1;
    checkStopped(run, sim.terminalPath(), programming, cell);
    if (QTest::currentTestFailed())
        return;

    // Every byte up to the stop is in the trace, ending on a whole line: one answer per cell.
    const QByteArray trace = readFile(tracePath);
    QVERIFY(trace.endsWith('\n'));
    QCOMPARE(answersIn(trace), cell);

    if (!programming) {
        QCOMPARE(readFile(output), QByteArray("kept as it was\n"));
        return;
    }
    QVERIFY(sim.stop());
    const auto dump = sim.dump();
    QVERIFY(dump.has_value());
    // Cells below the stop are programmed; the one being written may or may not have
    // arrived; the rest is as it was.
    CellImage expected = device;
    const CellImage sent = testsupport::withProgrammingStart(file);
    for (int i = 0; i < cell; ++i)
        expected[i] = sent[i];
    QVERIFY(dump->at(cell) == device[cell] || dump->at(cell) == file[cell]);
    expected[cell] = dump->at(cell);
    QCOMPARE(*dump, expected);
}

void TestZarvikctlStops::twoQuickSignals_data()
{
    QTest::addColumn<bool>("programming");
    QTest::newRow("read") << false;
    QTest::newRow("program") << true;
}

void TestZarvikctlStops::twoQuickSignals()
{
    QFETCH(bool, programming);
    const CellImage device = deviceImage(5, 0);
    SimulatorProcess sim({"--baud", "1200"}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = asWindowShowsIt(deviceImage(61, 0));
    const QString source = aloneIn(m_dir.path(), "two-signals.rt1");
    QVERIFY(writeFile(source, fileBytes(file, "COM1")));
    const QString tracePath = m_dir.filePath("two-signals-trace.txt");
    QFile::remove(tracePath);
    QStringList arguments{"--port", sim.terminalPath(), "--trace", tracePath};
    arguments =
        programming ? QStringList{"program", source} + arguments : QStringList{"read"} + arguments;
    QProcess process;
    process.start(QStringLiteral(ZARVIKCTL_PATH), arguments);
    QVERIFY(process.waitForStarted(kRunMs));
    QTRY_VERIFY_WITH_TIMEOUT(answersIn(readFile(tracePath)) >= 5, kRunMs);

    // Both signals wait while the program is stopped and come one right after the other when
    // it goes on: the second ends it before the first is handled, but not without a word.
    const pid_t pid = pid_t(process.processId());
    QCOMPARE(::kill(pid, SIGSTOP), 0);
    QCOMPARE(::kill(pid, SIGINT), 0);
    QCOMPARE(::kill(pid, SIGTERM), 0);
    QCOMPARE(::kill(pid, SIGCONT), 0);
    const Run run = finishRun(process);

    QVERIFY2(process.exitStatus() == QProcess::CrashExit, qPrintable(run.report()));
    int cell = -1;
    checkStopped(run, sim.terminalPath(), programming, cell);
    if (QTest::currentTestFailed() || !programming)
        return;
    QVERIFY(sim.stop());
    const auto dump = sim.dump();
    QVERIFY(dump.has_value());
    // What the line says is programmed, is; the cell it may have reached holds either value;
    // beyond it nothing has changed.
    const CellImage sent = testsupport::withProgrammingStart(file);
    for (int i = 0; i < cell; ++i)
        QCOMPARE(int(dump->at(i)), int(sent[i]));
    QVERIFY(dump->at(cell) == device[cell] || dump->at(cell) == file[cell]);
    for (int i = cell + 1; i < kCellCount; ++i)
        QCOMPARE(int(dump->at(i)), int(device[i]));
}

void TestZarvikctlStops::ownTerminalIsNoPort_data()
{
    QTest::addColumn<bool>("byOwnName");
    QTest::newRow("/dev/tty") << false;
    QTest::newRow("its terminal by its own name") << true;
}

void TestZarvikctlStops::ownTerminalIsNoPort()
{
    QFETCH(bool, byOwnName);
    // zarvikctl in a session of its own on a pseudo-terminal, as when started from a
    // terminal window: that terminal is no port.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    const auto closeMaster = qScopeGuard([master] { ::close(master); });
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QByteArray terminal = ::ptsname(master);
    QProcess process;
    process.setChildProcessModifier([&terminal] {
        ::setsid();
        const int fd = ::open(terminal.constData(), O_RDWR); // becomes the controlling one
        ::ioctl(fd, TIOCSCTTY, 0);
    });
    const QString port = byOwnName ? QString::fromLocal8Bit(terminal) : QString("/dev/tty");
    process.start(QStringLiteral(ZARVIKCTL_PATH), {"read", "--port", port});
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QCOMPARE(run.errLines(),
             QStringList{"Schnittstelle " + port +
                         " kann nicht geöffnet werden: keine serielle Schnittstelle (Unter "
                         "diesem Namen liegt ein Terminal oder die Konsole dieses Rechners, "
                         "keine serielle Schnittstelle.)"});
}

void TestZarvikctlStops::unusualPortName()
{
    // A port name with a character outside Windows-1252 and a control character, reached
    // through a link: the output shows the control character, line 129 keeps what it can,
    // and stderr says so.
    const CellImage device = deviceImage(5, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString port = m_dir.filePath("gerät-α\x7F");
    const QString shown = m_dir.filePath("gerät-α\\x7F");
    QVERIFY(QFile::link(sim.terminalPath(), port));
    const QString output = m_dir.filePath("unusual.rt1");
    const QString tracePath = m_dir.filePath("unusual-trace.txt");
    const QString loss = "Zeile 129 kann den Schnittstellennamen \"" + shown +
                         "\" nicht halten (gespeichert als \"" + m_dir.filePath("gerät-?\\x7F") +
                         "\")";

    const Run read = zarvikctl({"read", "--port", port, "-o", output, "--trace", tracePath});
    QVERIFY2(read.exitCode == 0, qPrintable(read.report()));
    QCOMPARE(read.outLines(),
             QStringList({"Daten erfolgreich gelesen", "file gespeichert: " + output}));
    QCOMPARE(read.errLines(), QStringList{loss});
    QCOMPARE(rt1::decodeLines(readFile(output)).at(128), m_dir.filePath("gerät-?\x7F"));
    const QStringList trace =
        QString::fromLocal8Bit(readFile(tracePath)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(trace.size(), 1 + 4 + 3 * 128);
    for (const QString &line : trace.mid(1))
        QVERIFY2(line.endsWith(" " + shown), qPrintable(line));

    // A backup names the port in line 129 too.
    const QString folder = m_dir.filePath("unusual-backups");
    const Run program = zarvikctl({"program", "--port", port, "--backup", folder, output});
    QVERIFY2(program.exitCode == 0, qPrintable(program.report()));
    QCOMPARE(program.errLines(), QStringList{loss});
    QCOMPARE(program.outLines().size(), 2);
    QVERIFY(program.outLines().first().startsWith("Sicherung: " + folder + '/'));
}

// A read-out saved under a file size limit (ulimit -f): a German message and exit 1, not
// an end by SIGXFSZ (exit 153); the old file keeps its contents and nothing is left beside it.
void TestZarvikctlStops::readOutAtFileSizeLimit()
{
    SimulatorProcess sim({}, deviceImage(5, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString output = dir.filePath("geraet.rt1");
    const QByteArray old = "der alte Inhalt\r\n";
    QVERIFY(writeFile(output, old));

    QProcess process;
    process.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(ZARVIKCTL_PATH),
                  {"--utf8", "read", "--port", sim.terminalPath(), "-o", output});
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QCOMPARE(run.errLines(),
             (QStringList{"Daten erfolgreich gelesen",
                          "Fehler bei \"Datei speichern!\": Grenze für die Dateigröße erreicht; "
                          "der alte Inhalt ist erhalten (" +
                              output + ")"}));
    QCOMPARE(readFile(output), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"geraet.rt1"});
}

QTEST_GUILESS_MAIN(TestZarvikctlStops)
#include "tst_zarvikctl_stops.moc"
