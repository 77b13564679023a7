// `zarvikctl doctor` end to end on this machine, with the simulator's pseudo-terminal as the
// port: a device that answers, one that does not, a port another program holds, a user
// without the right to the port, one device under two names, names that are no serial port,
// and the machine without a port.

#include "AsNobody.h"
#include "ConfigImage.h"
#include "GroupDialout.h"
#include "LockFiles.h"
#include "SimulatorProcess.h"
#include "ZarvikctlRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>
#include <unistd.h>

using namespace zarvik;
using namespace ctltest;

namespace {

CellImage withCell0(std::uint8_t value)
{
    CellImage cells{};
    cells[0] = value;
    return cells;
}

} // namespace

class TestDoctor : public QObject
{
    Q_OBJECT
private slots:
    void deviceAnswers();
    void silentDevice();
    void loopedBackLine();
    void portHeldByAnotherProgram();
    void userWithoutTheGroup();
    void twoNamesOneDevice();
    void noSerialPort_data();
    void noSerialPort();
    void machineWithoutPort();
    void interrupted();
    void badArguments_data();
    void badArguments();
};

void TestDoctor::deviceAnswers()
{
    SimulatorProcess sim({}, withCell0(77));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));

    const Run run = zarvikctl({"doctor", "--port", sim.terminalPath()});

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    QCOMPARE(lines.first(), "Schnittstelle " + sim.terminalPath());
    QCOMPARE(lines.at(1), QStringLiteral("✔ %1 ist vorhanden: ein Pseudoterminal, z. B. eines "
                                         "Simulators.")
                              .arg(sim.terminalPath()));
    QCOMPARE(lines.last(), QStringLiteral("✔ Gerät antwortet (Zelle 0 = 77)"));
    QVERIFY(run.err.isEmpty());
}

// The device is asked with the usual reply time-out of 1000 ms.
void TestDoctor::silentDevice()
{
    SimulatorProcess sim({"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QElapsedTimer clock;
    clock.start();

    const Run run = zarvikctl({"doctor", "-p", sim.terminalPath()});

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(run.outLines().mid(run.outLines().size() - 3),
             QStringList({"✗ Das Gerät hat auf die Leseanfrage nicht geantwortet.",
                          "  keine Antwort auf E3 00",
                          "  → Ist das Gerät eingeschaltet, das Programmierkabel an Gerät und "
                          "Adapter gesteckt und dies die richtige Schnittstelle?"}));
}

// A test plug answers every request with the request itself: no device, exit 1.
void TestDoctor::loopedBackLine()
{
    SimulatorProcess sim({"--loopback"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));

    const Run run = zarvikctl({"doctor", "-p", sim.terminalPath()});

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QCOMPARE(run.outLines().mid(run.outLines().size() - 3),
             QStringList({"✗ Die Leitung gibt jedes gesendete Byte zurück (Echo): ein "
                          "Prüfstecker, ein Adapter mit Echo oder ein falsches Kabel – kein Gerät",
                          "  Echo der Anfrage 00 00 00 00 E3 00 statt einer Antwort",
                          "  → Ein anderes Kabel oder einen anderen Adapter nehmen: das "
                          "Schnittstellenkabel KW17 mit dem Programmieradapter MOTIQ9, wie die "
                          "Hilfe sie nennt. Ist dies die richtige Schnittstelle?"}));
}

// Not a byte goes into another program's terminal: the device is not asked.
void TestDoctor::portHeldByAnotherProgram()
{
    SimulatorProcess sim({}, withCell0(5));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QProcess holder;
    holder.setStandardInputFile(sim.terminalPath());
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    QVERIFY(holder.waitForStarted(kRunMs));
    const qint64 pid = holder.processId();

    const Run run = zarvikctl({"doctor", "--port", sim.terminalPath()});
    holder.kill();
    holder.waitForFinished(kRunMs);

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    const qsizetype at = lines.indexOf(
        QStringLiteral("✗ belegt: sleep (PID %1) hat die Schnittstelle geöffnet.").arg(pid));
    QVERIFY2(at > 0, qPrintable(run.report()));
    QCOMPARE(lines.mid(at + 1, 2), QStringList({"  → Das Programm beenden, dann erneut prüfen:",
                                                QStringLiteral("    kill %1").arg(pid)}));
    QCOMPARE(lines.last(), QStringLiteral("ℹ Das Gerät wurde nicht abgefragt."));
}

// As user and group 65534 (nobody) on a port of group dialout: the group sentence and the
// command that adds the user, the one command wherever the report names one.
void TestDoctor::userWithoutTheGroup()
{
    if (::geteuid() != 0)
        QSKIP("needs root to hand the terminal to group dialout and to become nobody; CI runs "
              "as root");
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    testsupport::handToGroupDialout(sim.terminalPath(), 0660);
    if (QTest::currentTestFailed())
        return;

    // nobody may not be able to enter the build folder: a copy of zarvikctl runs instead.
    const ProgramForNobody zarvikctlCopy(QStringLiteral(ZARVIKCTL_PATH));
    if (zarvikctlCopy.path().isEmpty())
        QSKIP(qPrintable(zarvikctlCopy.errorText()));

    QProcess process;
    process.setWorkingDirectory(zarvikctlCopy.folder());
    process.setChildProcessModifier(becomeNobody);
    process.start(zarvikctlCopy.path(), {"doctor", "--port", sim.terminalPath()});
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    const qsizetype at = lines.indexOf(
        "✗ Benutzer nobody ist nicht in der Gruppe dialout, die die Schnittstelle öffnen darf "
        "(crw-rw---- root dialout).");
    QVERIFY2(at > 0, qPrintable(run.report()));
    QCOMPARE(lines.mid(at + 1, 2),
             QStringList({"  → Den Benutzer in die Gruppe aufnehmen, dann ab- und wieder anmelden:",
                          "    sudo usermod -aG dialout nobody"}));
    // The same command in the advice of the refused open, and no other.
    QVERIFY2(!run.out.contains("adduser"), qPrintable(run.report()));
    const QRegularExpression command(QStringLiteral("usermod[^\\n]*"));
    int commands = 0;
    for (const QRegularExpressionMatch &match : command.globalMatch(run.out)) {
        QCOMPARE(match.captured(), QStringLiteral("usermod -aG dialout nobody"));
        ++commands;
    }
    QCOMPARE(commands, 2);
}

// One device under two names (a link and its target) is checked once, and said so: two
// checks would take each other's port.
void TestDoctor::twoNamesOneDevice()
{
    SimulatorProcess sim({}, withCell0(5));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString link = sim.path("port");
    QVERIFY(QFile::link(sim.terminalPath(), link));

    const Run run = zarvikctl({"doctor", "--port", link, "--port", sim.terminalPath()});

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    QCOMPARE(lines.filter(QRegularExpression("^Schnittstelle ")),
             QStringList{"Schnittstelle " + link});
    QCOMPARE(lines.at(1), "ℹ " + sim.terminalPath() +
                              " ist dieselbe Schnittstelle unter anderem Namen; sie wird nur "
                              "einmal geprüft.");
    QVERIFY2(!run.out.contains("belegt"), qPrintable(run.report()));
    QCOMPARE(lines.last(), QStringLiteral("✔ Gerät antwortet (Zelle 0 = 5)"));
}

// Terminals, /dev/ptmx and /dev/null: one line that says what the name is, and no probe.
void TestDoctor::noSerialPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::newRow("/dev/tty") << "/dev/tty";
    QTest::newRow("/dev/ptmx") << "/dev/ptmx";
    QTest::newRow("/dev/null") << "/dev/null";
}

void TestDoctor::noSerialPort()
{
    QFETCH(QString, port);
    const Run run = zarvikctl({"doctor", "--port", port});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(1).startsWith("✗ " + port + ' ') &&
                 lines.at(1).contains(" ist keine serielle Schnittstelle: "),
             qPrintable(run.report()));
    QCOMPARE(lines.last(), QStringLiteral("ℹ Das Gerät wurde nicht abgefragt."));
}

// Without --port the machine is looked at besides the ports: adapters, brltty, ModemManager
// and the kernel log.
void TestDoctor::machineWithoutPort()
{
    const Run run = zarvikctl({"doctor"});
    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    const QStringList lines = run.outLines();
    const qsizetype at = lines.indexOf("Dieser Rechner");
    QVERIFY2(at >= 0, qPrintable(run.report()));
    const QStringList machine = lines.mid(at + 1);
    for (const char *pattern :
         {"^(ℹ|✗) (USB-Seriell-Adapter|Unter /sys ist kein USB-Seriell-Adapter)",
          "^(✔|✗|ℹ) .*brltty", "^(✔ ModemManager läuft nicht|ℹ ModemManager läuft)",
          "^ℹ (Die letzten Meldungen des Kernels|Das Kernelprotokoll)"}) {
        QVERIFY2(!machine.filter(QRegularExpression(QString::fromUtf8(pattern))).isEmpty(),
                 qPrintable(pattern + ("\n" + run.report())));
    }
}

// Ctrl-C while the device is asked: the report so far, the port closed, 128 + SIGINT.
void TestDoctor::interrupted()
{
    SimulatorProcess sim({"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    QProcess process;
    process.start(QStringLiteral(ZARVIKCTL_PATH), {"doctor", "--port", sim.terminalPath()});
    QVERIFY(process.waitForStarted(kRunMs));
    const qint64 pid = process.processId();
    // The port is open, by zarvikctl's own lock file: the device is being asked. Any lock
    // file would not do: one of another program, left from an earlier terminal of the same
    // number, would have the signal come before zarvikctl listens for it.
    QTRY_VERIFY_WITH_TIMEOUT(lockfiles::lockedBy(sim.terminalPath(), pid), kRunMs);
    QCOMPARE(::kill(pid_t(pid), SIGINT), 0);
    const Run run = finishRun(process);

    QVERIFY2(run.exitCode == 128 + SIGINT, qPrintable(run.report()));
    QCOMPARE(run.outLines().first(), "Schnittstelle " + sim.terminalPath());
    QCOMPARE(run.outLines().last(), QStringLiteral("ℹ Abfrage des Geräts abgebrochen"));
    QVERIFY(!lockfiles::anyLockOf(sim.terminalPath()));
}

void TestDoctor::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("a file name") << QStringList{"doctor", "anlage.rt1"}
                                 << "zarvikctl doctor: unerwartete Angabe: anlage.rt1";
    QTest::newRow("empty port") << QStringList{"doctor", "--port", ""}
                                << "zarvikctl doctor: leerer Name bei --port";
    QTest::newRow("unknown option")
        << QStringList{"doctor", "--verify"} << "zarvikctl doctor: unbekannte Option: --verify";
}

void TestDoctor::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = zarvikctl(arguments);
    QVERIFY2(run.exitCode == 2, qPrintable(run.report()));
    QCOMPARE(run.errLines(), QStringList({message, "Hilfe: zarvikctl doctor --help"}));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestDoctor)
#include "tst_doctor.moc"
