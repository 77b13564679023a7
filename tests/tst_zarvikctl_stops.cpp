// End-to-end tests of zarvikctl against the device simulator: how it ends (exit statuses,
// stop signals in the middle of an exchange, the byte trace that shows where) and port names
// that it refuses or that a file cannot keep.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"
#include "ZarvikctlCells.h"
#include "ZarvikctlRun.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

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
    void trace_data();
    void trace();
    void interrupted_data();
    void interrupted();
    void twoQuickSignals_data();
    void twoQuickSignals();
    void portNameWithControlCharacter();
    void unusualPortName();
    void ownTerminalIsNoPort_data();
    void ownTerminalIsNoPort();
    void exitStatus_data();
    void exitStatus();

private:
    QTemporaryDir m_dir;
};

void TestZarvikctlStops::trace_data()
{
    QTest::addColumn<bool>("programming");
    QTest::newRow("read") << false;
    QTest::newRow("program") << true;
}

void TestZarvikctlStops::trace()
{
    QFETCH(bool, programming);
    const CellImage device = deviceImage(5, 0);
    SimulatorProcess sim({}, device);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const CellImage file = asWindowShowsIt(deviceImage(60, 0));
    const QString path = m_dir.filePath("trace-source.rt1");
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
    for (int i = 0; i < (programming ? 126 : 128); ++i) {
        int value = programming ? file[i] : device[i];
        if (programming && i >= 60 && i <= 62)
            value = i == 62 ? 35 : 100;
        expected << (programming ? "TX E4" : "TX E3") << "TX " + hex(i);
        if (programming)
            expected << "TX " + hex(value);
        expected << "RX " + hex(value);
    }
    QStringList lines = QString::fromLocal8Bit(readFile(tracePath)).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty() && lines.takeFirst().startsWith('#'));
    QStringList seen;
    qint64 previous = 0;
    for (const QString &line : lines) {
        const QStringList fields = line.split(' ');
        QCOMPARE(fields.size(), 4);
        bool isNumber = false;
        const qint64 us = fields[0].toLongLong(&isNumber);
        QVERIFY(isNumber && us >= previous);
        previous = us;
        QCOMPARE(fields[3], sim.terminalPath());
        seen << fields[1] + ' ' + fields[2];
    }
    QCOMPARE(seen, expected);
}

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
    const QString source = m_dir.filePath("interrupted-source.rt1");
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
    const QString last = run.errLines().isEmpty() ? QString() : run.errLines().last();
    const QRegularExpression where(programming
                                       ? "^abgebrochen bei Zelle (\\d+); Zellen 0 bis (\\d+) sind "
                                         "programmiert, Zelle (\\d+) vielleicht \\(Schreiben "
                                         "gesendet, Echo nicht abgewartet\\)$"
                                       : "^abgebrochen bei Zelle (\\d+)$");
    const QRegularExpressionMatch match = where.match(last);
    QVERIFY2(match.hasMatch(), qPrintable(run.report()));
    const int cell = match.captured(1).toInt();
    QVERIFY2(cell >= 5 && cell < 120, qPrintable(QString::number(cell) + run.report()));
    if (programming) {
        QCOMPARE(match.captured(2).toInt(), cell - 1);
        QCOMPARE(match.captured(3).toInt(), cell);
    }

    // Every byte up to the stop is in the trace, ending on a whole line: one answer per cell.
    const QByteArray trace = readFile(tracePath);
    QVERIFY(trace.endsWith('\n'));
    QCOMPARE(answersIn(trace), cell);
    // The port is closed: its lock file is gone.
    const QString lockName = "LCK.." + sim.terminalPath().mid(5).replace('/', '_');
    for (const QString folder : {"/run/lock", "/var/lock"})
        QVERIFY2(!QFile::exists(folder + "/" + lockName), qPrintable(lockName));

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
    for (int i = 0; i < cell; ++i)
        expected[i] = i >= 60 && i <= 62 ? (i == 62 ? 35 : 100) : file[i];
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
    const QString source = m_dir.filePath("two-signals.rt1");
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
    const QString last = run.errLines().isEmpty() ? QString() : run.errLines().last();
    const QRegularExpression where(programming
                                       ? "^abgebrochen bei Zelle (\\d+); Zellen 0 bis (\\d+) sind "
                                         "programmiert, Zelle (\\d+) vielleicht \\(Schreiben "
                                         "gesendet, Echo nicht abgewartet\\)$"
                                       : "^abgebrochen bei Zelle (\\d+)$");
    const QRegularExpressionMatch match = where.match(last);
    QVERIFY2(match.hasMatch(), qPrintable(run.report()));
    const int cell = match.captured(1).toInt();
    QVERIFY2(cell >= 5 && cell < 120, qPrintable(QString::number(cell) + run.report()));
    const QString lockName = "LCK.." + sim.terminalPath().mid(5).replace('/', '_');
    for (const QString folder : {"/run/lock", "/var/lock"})
        QVERIFY2(!QFile::exists(folder + "/" + lockName), qPrintable(lockName));
    if (!programming)
        return;
    QCOMPARE(match.captured(2).toInt(), cell - 1);
    QCOMPARE(match.captured(3).toInt(), cell);
    QVERIFY(sim.stop());
    const auto dump = sim.dump();
    QVERIFY(dump.has_value());
    // What the line says is programmed, is; the cell it may have reached holds either value;
    // beyond it nothing has changed.
    for (int i = 0; i < cell; ++i)
        QCOMPARE(int(dump->at(i)), i >= 60 && i <= 62 ? (i == 62 ? 35 : 100) : int(file[i]));
    QVERIFY(dump->at(cell) == device[cell] || dump->at(cell) == file[cell]);
    for (int i = cell + 1; i < kCellCount; ++i)
        QCOMPARE(int(dump->at(i)), int(device[i]));
}

void TestZarvikctlStops::portNameWithControlCharacter()
{
    // Line 129 is the file's business: the file loads, but the name opens no port.
    SimulatorProcess sim({}, deviceImage(5, 0));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString path = m_dir.filePath("nul-port.rt1");
    QVERIFY(writeFile(path, fileBytes(deviceImage(60, 0), sim.terminalPath() + QChar(0) + "junk")));

    const Run run = zarvikctl({"program", path});

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY2(run.err.contains(" kann nicht geöffnet werden: ungültiger Name"),
             qPrintable(run.report()));
    QVERIFY(sim.stop());
    QCOMPARE(*sim.dump(), deviceImage(5, 0));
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

void TestZarvikctlStops::exitStatus_data()
{
    // FILE and OTHER: files whose cells differ, port COM1; BAD: line 61 is no number; NONE:
    // no such file; SIM0, SIM1: the simulators started with the options of their row.
    QTest::addColumn<QList<QStringList>>("simulators");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");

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

void TestZarvikctlStops::exitStatus()
{
    QFETCH(QList<QStringList>, simulators);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);

    QMap<QString, QString> names{{"FILE", m_dir.filePath("status-file.rt1")},
                                 {"OTHER", m_dir.filePath("status-other.rt1")},
                                 {"BAD", m_dir.filePath("status-bad.rt1")},
                                 {"NONE", m_dir.filePath("status-none.rt1")}};
    QVERIFY(writeFile(names["FILE"], fileBytes(deviceImage(30, 0), "COM1")));
    QVERIFY(writeFile(names["OTHER"], fileBytes(deviceImage(31, 0), "COM1")));
    QStringList bad = rt1::decodeLines(fileBytes(deviceImage(30, 0), "COM1"));
    bad[60] = "x";
    QVERIFY(writeFile(names["BAD"], rt1::encodeLines(bad)));
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    for (const QStringList &options : simulators) {
        sims.push_back(std::make_unique<SimulatorProcess>(options, deviceImage(0, 0)));
        QVERIFY2(sims.back()->start(), qPrintable(sims.back()->errorText()));
        names.insert("SIM" + QString::number(sims.size() - 1), sims.back()->terminalPath());
    }
    for (QString &argument : arguments)
        argument = names.value(argument, argument);

    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.report()));
    // A failure is told on stderr; for diff, the differences are the output.
    if (exitCode == 2 || arguments.first() != "diff")
        QVERIFY2(run.err.isEmpty() == (exitCode == 0), qPrintable(run.report()));
}

QTEST_GUILESS_MAIN(TestZarvikctlStops)
#include "tst_zarvikctl_stops.moc"
