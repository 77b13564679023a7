// Another program's claim on a port on this machine, with the simulator's pseudo-terminal
// and real lock files of a process that runs or has ended: the serial port that the window,
// zarvikctl and the check open, the check itself as another user, and zarvikctl read,
// program and doctor end to end.
#include "AsNobody.h"
#include "LockFiles.h"
#include "MachineFixture.h"
#include "RS232.h"
#include "SimulatorProcess.h"
#include "ZarvikctlRun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace zarvik;
using namespace machine;
using namespace ctltest;

namespace {

// The lock folder this machine's serial programs use; Debian links /var/lock to it.
QString lockFolder()
{
    for (const QString &folder : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")}) {
        if (QFileInfo(folder).isDir() && QFileInfo(folder).isWritable())
            return folder;
    }
    return {};
}

// The UUCP lock file of the simulator's terminal: its path without "/dev/", '/' made '_'.
QString lockFileOf(const SimulatorProcess &sim)
{
    return lockFolder() + "/LCK.." + sim.terminalPath().mid(5).replace('/', '_');
}

// A process that runs until it is ended, for a lock or a descriptor of another program.
class Other
{
public:
    explicit Other(const QString &stdinFile = {})
    {
        if (!stdinFile.isEmpty())
            m_process.setStandardInputFile(stdinFile);
        m_process.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        m_process.waitForStarted(kRunMs);
        m_pid = m_process.processId();
    }
    ~Other() { end(); }
    qint64 pid() const { return m_pid; }
    // Ends it; its number then names no process.
    void end()
    {
        m_process.kill();
        m_process.waitForFinished(kRunMs);
    }

private:
    QProcess m_process;
    qint64 m_pid = 0;
};

} // namespace

class TestPortClaimMachine : public QObject
{
    Q_OBJECT
private slots:
    void serialPortAndLocks_data();
    void serialPortAndLocks();
    void serialPortAndHolder();
    void hiddenFromAnotherUser();
    void lockAnotherUserMayNotRemove_data();
    void lockAnotherUserMayNotRemove();
    void zarvikctlKeepsClaims_data();
    void zarvikctlKeepsClaims();
    void zarvikctlRemovesStaleLock();
    void fifoUnderTheLockName();
};

// The serial port that the window, zarvikctl and the check open, against real lock files:
// a running program's lock holds in every form and stays as it is; a dead one's goes, and
// the port says so.
void TestPortClaimMachine::serialPortAndLocks_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("minicomName"); // LCK..N instead of LCK..pts_N
    for (const char *form : {"UUCP", "binary", "PID program user", "Qt"})
        QTest::addRow("%s, program running", form) << form << true << false;
    QTest::newRow("UUCP under minicom's name, program running") << "UUCP" << true << true;
    QTest::newRow("UUCP, program gone") << "UUCP" << false << false;
    QTest::newRow("binary, program gone") << "binary" << false << false;
}

void TestPortClaimMachine::serialPortAndLocks()
{
    QFETCH(QString, form);
    QFETCH(bool, running);
    QFETCH(bool, minicomName);
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString folder = lockFolder();
    QVERIFY2(!folder.isEmpty(), "no lock folder to write in");
    const QString lock = folder + "/LCK.." +
                         (minicomName ? sim.terminalPath().section('/', -1)
                                      : sim.terminalPath().mid(5).replace('/', '_'));
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other other;
    QVERIFY(other.pid() > 0);
    if (!running)
        other.end();
    const QByteArray content = lockfiles::lockText(form, other.pid());
    QVERIFY(testsupport::writeFile(lock, content));

    RS232 port;
    port.setPort(sim.terminalPath());
    QSignalSpy notices(&port, &BytePort::notice);
    const PortResult result = port.open();

    if (running) {
        QCOMPARE(int(result.error), int(PortError::Busy));
        QCOMPARE(result.message, QStringLiteral(" Schnittstelle %1 kann nicht geöffnet werden: "
                                                "belegt von sleep (PID %2)")
                                     .arg(sim.terminalPath())
                                     .arg(other.pid()));
        QVERIFY(!port.isOpen());
        QCOMPARE(testsupport::readFile(lock), content);
        QCOMPARE(notices.size(), 0);
    } else {
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(),
                 QStringLiteral("Verwaiste Sperrdatei %1 entfernt: Prozess %2 läuft nicht mehr.")
                     .arg(lock)
                     .arg(other.pid()));
    }
}

// A program with the terminal open, not its far end: the port is not opened while it runs.
void TestPortClaimMachine::serialPortAndHolder()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    Other holder(sim.terminalPath());
    QVERIFY(holder.pid() > 0);
    const QString held =
        QStringLiteral("belegt: sleep (PID %1) hat die Schnittstelle geöffnet").arg(holder.pid());

    const QStringList all = lines(checkSystem(sim.terminalPath()));
    QVERIFY2(all.contains("✗ " + held + '.'), qPrintable(all.join('\n')));
    QVERIFY2(all.contains(QStringLiteral("ℹ Gegenseite des Pseudoterminals: zarvik-sim (PID %1).")
                              .arg(sim.processId())),
             qPrintable(all.join('\n')));
    RS232 port;
    port.setPort(sim.terminalPath());
    const PortResult refused = port.open();
    QCOMPARE(refused.message,
             " Schnittstelle " + sim.terminalPath() + " kann nicht geöffnet werden: " + held);
    QVERIFY(!port.isOpen());

    holder.end();
    const PortResult opened = port.open();
    QVERIFY2(opened.ok(), qPrintable(opened.message));
}

// A user who is not root sees only their own programs' open files: the check says so and
// how to look, never that no other program has the port.
void TestPortClaimMachine::hiddenFromAnotherUser()
{
    if (::geteuid() != 0)
        QSKIP("needs root to run a part as another user; CI runs as root");
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QStringList asRoot = lines(checkSystem(sim.terminalPath()));
    QVERIFY2(asRoot.contains(kNoHolder), qPrintable(asRoot.join('\n')));

    const std::optional<QByteArray> text =
        runAsNobody([&sim] { return lines(checkSystem(sim.terminalPath())).join('\n').toUtf8(); });
    QVERIFY(text.has_value());
    const QStringList asNobody = QString::fromUtf8(*text).split('\n');
    QVERIFY2(!asNobody.contains(kNoHolder), qPrintable(*text));
    const qsizetype at = asNobody.indexOf(QRegularExpression(
        "^ℹ Keines der sichtbaren Programme hat die Schnittstelle geöffnet; die Programme "
        "anderer Benutzer \\([1-9][0-9]*\\) kann dieser Benutzer nicht einsehen\\.$"));
    QVERIFY2(at > 0, qPrintable(*text));
    QCOMPARE(asNobody.mid(at + 1, 2),
             QStringList({"  → Welche Programme sie geöffnet haben, zeigt:",
                          "    sudo fuser -v " + sim.terminalPath()}));
}

// A lock file this user may not remove stays, and keeps the port; one it may not even read
// may be a running program's: it is not called stale.
void TestPortClaimMachine::lockAnotherUserMayNotRemove_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("reason"); // %1: the lock file
    QTest::addColumn<QStringList>("finding");
    QTest::newRow("stale, readable")
        << true << "gesperrt durch die verwaiste Sperrdatei %1"
        << QStringList{"✗ Verwaiste Sperrdatei %1: Prozess %2 läuft nicht mehr; dieser Benutzer "
                       "darf sie nicht entfernen.",
                       "  → Die Sperrdatei löschen, dann erneut prüfen:", "    sudo rm %1"};
    QTest::newRow("unreadable")
        << false << "gesperrt durch die Sperrdatei %1, die dieser Benutzer nicht lesen darf"
        << QStringList{"✗ Sperrdatei %1: dieser Benutzer darf sie weder lesen noch entfernen.",
                       "  → Ihr Inhalt nennt den Prozess, der sie hält; läuft er nicht mehr, die "
                       "Sperrdatei löschen:",
                       "    sudo cat %1", "    sudo rm %1"};
}

void TestPortClaimMachine::lockAnotherUserMayNotRemove()
{
    QFETCH(bool, readable);
    QFETCH(QString, reason);
    QFETCH(QStringList, finding);
    if (::geteuid() != 0)
        QSKIP("needs root to leave a lock file another user may not remove; CI runs as root");
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim);
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other gone;
    gone.end();
    const QByteArray content = lockfiles::lockText("UUCP", gone.pid());
    QVERIFY(testsupport::writeFile(lock, content));
    QVERIFY(QFile::setPermissions(lock, readable
                                            ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const std::optional<QByteArray> text = runAsNobody([&sim] {
        RS232 port;
        port.setPort(sim.terminalPath());
        return (port.open().message + '\n' + lines(checkSystem(sim.terminalPath())).join('\n'))
            .toUtf8();
    });
    QVERIFY(text.has_value());
    const QStringList said = QString::fromUtf8(*text).split('\n');
    QCOMPARE(said.first(), " Schnittstelle " + sim.terminalPath() +
                               " kann nicht geöffnet werden: " + reason.arg(lock));
    QStringList expected;
    for (const QString &line : finding)
        expected << QString(line).replace("%1", lock).replace("%2", QString::number(gone.pid()));
    const qsizetype at = said.indexOf(expected.first());
    QVERIFY2(at > 0, qPrintable(*text));
    QCOMPARE(said.mid(at, expected.size()), expected);
    QCOMPARE(readFile(lock), content);
}

// zarvikctl read, program and doctor leave a port alone that another program has: by its
// lock file (kept as it is) or held open. Not a byte goes out, and the message names it.
void TestPortClaimMachine::zarvikctlKeepsClaims_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("byLock"); // else held open
    for (const char *command : {"read", "program", "doctor"}) {
        QTest::addRow("%s, a UUCP lock of a running program", command) << command << true;
        QTest::addRow("%s, held open by another program", command) << command << false;
    }
}

void TestPortClaimMachine::zarvikctlKeepsClaims()
{
    QFETCH(QString, command);
    QFETCH(bool, byLock);
    const CellImage cells = testsupport::pattern(7);
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim);
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other other(byLock ? QString() : sim.terminalPath());
    QVERIFY(other.pid() > 0);
    const QByteArray content = lockfiles::lockText("UUCP", other.pid());
    if (byLock)
        QVERIFY(testsupport::writeFile(lock, content));
    const QString image = sim.path("anlage.rt1");
    QVERIFY(testsupport::writeFile(image, fileBytes(testsupport::pattern(9), sim.terminalPath())));
    const QString trace = sim.path("trace.txt");
    const QString output = sim.path("out.rt1");

    QStringList arguments{command, "--port", sim.terminalPath()};
    if (command == "read")
        arguments << "-o" << output << "--trace" << trace;
    else if (command == "program")
        arguments << "--trace" << trace << image;
    const Run run = zarvikctl(arguments);
    const QString reason = byLock ? QStringLiteral("belegt von sleep (PID %1)").arg(other.pid())
                                  : QStringLiteral("belegt: sleep (PID %1) hat die Schnittstelle "
                                                   "geöffnet")
                                        .arg(other.pid());

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    if (command == "doctor") {
        QVERIFY2(run.outLines().contains("✗ " + reason + '.'), qPrintable(run.report()));
        QCOMPARE(run.outLines().last(), QStringLiteral("ℹ Das Gerät wurde nicht abgefragt."));
    } else {
        QVERIFY2(run.err.contains("Schnittstelle " + sim.terminalPath() +
                                  " kann nicht geöffnet werden: " + reason),
                 qPrintable(run.report()));
        // The trace holds its heading, and no byte.
        QCOMPARE(lines(QString::fromLocal8Bit(readFile(trace))).size(), 1);
        QVERIFY(!QFile::exists(output));
    }
    if (byLock)
        QCOMPARE(readFile(lock), content);
    QVERIFY(sim.stop());
    QCOMPARE(*sim.dump(), cells);
}

// A lock file whose program is gone does not keep read from the device; read says it
// removed it.
void TestPortClaimMachine::zarvikctlRemovesStaleLock()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim);
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other gone;
    gone.end();
    QVERIFY(testsupport::writeFile(lock, lockfiles::lockText("UUCP", gone.pid())));

    const Run run = zarvikctl({"read", "--port", sim.terminalPath(), "-o", sim.path("out.rt1")});

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    QCOMPARE(run.errLines(),
             QStringList{QStringLiteral("Verwaiste Sperrdatei %1 entfernt: Prozess %2 läuft "
                                        "nicht mehr.")
                             .arg(lock)
                             .arg(gone.pid())});
    QVERIFY(!QFile::exists(lock));
}

// A FIFO under the lock file's name, on which Qt's serial port would wait for ever: the port
// is left alone, and zarvikctl ends at once and says why.
void TestPortClaimMachine::fifoUnderTheLockName()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim);
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    QCOMPARE(::mkfifo(QFile::encodeName(lock).constData(), 0644), 0);

    const Run run = zarvikctl({"read", "--port", sim.terminalPath()});

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    QVERIFY2(run.err.contains(" kann nicht geöffnet werden: gesperrt: unter " + lock +
                              " liegt keine Sperrdatei, sondern eine FIFO"),
             qPrintable(run.report()));
    QVERIFY(QFileInfo(lock).exists());
}

QTEST_GUILESS_MAIN(TestPortClaimMachine)
#include "tst_portclaim_machine.moc"
