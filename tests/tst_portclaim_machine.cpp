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

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>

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

// A lock folder on a disk, where a lock file may stem from before the machine's start; one
// in memory (tmpfs, as /run/lock mostly is) holds only files of this start, whatever their
// times say.
QString diskLockFolder()
{
    constexpr long kTmpfs = 0x01021994;
    constexpr long kRamfs = 0x858458f6;
    for (const QString &folder :
         {QStringLiteral("/run/lock"), QStringLiteral("/var/tmp"), QStringLiteral("/tmp")}) {
        struct statfs info = {};
        if (QFileInfo(folder).isDir() && QFileInfo(folder).isWritable() &&
            ::statfs(QFile::encodeName(folder).constData(), &info) == 0 &&
            long(info.f_type) != kTmpfs && long(info.f_type) != kRamfs)
            return folder;
    }
    return {};
}

// The UUCP lock file of the simulator's terminal: its path without "/dev/", '/' made '_'.
QString lockFileOf(const SimulatorProcess &sim, const QString &folder = lockFolder())
{
    return folder + "/LCK.." + sim.terminalPath().mid(5).replace('/', '_');
}

// When this machine was started, in seconds since 1970.
qint64 bootTime()
{
    for (const QByteArray &line : testsupport::readFile("/proc/stat").split('\n')) {
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

// "01.01.2026 00:00:00", as the texts give a time.
QString timeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("dd.MM.yyyy HH:mm:ss");
}

// Makes a lock file one hour older than the machine's start; false where the start is not
// known.
bool writtenBeforeBoot(const QString &path)
{
    const qint64 boot = bootTime();
    const timespec times[2] = {{time_t(boot - 3600), 0}, {time_t(boot - 3600), 0}};
    return boot > 3600 && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Why a lock file written by writtenBeforeBoot() is stale.
QString beforeBootText()
{
    return QStringLiteral("sie stammt von vor dem letzten Start des Rechners (geschrieben %1, "
                          "Rechner gestartet %2)")
        .arg(timeText(bootTime() - 3600), timeText(bootTime()));
}

// A lock file naming a program, of process `pid`: "      4242 zarvikctl anna\n".
QByteArray namingLock(const QByteArray &program, qint64 pid)
{
    return QByteArray::number(pid).rightJustified(10, ' ') + ' ' + program + " anna\n";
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
    void initTestCase();
    void serialPortAndLocks_data();
    void serialPortAndLocks();
    void serialPortAndHolder();
    void hiddenFromAnotherUser();
    void lockAnotherUserMayNotRemove_data();
    void lockAnotherUserMayNotRemove();
    void zarvikctlKeepsClaims_data();
    void zarvikctlKeepsClaims();
    void zarvikctlRemovesStaleLock_data();
    void zarvikctlRemovesStaleLock();
    void lockNamingAThread();
    void fifoUnderTheLockName();
};

void TestPortClaimMachine::initTestCase()
{
    // The times in the texts are local, here and in zarvikctl.
    qputenv("TZ", "UTC");
    ::tzset();
}

// The serial port that the window, zarvikctl and the check open, against real lock files:
// a running program's lock holds in every form and stays as it is; a dead one's goes, and
// so does one from before the machine's start, and the port says so. A lock naming another
// program than the one its number runs now holds, and says what is true.
void TestPortClaimMachine::serialPortAndLocks_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("minicomName"); // LCK..N instead of LCK..pts_N
    QTest::addColumn<bool>("beforeBoot");  // written before the machine's start
    // The refusal's reason, or why the lock file was removed (%1 the lock file, %2 its PID).
    QTest::addColumn<QString>("said");
    const QString busy = "belegt von sleep (PID %2)";
    const QString misnamed =
        "gesperrt durch die Sperrdatei %1 von minicom (PID %2); Prozess %2 ist jetzt sleep";
    for (const char *form : {"UUCP", "binary"})
        QTest::addRow("%s, program running", form) << form << true << false << false << busy;
    for (const char *form : {"PID program user", "Qt"})
        QTest::addRow("%s, another program running", form)
            << form << true << false << false << misnamed;
    QTest::newRow("UUCP under minicom's name, program running")
        << "UUCP" << true << true << false << busy;
    const QString gone = "Prozess %2 läuft nicht mehr";
    QTest::newRow("UUCP, program gone") << "UUCP" << false << false << false << gone;
    QTest::newRow("binary, program gone") << "binary" << false << false << false << gone;
    QTest::newRow("UUCP, program running, written before the start")
        << "UUCP" << true << false << true << beforeBootText();
    QTest::newRow("Qt, another program running, written before the start")
        << "Qt" << true << false << true << beforeBootText();
}

void TestPortClaimMachine::serialPortAndLocks()
{
    QFETCH(QString, form);
    QFETCH(bool, running);
    QFETCH(bool, minicomName);
    QFETCH(bool, beforeBoot);
    QFETCH(QString, said);
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString folder = beforeBoot ? diskLockFolder() : lockFolder();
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
    if (beforeBoot)
        QVERIFY2(writtenBeforeBoot(lock), "the machine's start is not known");
    said.replace("%1", lock).replace("%2", QString::number(other.pid()));

    RS232 port;
    port.setPort(sim.terminalPath());
    QSignalSpy notices(&port, &BytePort::notice);
    const PortResult result = port.open();

    if (running && !beforeBoot) {
        QCOMPARE(int(result.error), int(PortError::Busy));
        QCOMPARE(result.message,
                 " Schnittstelle " + sim.terminalPath() + " kann nicht geöffnet werden: " + said);
        QVERIFY(!port.isOpen());
        QCOMPARE(testsupport::readFile(lock), content);
        QCOMPARE(notices.size(), 0);
    } else {
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(),
                 "Verwaiste Sperrdatei " + lock + " entfernt: " + said + '.');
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
// may be a running program's: it is not called stale, unless it is from before the
// machine's start.
void TestPortClaimMachine::lockAnotherUserMayNotRemove_data()
{
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("beforeBoot");
    QTest::addColumn<QString>("reason");      // %1: the lock file
    QTest::addColumn<QStringList>("finding"); // %2: its PID, %3: why it is from before the start
    QTest::newRow("stale, readable")
        << true << false << "gesperrt durch die verwaiste Sperrdatei %1"
        << QStringList{"✗ Verwaiste Sperrdatei %1: Prozess %2 läuft nicht mehr; dieser Benutzer "
                       "darf sie nicht entfernen.",
                       "  → Die Sperrdatei löschen, dann erneut prüfen:", "    sudo rm %1"};
    QTest::newRow("unreadable")
        << false << false
        << "gesperrt durch die Sperrdatei %1, die dieser Benutzer nicht lesen darf"
        << QStringList{"✗ Sperrdatei %1: dieser Benutzer darf sie weder lesen noch entfernen.",
                       "  → Ihr Inhalt nennt den Prozess, der sie hält; läuft er nicht mehr, die "
                       "Sperrdatei löschen:",
                       "    sudo cat %1", "    sudo rm %1"};
    QTest::newRow("unreadable, written before the start")
        << false << true << "gesperrt durch die verwaiste Sperrdatei %1"
        << QStringList{"✗ Verwaiste Sperrdatei %1: %3; dieser Benutzer darf sie nicht entfernen.",
                       "  → Die Sperrdatei löschen, dann erneut prüfen:", "    sudo rm %1"};
}

void TestPortClaimMachine::lockAnotherUserMayNotRemove()
{
    QFETCH(bool, readable);
    QFETCH(bool, beforeBoot);
    QFETCH(QString, reason);
    QFETCH(QStringList, finding);
    if (::geteuid() != 0)
        QSKIP("needs root to leave a lock file another user may not remove; CI runs as root");
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim, beforeBoot ? diskLockFolder() : lockFolder());
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other gone;
    gone.end();
    const QByteArray content = lockfiles::lockText("UUCP", gone.pid());
    QVERIFY(testsupport::writeFile(lock, content));
    QVERIFY(QFile::setPermissions(lock, readable
                                            ? QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (beforeBoot)
        QVERIFY2(writtenBeforeBoot(lock), "the machine's start is not known");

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
        expected << QString(line)
                        .replace("%1", lock)
                        .replace("%2", QString::number(gone.pid()))
                        .replace("%3", beforeBootText());
    const qsizetype at = said.indexOf(expected.first());
    QVERIFY2(at > 0, qPrintable(*text));
    QCOMPARE(said.mid(at, expected.size()), expected);
    QCOMPARE(readFile(lock), content);
}

// zarvikctl read, program and doctor leave a port alone that another program has: by its
// lock file (kept as it is) or held open. Not a byte goes out, and the message names it. A
// lock naming another program than the one its number runs now (zarvikctl's, its number
// passed to sleep) holds too, and the process is not to be ended for it.
void TestPortClaimMachine::zarvikctlKeepsClaims_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("program"); // the lock's; none: a UUCP lock
    QTest::addColumn<bool>("byLock");        // else held open
    // Why read and program do not open it, what they advise, and what doctor says (%1 the
    // lock file, %2 the PID).
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QStringList>("finding");
    const QString locked = "belegt von sleep (PID %2)";
    const QString held = "belegt: sleep (PID %2) hat die Schnittstelle geöffnet";
    const QString misnamed =
        "gesperrt durch die Sperrdatei %1 von zarvikctl (PID %2); Prozess %2 ist jetzt sleep";
    const QStringList quit = {"  → Das Programm beenden, dann erneut prüfen:", "    kill %2"};
    for (const char *command : {"read", "program", "doctor"}) {
        QTest::addRow("%s, a UUCP lock of a running program", command)
            << command << QByteArray() << true << locked
            << "Sperrdatei %1. Das Programm beenden, dann erneut versuchen."
            << QStringList{"✗ " + locked + '.', "  Sperrdatei %1"} + quit;
        QTest::addRow("%s, held open by another program", command)
            << command << QByteArray() << false << held
            << "Das Programm beenden, dann erneut versuchen."
            << QStringList{"✗ " + held + '.'} + quit;
        QTest::addRow("%s, a lock naming another program than its number's", command)
            << command << QByteArray("zarvikctl") << true << misnamed
            << "Prozess %2 nicht beenden; läuft zarvikctl nicht mehr, die Sperrdatei löschen: "
               "sudo rm %1"
            << QStringList{"✗ Die Sperrdatei %1 nennt zarvikctl (PID %2), doch Prozess %2 ist "
                           "jetzt sleep.",
                           "  → Nachsehen, ob zarvikctl noch läuft; wenn nicht, die Sperrdatei "
                           "löschen (nicht Prozess %2 beenden), dann erneut prüfen:",
                           "    pgrep -af zarvikctl", "    sudo rm %1"};
    }
}

void TestPortClaimMachine::zarvikctlKeepsClaims()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, program);
    QFETCH(bool, byLock);
    QFETCH(QString, reason);
    QFETCH(QString, advice);
    QFETCH(QStringList, finding);
    const CellImage cells = testsupport::pattern(7);
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim);
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other other(byLock ? QString() : sim.terminalPath());
    QVERIFY(other.pid() > 0);
    const QByteArray content = program.isEmpty() ? lockfiles::lockText("UUCP", other.pid())
                                                 : namingLock(program, other.pid());
    if (byLock)
        QVERIFY(testsupport::writeFile(lock, content));
    const auto filled = [&](QString text) {
        return text.replace("%1", lock).replace("%2", QString::number(other.pid()));
    };
    reason = filled(reason);
    advice = filled(advice);
    for (QString &line : finding)
        line = filled(line);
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

    QVERIFY2(run.exitCode == 1, qPrintable(run.report()));
    if (command == "doctor") {
        const QStringList said = run.outLines();
        const qsizetype at = said.indexOf(finding.first());
        QVERIFY2(at > 0, qPrintable(run.report()));
        QCOMPARE(said.mid(at, finding.size()), finding);
        QCOMPARE(said.filter("kill ").size(), finding.filter("kill ").size());
        QCOMPARE(said.last(), QStringLiteral("ℹ Das Gerät wurde nicht abgefragt."));
    } else {
        QCOMPARE(run.errLines(),
                 QStringList{"Schnittstelle " + sim.terminalPath() +
                             " kann nicht geöffnet werden: " + reason + " (" + advice + ')'});
        // The trace holds its heading, and no byte.
        QCOMPARE(lines(QString::fromLocal8Bit(readFile(trace))).size(), 1);
        QVERIFY(!QFile::exists(output));
    }
    if (byLock)
        QCOMPARE(readFile(lock), content);
    // Gone before its terminal: the next terminal of that number is another suite's.
    QFile::remove(lock);
    QVERIFY(sim.stop());
    QCOMPARE(*sim.dump(), cells);
}

// A lock file whose program is gone does not keep read, program or doctor from the device,
// nor does one from before the machine's start whatever its number runs now (the issue's:
// zarvikctl's lock, its number passed to sleep); they say they removed it.
void TestPortClaimMachine::zarvikctlRemovesStaleLock_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("beforeBoot"); // else its program gone
    // Why it was removed: %1 its PID, %2 why a lock from before the start is stale.
    QTest::addColumn<QString>("why");
    for (const char *command : {"read", "program", "doctor"}) {
        QTest::addRow("%s, program gone", command)
            << command << false << "Prozess %1 läuft nicht mehr";
        QTest::addRow("%s, its number another program's, written before the start", command)
            << command << true << "%2";
    }
}

void TestPortClaimMachine::zarvikctlRemovesStaleLock()
{
    QFETCH(QString, command);
    QFETCH(bool, beforeBoot);
    QFETCH(QString, why);
    const CellImage cells = testsupport::pattern(7);
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim, beforeBoot ? diskLockFolder() : lockFolder());
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    Other other;
    QVERIFY(other.pid() > 0);
    if (!beforeBoot)
        other.end();
    QVERIFY(testsupport::writeFile(lock, beforeBoot ? namingLock("zarvikctl", other.pid())
                                                    : lockfiles::lockText("UUCP", other.pid())));
    if (beforeBoot)
        QVERIFY2(writtenBeforeBoot(lock), "the machine's start is not known");
    const QString image = sim.path("anlage.rt1");
    QVERIFY(testsupport::writeFile(image, fileBytes(testsupport::pattern(9), sim.terminalPath())));

    QStringList arguments{command, "--port", sim.terminalPath()};
    if (command == "read")
        arguments << "-o" << sim.path("out.rt1");
    else if (command == "program")
        arguments << image;
    const Run run = zarvikctl(arguments);

    QVERIFY2(run.exitCode == 0, qPrintable(run.report()));
    const QString removed =
        "Verwaiste Sperrdatei " + lock + " entfernt: " +
        why.replace("%1", QString::number(other.pid())).replace("%2", beforeBootText()) + '.';
    if (command == "doctor") {
        QVERIFY2(run.outLines().contains("ℹ " + removed), qPrintable(run.report()));
        QVERIFY2(!run.out.contains("kill "), qPrintable(run.report()));
        QCOMPARE(run.outLines().last(),
                 QStringLiteral("✔ Gerät antwortet (Zelle 0 = %1)").arg(int(cells[0])));
    } else {
        QCOMPARE(run.errLines(), QStringList{removed});
    }
    QVERIFY(!QFile::exists(lock));
    QVERIFY(sim.stop());
    // The device was read, or programmed.
    if (command == "program") {
        QCOMPARE(run.outLines(), QStringList{"Daten erfolgreich programmiert"});
        QVERIFY(*sim.dump() != cells);
    } else if (command == "read") {
        QCOMPARE(rt1::loadFile(sim.path("out.rt1")).cells[0], cells[0]);
    }
}

// The kernel takes a thread's number for kill() and /proc as well; a lock file names a
// process, and a thread's number, here one of this program's, names none.
void TestPortClaimMachine::lockNamingAThread()
{
    SimulatorProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    const QString lock = lockFileOf(sim);
    const auto cleanUp = qScopeGuard([&lock] { QFile::remove(lock); });
    std::promise<pid_t> number;
    std::promise<void> done;
    std::thread thread([&] {
        number.set_value(::gettid());
        done.get_future().wait();
    });
    const auto joined = qScopeGuard([&] {
        done.set_value();
        thread.join();
    });
    const pid_t tid = number.get_future().get();
    QVERIFY(tid != ::getpid());
    QCOMPARE(::kill(tid, 0), 0);
    QVERIFY(testsupport::writeFile(lock, lockfiles::lockText("UUCP", tid)));

    RS232 port;
    port.setPort(sim.terminalPath());
    QSignalSpy notices(&port, &BytePort::notice);
    const PortResult result = port.open();

    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("Verwaiste Sperrdatei %1 entfernt: Prozess %2 läuft nicht mehr.")
                 .arg(lock)
                 .arg(tid));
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
