// Another program's claim on a port, as the connection check reads it from a folder laid
// out like a Linux machine: its lock file in every form in use, alive or stale, and the port
// held open. The same on this machine, for the serial port and zarvikctl:
// tst_portclaim_machine.
#include "LockFiles.h"
#include "MachineFixture.h"
#include "TestSupport.h"

#include <QTest>

#include <ctime>

using namespace zarvik;
using namespace machine;

namespace {

const QString kById = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZ3B1-if00-port0";
const QStringList kQuit = {"  → Das Programm beenden, dann erneut prüfen:", "    kill 4242"};
// The fixture machine's start: 01.01.2026 00:00:00 in UTC, the time zone of these tests.
constexpr qint64 kBoot = 1767225600;

// The lines of the holder check: between the access line and brltty's.
QStringList claimLines(const QStringList &all)
{
    // With kInGroup at index 3 and kNoBrltty at 6 this is mid(4, 2), the two lines between them.
    // If kInGroup is missing, indexOf() gives -1 and the cut starts at the first line, so the
    // comparison fails and shows the whole beginning.
    const qsizetype from = all.indexOf(kInGroup) + 1;
    return all.mid(from, all.indexOf(kNoBrltty) - from);
}

} // namespace

class TestPortClaim : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lockFiles_data();
    void lockFiles();
    void holders_data();
    void holders();
};

void TestPortClaim::initTestCase()
{
    // The times in the texts are local.
    qputenv("TZ", "UTC");
    ::tzset();
}

void TestPortClaim::lockFiles_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("lock"); // in the fixture
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("kept");

    const Setup minicom = [](Fixture &f) { f.process(4242, "minicom"); };
    const QStringList lockedRun =
        QStringList{"✗ belegt von minicom (PID 4242).", "  Sperrdatei /run/lock/LCK..ttyUSB0"} +
        kQuit;
    QTest::newRow("UUCP form, program running")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << minicom << lockedRun << true;
    QTest::newRow("binary form, program running")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << lockfiles::binaryPid(4242) << minicom << lockedRun << true;
    // Its name unreadable, the process is named as its lock file names it.
    QTest::newRow("PID program user, program running")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 minicom anna\n")
        << Setup([](Fixture &f) { f.write("proc/4242/stat", ""); }) << lockedRun << true;
    QTest::newRow("Qt's form, the program's path, program running")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("4242\n/usr/bin/minicom\nwerkstatt\n") << minicom
        << lockedRun << true;
    // The kernel keeps the first 15 bytes of a name.
    QTest::newRow("PID program user, the program's name cut by the kernel")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 anlagenueberwachung anna\n")
        << Setup([](Fixture &f) { f.process(4242, "anlagenueberwac"); })
        << QStringList{"✗ belegt von anlagenueberwac (PID 4242).",
                       "  Sperrdatei /run/lock/LCK..ttyUSB0"} +
               kQuit
        << true;
    // A script started by its first line has its own name; one started by its interpreter
    // has the interpreter's, and its path as the first word that is no option.
    QTest::newRow("PID program user, a script its interpreter runs")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 relaisd anna\n")
        << Setup([](Fixture &f) {
               f.process(4242, "python3");
               f.started(4242,
                         {"python3", "-u", "/usr/local/bin/relaisd.py", "--port", "/dev/ttyUSB0"});
           })
        << QStringList{"✗ belegt von python3 (PID 4242).", "  Sperrdatei /run/lock/LCK..ttyUSB0"} +
               kQuit
        << true;
    // Qt writes the name of the executable; the process has the name of the link it was
    // started by, and the executable was replaced by an update since.
    QTest::newRow("Qt's form, the executable's name")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("4242\nserialterm\nwerkstatt\n")
        << Setup([](Fixture &f) {
               f.process(4242, "sterm");
               f.started(4242, {"sterm", "/dev/ttyUSB0"}, "/usr/bin/serialterm (deleted)");
           })
        << QStringList{"✗ belegt von sterm (PID 4242).", "  Sperrdatei /run/lock/LCK..ttyUSB0"} +
               kQuit
        << true;

    // The number passed to another program: the lock may be stale, yet only a look can tell;
    // that program is not to be ended for it.
    const auto misnamed = [](const QString &program, const QString &running) {
        return QStringList{"✗ Die Sperrdatei /run/lock/LCK..ttyUSB0 nennt " + program +
                               " (PID 4242), doch Prozess 4242 ist jetzt " + running + '.',
                           "  → Nachsehen, ob " + program +
                               " noch läuft; wenn nicht, die Sperrdatei löschen (nicht Prozess "
                               "4242 beenden), dann erneut prüfen:",
                           "    pgrep -af " + program.section('/', -1),
                           "    sudo rm /run/lock/LCK..ttyUSB0"};
    };
    const Setup sleep = [](Fixture &f) {
        f.process(4242, "sleep");
        f.started(4242, {"sleep", "60"}, "/usr/bin/sleep");
    };
    QTest::newRow("PID program user, another program running")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 zarvikctl anna\n") << sleep
        << misnamed("zarvikctl", "sleep") << true;
    QTest::newRow("Qt's form, another program running")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("4242\ncu\nwerkstatt\n") << minicom
        << misnamed("cu", "minicom") << true;
    QTest::newRow("Qt's form, a path to another program")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("4242\n/usr/bin/minicom\nwerkstatt\n") << sleep
        << misnamed("/usr/bin/minicom", "sleep") << true;
    // Only a name of 15 bytes may be a cut one.
    QTest::newRow("PID program user, another program whose name starts alike")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 minicom anna\n")
        << Setup([](Fixture &f) { f.process(4242, "mini"); }) << misnamed("minicom", "mini")
        << true;
    // A program's name counts, not any word of its command line.
    QTest::newRow("PID program user, another program with it on its command line")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 minicom anna\n")
        << Setup([](Fixture &f) {
               f.process(4242, "less");
               f.started(4242, {"less", "/usr/share/doc/minicom"});
           })
        << misnamed("minicom", "less") << true;
    QTest::newRow("minicom's lock under the link's name")
        << kById << "run/lock/LCK..usb-FTDI_FT232R_USB_UART_A10KZ3B1-if00-port0"
        << QByteArray("      4242\n") << minicom
        << QStringList{"✗ belegt von minicom (PID 4242).",
                       "  Sperrdatei /run/lock/LCK..usb-FTDI_FT232R_USB_UART_A10KZ3B1-if00-port0"} +
               kQuit
        << true;

    const auto removed = [](const QString &folder, const QString &why) {
        return QStringList{"ℹ Verwaiste Sperrdatei /" + folder + "/LCK..ttyUSB0 entfernt: " + why +
                               '.',
                           kNoHolder};
    };
    QTest::newRow("UUCP form, program gone")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("     31337\n") << minicom
        << removed("run/lock", "Prozess 31337 läuft nicht mehr") << false;
    QTest::newRow("Qt's form, program gone")
        << "/dev/ttyUSB0"
        << "var/lock/LCK..ttyUSB0" << QByteArray("31337\nminicom\n") << minicom
        << removed("var/lock", "Prozess 31337 läuft nicht mehr") << false;
    QTest::newRow("empty") << "/dev/ttyUSB0"
                           << "run/lock/LCK..ttyUSB0" << QByteArray() << minicom
                           << removed("run/lock", "sie ist leer") << false;
    QTest::newRow("no process number")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("minicom\n") << minicom
        << removed("run/lock", "sie nennt keine Prozessnummer") << false;
    // A thread's number is no process's: the process with it has ended.
    QTest::newRow("UUCP form, the number a thread's of another program")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << Setup([](Fixture &f) {
               f.process(4242, "minicom");
               f.write("proc/4242/status", "Name:\tQThread\nTgid:\t4200\nPid:\t4242\n");
           })
        << removed("run/lock", "Prozess 4242 läuft nicht mehr") << false;

    // Before the machine's start no process of now ran, whatever the lock file says.
    const auto bootAnd = [](const Setup &setup, qint64 written, const QByteArray &mounts = {}) {
        return Setup([=](Fixture &f) {
            setup(f);
            f.bootedAt(kBoot);
            f.modified("run/lock/LCK..ttyUSB0", written);
            if (!mounts.isEmpty())
                f.write("proc/mounts", mounts);
        });
    };
    const QString beforeBoot = "sie stammt von vor dem letzten Start des Rechners (geschrieben "
                               "31.12.2025 23:00:00, Rechner gestartet 01.01.2026 00:00:00)";
    QTest::newRow("UUCP form, program running, written before the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << bootAnd(minicom, kBoot - 3600)
        << removed("run/lock", beforeBoot) << false;
    QTest::newRow("PID program user, another program running, written before the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242 zarvikctl anna\n")
        << bootAnd(sleep, kBoot - 3600) << removed("run/lock", beforeBoot) << false;
    QTest::newRow("this program's number, written before the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("       100\n") << bootAnd(minicom, kBoot - 3600)
        << removed("run/lock", beforeBoot) << false;
    QTest::newRow("UUCP form, program running, written a second before the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << bootAnd(minicom, kBoot - 1)
        << removed("run/lock", "sie stammt von vor dem letzten Start des Rechners (geschrieben "
                               "31.12.2025 23:59:59, Rechner gestartet 01.01.2026 00:00:00)")
        << false;
    QTest::newRow("UUCP form, program running, written at the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << bootAnd(minicom, kBoot)
        << lockedRun << true;
    QTest::newRow("UUCP form, program running, written after the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << bootAnd(minicom, kBoot + 60)
        << lockedRun << true;
    QTest::newRow("UUCP form, program running, start not known")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n") << Setup([minicom](Fixture &f) {
               minicom(f);
               f.write("proc/stat", "cpu  4705 150 1120 16250 520 0 20 0 0 0\nctxt 1990473\n");
               f.modified("run/lock/LCK..ttyUSB0", 3600);
           })
        << lockedRun << true;
    // A file system in memory holds only files of this start: the clock was set after it.
    QTest::newRow("UUCP form, program running, on a tmpfs with a time before the start")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("      4242\n")
        << bootAnd(minicom, kBoot - 3600,
                   "/dev/vda1 / ext4 rw,relatime 0 0\n"
                   "tmpfs /run tmpfs rw,nosuid,nodev,size=401876k,mode=755 0 0\n")
        << lockedRun << true;
    QTest::newRow("Qt's form, program gone, on a disk below a tmpfs, written before the start")
        << "/dev/ttyUSB0"
        << "var/lock/LCK..ttyUSB0" << QByteArray("31337\nminicom\n") << Setup([](Fixture &f) {
               f.bootedAt(kBoot);
               f.modified("var/lock/LCK..ttyUSB0", kBoot - 3600);
               f.write("proc/mounts", "/dev/vda1 / ext4 rw,relatime 0 0\n"
                                      "tmpfs /run tmpfs rw,nosuid,nodev 0 0\n"
                                      "tmpfs /var tmpfs rw 0 0\n"
                                      "/dev/vda2 /var/lock ext4 rw 0 0\n");
           })
        << removed("var/lock", beforeBoot) << false;

    QTest::newRow("this program's own lock")
        << "/dev/ttyUSB0"
        << "run/lock/LCK..ttyUSB0" << QByteArray("       100\n") << minicom
        << QStringList{kNoHolder} << true;
    // A link in a folder anyone may write in is no lock: neither it nor its target goes,
    // and the port stays closed until someone has looked.
    QTest::newRow("a link planted as a lock")
        << "/dev/ttyUSB0"
        << "tmp/LCK..ttyUSB0" << QByteArray()
        << Setup([](Fixture &f) { f.link("tmp/LCK..ttyUSB0", "/etc/passwd"); })
        << QStringList{"✗ Unter /tmp/LCK..ttyUSB0 liegt keine Sperrdatei, sondern ein "
                       "symbolischer Link.",
                       "  → Nachsehen, wer es angelegt hat, und es entfernen:",
                       "    ls -ld /tmp/LCK..ttyUSB0", kNoHolder}
        << true;
}

void TestPortClaim::lockFiles()
{
    QFETCH(QString, port);
    QFETCH(QString, lock);
    QFETCH(QByteArray, content);
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    QFETCH(bool, kept);
    Fixture fixture;
    ftdiMachine(fixture);
    fixture.write(lock, content);
    setup(fixture);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(claimLines(lines(checkSystem(port, fixture.root()))), expected);
    QCOMPARE(QFileInfo::exists(fixture.hostPath(lock)), kept);
    if (kept && !content.isEmpty())
        QCOMPARE(testsupport::readFile(fixture.hostPath(lock)), content);
}

void TestPortClaim::holders_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    const auto ftdi = [](const QStringList &claim) {
        return kFtdiPort + QStringList{kInGroup} + claim + QStringList{kNoBrltty, kNoModemManager};
    };
    QTest::newRow("a holder with its lock file")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               f.process(4242, "minicom", {{3, "/dev/ttyUSB0"}, {4, "/dev/pts/1"}});
               f.process(4243, "bash", {{0, "/dev/pts/1"}});
               f.write("run/lock/LCK..ttyUSB0", "      4242\n");
           })
        << ftdi(QStringList{"✗ belegt: minicom (PID 4242) hat die Schnittstelle geöffnet.",
                            "  Sperrdatei /run/lock/LCK..ttyUSB0"} +
                kQuit);

    // Holding the port open is reason to end a process; a lock file naming another program
    // with its number is none.
    QTest::newRow("a holder whose number a lock file of another program has")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               f.process(4242, "sleep", {{0, "/dev/ttyUSB0"}});
               f.write("run/lock/LCK..ttyUSB0", "      4242 minicom anna\n");
           })
        << ftdi(QStringList{"✗ belegt: sleep (PID 4242) hat die Schnittstelle geöffnet."} + kQuit +
                QStringList{"✗ Die Sperrdatei /run/lock/LCK..ttyUSB0 nennt minicom (PID 4242), "
                            "doch Prozess 4242 ist jetzt sleep.",
                            "  → Nachsehen, ob minicom noch läuft; wenn nicht, die Sperrdatei "
                            "löschen, dann erneut prüfen:",
                            "    pgrep -af minicom", "    sudo rm /run/lock/LCK..ttyUSB0"});

    // Any user may name a process: an escape sequence in it must not reach the terminal.
    QTest::newRow("a holder whose name holds an escape sequence")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               f.process(4242, "x\x1b[2Jy", {{5, "/dev/ttyUSB0"}});
           })
        << ftdi(QStringList{"✗ belegt: x\\x1B[2Jy (PID 4242) hat die Schnittstelle geöffnet."} +
                kQuit);

    const QStringList unseen = {"  → Welche Programme sie geöffnet haben, zeigt:",
                                "    sudo fuser -v /dev/ttyUSB0"};
    QTest::newRow("other users' programs hidden")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               f.foreignProcess(900, "minicom");
               f.foreignProcess(901, "cron");
               // A kernel thread has no files to hide.
               f.foreignProcess(2, "kthreadd");
               f.write("proc/2/cmdline", "");
           })
        << ftdi(QStringList{"ℹ Keines der sichtbaren Programme hat die Schnittstelle geöffnet; die "
                            "Programme anderer Benutzer (2) kann dieser Benutzer nicht einsehen."} +
                unseen);
    QTest::newRow("hidepid")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               f.write("proc/mounts", "sysfs /sys sysfs rw 0 0\n"
                                      "proc /proc proc rw,nosuid,relatime,hidepid=invisible 0 0\n");
           })
        << ftdi(QStringList{"ℹ Keines der sichtbaren Programme hat die Schnittstelle geöffnet; die "
                            "Programme anderer Benutzer verbirgt das System (hidepid)."} +
                unseen);

    // The simulator holds the controlling side of its terminal, and the terminal too: it is
    // the line. A program with only the terminal open is a holder.
    const auto pseudoTerminal = [](Fixture &f) {
        f.write("dev/pts/3", "");
        f.mode("dev/pts/3", 0666);
        f.accounts("");
        f.runningAs({});
        f.process(555, "zarvik-sim", {{3, "/dev/ptmx"}, {4, "/dev/pts/3"}});
        f.write("proc/555/fdinfo/3", "pos:\t0\nflags:\t02\ntty-index:\t3\n");
        f.process(556, "zarvik-sim", {{3, "/dev/ptmx"}});
        f.write("proc/556/fdinfo/3", "pos:\t0\nflags:\t02\ntty-index:\t4\n");
    };
    const QStringList ptyFacts = {
        "✔ /dev/pts/3 ist vorhanden: ein Pseudoterminal, z. B. eines Simulators.",
        "✔ Jeder Benutzer darf die Schnittstelle öffnen (-rw-rw-rw- root dialout)."};
    const QString farEnd = "ℹ Gegenseite des Pseudoterminals: zarvik-sim (PID 555).";
    QTest::newRow("a pseudo-terminal and its far end")
        << "/dev/pts/3" << Setup(pseudoTerminal) << ptyFacts + QStringList{kNoHolder, farEnd};
    QTest::newRow("a pseudo-terminal, its far end and a program on the terminal")
        << "/dev/pts/3" << Setup([pseudoTerminal](Fixture &f) {
               pseudoTerminal(f);
               f.process(4242, "sleep", {{0, "/dev/pts/3"}});
           })
        << ptyFacts + QStringList{"✗ belegt: sleep (PID 4242) hat die Schnittstelle geöffnet."} +
               kQuit + QStringList{farEnd};
}

void TestPortClaim::holders()
{
    QFETCH(QString, port);
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    Fixture fixture;
    setup(fixture);
    // Stops when the row's setup has already failed, as in lockFiles().
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(lines(checkSystem(port, fixture.root())), expected);
}

QTEST_GUILESS_MAIN(TestPortClaim)
#include "tst_portclaim.moc"
