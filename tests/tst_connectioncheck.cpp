// Checking the connection: every check of the system against a folder laid out like a Linux
// machine, the device's answer against a scripted port, and names on this machine that are
// no serial port. Who else holds a port: tst_portclaim.
#include "BytePort.h"
#include "ConnectionCheck.h"
#include "FakePort.h"
#include "MachineFixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace zarvik;
using namespace machine;
using namespace std::chrono_literals;

namespace {

// An upper limit for waiting, not a delay: the waits end as soon as their condition holds.
constexpr int kWaitMs = 5000;

FakePort::Script device(std::uint8_t cell0)
{
    // Only cell 0 is set, since it is the cell whose value the check reports; everything else
    // keeps the script's defaults, so this device has no faults.
    FakePort::Script script;
    script.cells[0] = cell0;
    return script;
}

} // namespace

// Lets a script travel through a test table: addColumn and QFETCH store their values in a
// QVariant, which needs the type declared.
Q_DECLARE_METATYPE(FakePort::Script)

class TestConnectionCheck : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row.
    void systemFacts_data();
    void systemFacts();
    void deviceAnswer_data();
    void deviceAnswer();
    void notAPortOnThisMachine_data();
    void notAPortOnThisMachine();
    void notAsked_data();
    void notAsked();
    void windowsLatency_data();
    void windowsLatency();
};

void TestConnectionCheck::systemFacts_data()
{
    // Each row streams its values in the order of these columns and with exactly these types; the
    // test fetches them by column name. `expected` holds the complete output in order, so an extra
    // line fails as well.
    QTest::addColumn<QString>("port");
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    // The case without any problem. The rows that follow start from the same machine and change
    // one thing or a few, so their difference from this list is the effect of that change.
    QTest::newRow("FTDI adapter, user in the group")
        << "/dev/ttyUSB0" << Setup(ftdiMachine)
        << kFtdiPort + QStringList{kInGroup, kNoHolder, kNoBrltty, kNoModemManager};

    QTest::newRow("in the group only after a new login")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               // Takes the groups from the running process only. The account files still list
               // anna, and that mismatch is what leads to the advice to log in again and not to
               // the usermod command.
               f.runningAs({});
           })
        << kFtdiPort +
               QStringList{"✗ Benutzer anna steht in /etc/group in der Gruppe dialout, die die "
                           "Schnittstelle öffnen darf, doch diese Anmeldung ist älter als der "
                           "Eintrag (-rw-rw---- root dialout).",
                           "  → Abmelden und wieder anmelden (oder den Rechner neu starten): erst "
                           "dann gilt die Gruppe.",
                           kNoHolder, kNoBrltty, kNoModemManager};

    QTest::newRow("not in the group")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               // The member list no longer names anna, and the process has no group either. With
               // both missing, the remedy is to join the group first and then log in again.
               f.accounts("bernd,carla");
               f.runningAs({});
           })
        << kFtdiPort + QStringList{"✗ Benutzer anna ist nicht in der Gruppe dialout, die die "
                                   "Schnittstelle öffnen darf (-rw-rw---- root dialout).",
                                   "  → Den Benutzer in die Gruppe aufnehmen, dann ab- und wieder "
                                   "anmelden:",
                                   "    sudo usermod -aG dialout anna",
                                   kNoHolder,
                                   kNoBrltty,
                                   kNoModemManager};

    // The group in the passwd entry counts for the next login just as one in /etc/group.
    QTest::newRow("own group in /etc/passwd, only after a new login")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               // The group file lists no member; the second argument gives the account this
               // process's effective group as its own. The finding therefore has to name
               // /etc/passwd as the source, while the remedy stays a new login.
               f.accounts("", ::getegid());
               f.runningAs({});
           })
        << kFtdiPort +
               QStringList{"✗ Benutzer anna hat in /etc/passwd die Gruppe dialout, die die "
                           "Schnittstelle öffnen darf, als Hauptgruppe, doch diese Anmeldung ist "
                           "älter als der Eintrag (-rw-rw---- root dialout).",
                           "  → Abmelden und wieder anmelden (oder den Rechner neu starten): erst "
                           "dann gilt die Gruppe.",
                           kNoHolder, kNoBrltty, kNoModemManager};

    QTest::newRow("mode 600, the user in no serial group")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               // With mode 0600 the group has no access, so joining it would not be enough. Two
               // commands are expected: a udev rule matching the adapter's ids 0403 and 6001, then
               // usermod for the user, who is in no group here.
               f.mode("dev/ttyUSB0", 0600);
               f.accounts("");
               f.runningAs({});
           })
        << kFtdiPort +
               QStringList{"✗ Benutzer anna darf die Schnittstelle nicht öffnen (-rw------- root "
                           "dialout).",
                           "  → Eine udev-Regel gibt die Gerätedatei der Gruppe dialout mit Lese- "
                           "und Schreibrecht (Modus 0660); dazu den Benutzer in die Gruppe "
                           "aufnehmen, dann ab- und wieder anmelden:",
                           "    echo 'SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"0403\", "
                           "ATTRS{idProduct}==\"6001\", GROUP=\"dialout\", MODE=\"0660\"' | "
                           "sudo tee -a /etc/udev/rules.d/99-zarvik-serial.rules && sudo udevadm "
                           "control --reload-rules && sudo udevadm trigger --subsystem-match=tty",
                           "    sudo usermod -aG dialout anna",
                           kNoHolder,
                           kNoBrltty,
                           kNoModemManager};

    QTest::newRow("mode 600 on a built-in port, the user in dialout")
        << "/dev/ttyS0" << Setup([](Fixture &f) {
               f.write("dev/ttyS0", "");
               f.mode("dev/ttyS0", 0600);
               // The type is not 0, so the port counts as having hardware behind it; compare the
               // COM2 row, where 0 leads to the opposite finding.
               f.write("sys/devices/platform/serial8250/tty/ttyS0/type", "4\n");
               // The port hangs on a platform device and not on USB. That is why the udev rule
               // expected below matches the kernel name ttyS0, there being no ids, and why no
               // lines on brltty or ModemManager follow.
               f.link("sys/class/tty/ttyS0", "../../devices/platform/serial8250/tty/ttyS0");
               // The user is listed in the group and the process runs with it, so the file mode is
               // the only obstacle left and no usermod line is expected.
               f.accounts("anna");
               f.runningAs({::getegid()});
           })
        << QStringList{"✔ /dev/ttyS0 ist vorhanden und eine serielle Schnittstelle.",
                       "✗ Benutzer anna darf die Schnittstelle nicht öffnen (-rw------- root "
                       "dialout).",
                       "  → Eine udev-Regel gibt die Gerätedatei der Gruppe dialout mit Lese- und "
                       "Schreibrecht (Modus 0660):",
                       "    echo 'KERNEL==\"ttyS0\", GROUP=\"dialout\", MODE=\"0660\"' | sudo "
                       "tee -a /etc/udev/rules.d/99-zarvik-serial.rules && sudo udevadm control "
                       "--reload-rules && sudo udevadm trigger --subsystem-match=tty",
                       kNoHolder};

    QTest::newRow("brltty installed and active")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               // The PRODUCT value is written without leading zeros, so 403/6001 has to be
               // recognised as the adapter 0403:6001. The file name matters too, as it comes back
               // in the finding and in the remedy.
               f.write("usr/lib/udev/rules.d/85-brltty.rules",
                       "# Device: 0403:6001\n"
                       "ENV{PRODUCT}==\"403/6001/*\", ENV{BRLTTY_BRAILLE_DRIVER}=\"ht\", "
                       "GOTO=\"brltty_usb_run\"\n");
               f.process(812, "brltty");
               // The link's name is what marks the unit as active, and its target is no file in
               // this folder. A test that follows the link would miss it.
               f.link("run/systemd/units/invocation:brltty.path", "6a1f0c");
               // Each record has its fields before the semicolon and the message after it, and the
               // line starting with a blank continues the record above. Only the message that
               // names brltty is expected in the finding, without its fields.
               f.write("dev/kmsg", "6,1,100,-;usb 1-2: new full-speed USB device number 3\n"
                                   " SUBSYSTEM=usb\n"
                                   "4,2,200,-;usbfs: interface 0 claimed by ftdi_sio while "
                                   "'brltty' sets config #1\n");
           })
        << kFtdiPort +
               QStringList{kInGroup,
                           kNoHolder,
                           "✗ Die udev-Regeln von brltty (85-brltty.rules) übernehmen diesen "
                           "Adapter beim Einstecken für eine Braillezeile; die Schnittstelle "
                           "verschwindet dann nach etwa einer Sekunde.",
                           "  brltty läuft: brltty (PID 812).",
                           "  Aktiv: brltty.path.",
                           "  Kernelprotokoll: usbfs: interface 0 claimed by ftdi_sio while "
                           "'brltty' sets config #1"} +
               kBrlttyRemedy +
               QStringList{"    sudo ln -sf /dev/null /etc/udev/rules.d/85-brltty.rules && sudo "
                           "systemctl mask brltty.path && sudo udevadm control --reload-rules",
                           kNoModemManager};

    // A running brltty is no problem by itself: what counts is whether its rules would take the
    // adapter.
    QTest::newRow("brltty's rules switched off") << "/dev/ttyUSB0" << Setup([](Fixture &f) {
        ftdiMachine(f);
        f.write("usr/lib/udev/rules.d/85-brltty.rules",
                "ENV{PRODUCT}==\"403/6001/*\", GOTO=\"brltty_usb_run\"\n");
        // A file in /etc replaces the one of the same name in /usr/lib, and a link to /dev/null
        // leaves it empty. The check has to follow that precedence, or it would report rules that
        // udev does not apply.
        f.link("etc/udev/rules.d/85-brltty.rules", "/dev/null");
        f.process(812, "brltty");
    }) << kFtdiPort + QStringList{kInGroup, kNoHolder, kNoBrltty, kNoModemManager};

    // No device file is made, so the check cannot know which adapter was there. The rules are
    // therefore reported as a hint (ℹ) about common adapters and not as a problem (✗) with this
    // one.
    QTest::newRow("a vanished adapter, brltty's rules installed")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               // This row uses /lib in place of /usr/lib and another file name, so both the search
               // path and the name in the remedy are tested. No process and no kernel log are laid
               // out, which gives the lines "läuft gerade nicht" and "nicht lesbar".
               f.write("lib/udev/rules.d/90-brltty-device.rules",
                       "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"1a86\", ATTRS{idProduct}==\"7523\", "
                       "GOTO=\"brltty_usb_run\"\n");
           })
        << QStringList{"✗ Die Schnittstelle /dev/ttyUSB0 gibt es nicht.",
                       "  → Den Adapter einstecken; „zarvikctl ports“ zeigt, unter welchem Namen "
                       "er erscheint.",
                       kNoAdapter,
                       "ℹ Die udev-Regeln von brltty (90-brltty-device.rules) übernehmen "
                       "verbreitete USB-Seriell-Adapter (CH340) beim Einstecken für eine "
                       "Braillezeile; die Schnittstelle verschwindet dann nach etwa einer "
                       "Sekunde.",
                       "  brltty läuft gerade nicht, startet aber beim Einstecken.",
                       "  Das Kernelprotokoll ist für diesen Benutzer nicht lesbar."} +
               kBrlttyRemedy +
               QStringList{"    sudo ln -sf /dev/null /etc/udev/rules.d/90-brltty-device.rules "
                           "&& sudo systemctl mask brltty.path && sudo udevadm control "
                           "--reload-rules"} +
               kKernelLogUnreadable;

    QTest::newRow("ModemManager running")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               // The process alone is enough for the hint; the rule in the remedy is built from
               // the ids of the adapter in this machine.
               f.process(733, "ModemManager");
           })
        << kFtdiPort +
               QStringList{kInGroup,
                           kNoHolder,
                           kNoBrltty,
                           "ℹ ModemManager läuft (ModemManager (PID 733)) und kann den Adapter "
                           "nach dem Einstecken mit AT-Befehlen abfragen; das stört die ersten "
                           "Sekunden der Übertragung.",
                           "  → Eine udev-Regel sagt ModemManager, diesen Adapter in Ruhe zu "
                           "lassen; danach den Adapter neu einstecken:",
                           "    echo 'ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\", "
                           "ENV{ID_MM_DEVICE_IGNORE}=\"1\"' | sudo tee -a "
                           "/etc/udev/rules.d/99-zarvik-modemmanager.rules && sudo udevadm "
                           "control --reload-rules"};

    QTest::newRow("ModemManager told to leave the adapter alone")
        << "/dev/ttyUSB0" << Setup([](Fixture &f) {
               ftdiMachine(f);
               f.process(733, "ModemManager");
               // udev files its data on a character device under "c" and the major and minor
               // numbers, here 188:0 for ttyUSB0. The property in it turns the hint of the row
               // above into a ✔, although ModemManager still runs.
               f.write("run/udev/data/c188:0", "E:ID_VENDOR_ID=0403\nE:ID_MM_DEVICE_IGNORE=1\n");
           })
        << kFtdiPort + QStringList{kInGroup, kNoHolder, kNoBrltty,
                                   "✔ ModemManager läuft, lässt diesen Adapter aber in Ruhe "
                                   "(ID_MM_DEVICE_IGNORE)."};

    // COM names count from 1 and ttyS names from 0, so COM2 is /dev/ttyS1. The finding has to show
    // both, the name chosen and the device file.
    QTest::newRow("COM2 without a chip behind it")
        << "COM2" << Setup([](Fixture &f) {
               f.write("dev/ttyS1", "");
               // Type 0 means that the driver found no chip, although the device file exists. The
               // check ends there: access rights and holders are not reported for a port without
               // hardware.
               f.write("sys/devices/platform/serial8250/tty/ttyS1/type", "0\n");
               f.link("sys/class/tty/ttyS1", "../../devices/platform/serial8250/tty/ttyS1");
           })
        << QStringList{"✗ Hinter COM2 (/dev/ttyS1) steckt keine Hardware: das System hat dort "
                       "keinen Baustein gefunden.",
                       "  → Eine andere Schnittstelle wählen; „zarvikctl ports“ zeigt sie."};

    // A regular file ends the check at once, so only this finding and its remedy are expected.
    QTest::newRow("a file that is no port")
        << "/dev/notes" << Setup([](Fixture &f) { f.write("dev/notes", "text"); })
        << QStringList{"✗ /dev/notes ist keine serielle Schnittstelle: eine Datei.",
                       "  → Den Namen prüfen; „zarvikctl ports“ zeigt die seriellen "
                       "Schnittstellen."};
}

void TestConnectionCheck::systemFacts()
{
    QFETCH(QString, port);
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    Fixture fixture;
    setup(fixture);
    // A failed check inside a setup function leaves only that function. Without this return the
    // comparison would run on a half-built machine and hide the real cause.
    if (QTest::currentTestFailed())
        return;
    // The root makes the check look up its paths below the fixture's folder, so the result does
    // not depend on the computer that runs the test.
    QCOMPARE(lines(checkSystem(port, fixture.root())), expected);
}

void TestConnectionCheck::deviceAnswer_data()
{
    QTest::addColumn<FakePort::Script>("script");
    QTest::addColumn<bool>("pulled");      // the adapter goes away while the answer is awaited
    QTest::addColumn<QByteArray>("noise"); // comes while the check listens before asking
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("answers") << device(42) << false << QByteArray() << true
                             << QStringList{"✔ Gerät antwortet (Zelle 0 = 42)"};
    // The cell value is the same as in the first row; only the silence differs, so the cause of
    // the other result is clear.
    FakePort::Script silent = device(42);
    silent.faults.silent = true;
    QTest::newRow("silent") << silent << false << QByteArray() << false
                            << QStringList{"✗ Das Gerät hat auf die Leseanfrage nicht geantwortet.",
                                           "  keine Antwort auf E3 00",
                                           "  → Ist das Gerät eingeschaltet, das Programmierkabel "
                                           "an Gerät und Adapter gesteckt und dies die richtige "
                                           "Schnittstelle?"};
    // The same silent device as above, but the port is lost while the check waits. The finding
    // must then blame the connection and not ask whether the device is switched on.
    QTest::newRow("adapter pulled")
        << silent << true << QByteArray() << false
        << QStringList{"✗ keine Antwort", "  Adapter oder Kabel abgezogen, keine Antwort auf E3 00",
                       "  → Der Adapter ist während der Abfrage verschwunden: Steckverbindung "
                       "prüfen, dann erneut prüfen."};
    FakePort::Script refused = device(42);
    refused.refuseOpen = PortError::NotFound;
    // The remedy line is the text that the scripted port gives with its refusal: the check passes
    // the port's own explanation on.
    QTest::newRow("port not opened")
        << refused << false << QByteArray() << false
        << QStringList{"✗ Schnittstelle /dev/ttyUSB0 kann nicht geöffnet werden: nicht vorhanden",
                       "  → scripted refusal"};
    // A line is not a device: what it did instead of answering once.
    const QString otherCable = "  → Ein anderes Kabel oder einen anderen Adapter nehmen: das "
                               "Schnittstellenkabel KW17 mit dem Programmieradapter MOTIQ9, wie "
                               "die Hilfe sie nennt. Ist dies die richtige Schnittstelle?";
    FakePort::Script loopback = device(42);
    loopback.faults.loopback = true;
    // The echo holds all six bytes sent, four 00 of lead-in and the request E3 00. It must not be
    // taken for an answer, though bytes did arrive.
    QTest::newRow("loopback")
        << loopback << false << QByteArray() << false
        << QStringList{"✗ Die Leitung gibt jedes gesendete Byte zurück (Echo): ein Prüfstecker, "
                       "ein Adapter mit Echo oder ein falsches Kabel – kein Gerät",
                       "  Echo der Anfrage 00 00 00 00 E3 00 statt einer Antwort", otherCable};
    // The device behind this line would answer with 42, yet it is never asked: two bytes before
    // the request are enough to judge the line.
    QTest::newRow("noise while listening")
        << device(42) << false << QByteArray::fromHex("FFFF") << false
        << QStringList{"✗ Auf der Leitung kommen Daten, ohne dass gefragt wurde: Störungen oder "
                       "etwas, das von selbst sendet – kein Gerät",
                       "  Daten ohne Anfrage: FF FF", otherCable};
    FakePort::Script twoBytes = device(42);
    twoBytes.faults.extraByte = 0;
    // 2A is the 42 from cell 0, so the first byte alone would pass as a valid answer. Only the
    // second one, D5, shows that something is wrong, hence the check has to look beyond the first
    // byte.
    QTest::newRow("two bytes for one request")
        << twoBytes << false << QByteArray() << false
        << QStringList{"✗ Auf die Anfrage kam mehr als ein Byte; ein Gerät antwortet mit genau "
                       "einem – Störungen auf der Leitung oder kein Gerät",
                       "  2 Bytes statt einer Antwort auf E3 00: 2A D5", otherCable};
}

// The device is asked with the lead-in and one read request; the port is closed afterwards.
void TestConnectionCheck::deviceAnswer()
{
    QFETCH(FakePort::Script, script);
    QFETCH(bool, pulled);
    QFETCH(QByteArray, noise);
    QFETCH(bool, answered);
    QFETCH(QStringList, expected);
    // Declared before the check, which works on this very object, so that the port is still there
    // when the check is destroyed.
    FakePort port(script);
    port.setPort(QStringLiteral("/dev/ttyUSB0"));
    Fixture fixture;
    ConnectionCheck check(port);
    check.setSystemRoot(fixture.root());
    // The silent rows have to sit out this time, so it is kept short.
    check.setReplyTimeout(100ms);
    // Set up before start, because a check may finish inside start, and a signal sent before the
    // spy exists is lost.
    QSignalSpy finished(&check, &ConnectionCheck::finished);

    check.start();
    // Delivered right after start, while the check is still listening and has sent nothing.
    if (!noise.isEmpty())
        port.deliver(noise);
    if (pulled) {
        // The adapter may go only after the request is out; pulled earlier, the row would test a
        // different failure.
        QTRY_VERIFY_WITH_TIMEOUT(!port.sent().isEmpty(), kWaitMs);
        port.lose();
    }
    // wait looks only for a new signal, so one that has already come has to be noticed first, or
    // the test would run into the time limit.
    QVERIFY(!finished.isEmpty() || finished.wait(kWaitMs));

    QCOMPARE(finished.size(), 1);
    QVERIFY(!check.isRunning());
    QCOMPARE(check.answered(), answered);
    // The system's facts come first: here, from an empty machine.
    QCOMPARE(check.findings().first().text,
             QStringLiteral("Die Schnittstelle /dev/ttyUSB0 gibt es nicht."));
    QCOMPARE(findingLines(check.findings().last()), expected);
    // Nothing is asked where the line talks on its own.
    QCOMPARE(port.sent(), script.refuseOpen || !noise.isEmpty()
                              ? QByteArray()
                              : QByteArray::fromHex("00000000E300"));
    QVERIFY(!port.isOpen());
}

// Names on this machine that lead to no serial port: one finding that says what they are.
void TestConnectionCheck::notAPortOnThisMachine_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("what");
    // The texts differ with the name: the terminal devices each get an explanation, while
    // /dev/null stands for whatever else is no port.
    QTest::newRow("/dev/tty") << "/dev/tty"
                              << "das Terminal, in dem dieses Programm läuft";
    QTest::newRow("/dev/ptmx") << "/dev/ptmx"
                               << "der Zugang, über den Programme neue Pseudoterminals anlegen";
    QTest::newRow("/dev/null") << "/dev/null"
                               << "ein anderes Gerät";
}

void TestConnectionCheck::notAPortOnThisMachine()
{
    QFETCH(QString, port);
    QFETCH(QString, what);
    // Without a root the check looks at the real machine, so only device files that exist on every
    // Linux system are used here.
    const QStringList all = lines(checkSystem(port));
    // The finding and its remedy, nothing more: rights, holders and adapters do not matter for a
    // name that is no port.
    QCOMPARE(all.size(), 2);
    // A container may make /dev/ptmx a link to /dev/pts/ptmx, which the line then names.
    QVERIFY2(all.first().startsWith("✗ " + port + ' '), qPrintable(all.first()));
    QVERIFY2(all.first().endsWith(" ist keine serielle Schnittstelle: " + what + '.'),
             qPrintable(all.first()));
    QCOMPARE(all.last(),
             QStringLiteral("  → Den Namen prüfen; „zarvikctl ports“ zeigt die seriellen "
                            "Schnittstellen."));
}

// What the system's facts keep from being asked gets not a byte.
void TestConnectionCheck::notAsked_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<Setup>("setup"); // none: this machine
    QTest::addColumn<QString>("cause");

    QTest::newRow("/dev/null on this machine")
        << "/dev/null" << Setup()
        << "✗ /dev/null ist keine serielle Schnittstelle: ein anderes Gerät.";
    // The process has the port open as descriptor 3. Its entry in the process list is the only
    // evidence, as there is no lock file.
    QTest::newRow("a port another program has open") << "/dev/ttyUSB0" << Setup([](Fixture &f) {
        ftdiMachine(f);
        f.process(4242, "minicom", {{3, "/dev/ttyUSB0"}});
    }) << "✗ belegt: minicom (PID 4242) hat die Schnittstelle geöffnet.";
    // Here the lock file alone points to the holder, since the process is laid out without open
    // files. The number is padded with six blanks to ten characters, as is usual for such files,
    // and has to be read with them.
    QTest::newRow("a port locked by a running program") << "/dev/ttyUSB0" << Setup([](Fixture &f) {
        ftdiMachine(f);
        f.process(4242, "minicom");
        f.write("run/lock/LCK..ttyUSB0", "      4242\n");
    }) << "✗ belegt von minicom (PID 4242).";
}

void TestConnectionCheck::notAsked()
{
    QFETCH(QString, port);
    QFETCH(Setup, setup);
    QFETCH(QString, cause);
    // This script would accept an open and answer, so the absence of both can only come from the
    // check itself.
    FakePort device(FakePort::Script{});
    device.setPort(port);
    Fixture fixture;
    if (setup)
        setup(fixture);
    // As in systemFacts, a setup that failed must not be followed by the checks meant for a
    // complete machine.
    if (QTest::currentTestFailed())
        return;
    ConnectionCheck check(device);
    // A row without a setup runs on this computer's own files; the fixture is then created but not
    // used.
    check.setSystemRoot(setup ? fixture.root() : QStringLiteral("/"));
    QSignalSpy finished(&check, &ConnectionCheck::finished);

    check.start();

    // Nothing waits here, so the check must have ended within start, with its signal sent exactly
    // once.
    QCOMPARE(finished.size(), 1);
    QVERIFY(!check.isRunning());
    QVERIFY(!check.asked());
    QVERIFY(!check.answered());
    // Stricter than sending nothing: opening alone could already disturb the program that holds
    // the port.
    QCOMPARE(device.opens(), 0);
    QCOMPARE(device.sent(), QByteArray());
    const QStringList all = lines(check.findings());
    // The cause may stand anywhere among the findings, because a laid-out machine yields further
    // lines. Only the closing line has a fixed place.
    QVERIFY2(all.contains(cause), qPrintable(all.join('\n')));
    QCOMPARE(all.last(), QStringLiteral("ℹ Das Gerät wurde nicht abgefragt."));
}

// Windows keeps an FTDI adapter's latency timer where the program cannot set it: how long a
// read-out takes with it, and where the device manager sets it.
void TestConnectionCheck::windowsLatency_data()
{
    // The expected times grow by about 0.128 s for each millisecond: from 16 ms to 255 ms the
    // timer rises by 239 ms and the read-out by 30.6 s, from 2.2 s to 32.8 s.
    QTest::addColumn<int>("ms");
    QTest::addColumn<QStringList>("lines");
    // Shared by the rows from 3 ms on. The port's name in the middle is the one windowsLatency
    // passes in, so both have to change together.
    const QString where =
        "  → Im Geräte-Manager auf 1 ms stellen: Anschlüsse (COM & LPT) → USB Serial "
        "Port (COM7) → Eigenschaften → Anschlusseinstellungen → Erweitert → "
        "Wartezeit (ms); dann den Adapter neu einstecken.";
    QTest::newRow("1 ms") << 1 << QStringList{"✔ Latenz-Timer des FTDI-Adapters: 1 ms."};
    // The last value that counts as good; from 3 ms on, the finding becomes a hint with a remedy.
    // These two rows fix that border.
    QTest::newRow("2 ms") << 2 << QStringList{"✔ Latenz-Timer des FTDI-Adapters: 2 ms."};
    QTest::newRow("3 ms") << 3
                          << QStringList{"ℹ Latenz-Timer des FTDI-Adapters: 3 ms; ein Auslesen "
                                         "dauert damit etwa 0,6 s statt 0,3 s.",
                                         where};
    QTest::newRow("the driver's 16 ms")
        << 16
        << QStringList{"ℹ Latenz-Timer des FTDI-Adapters: 16 ms; ein Auslesen dauert damit etwa "
                       "2,2 s statt 0,3 s.",
                       where};
    QTest::newRow("the most, 255 ms")
        << 255
        << QStringList{"ℹ Latenz-Timer des FTDI-Adapters: 255 ms; ein Auslesen dauert damit etwa "
                       "32,8 s statt 0,3 s.",
                       where};
}

void TestConnectionCheck::windowsLatency()
{
    QFETCH(int, ms);
    QFETCH(QStringList, lines);
    // Timer value and port name are passed in directly, so this test needs neither an adapter nor
    // a Windows machine.
    QCOMPARE(findingLines(windowsLatencyFinding(ms, "USB Serial Port (COM7)")), lines);
}

// No test here opens a window, so an application object without a display is enough; it still
// provides the event loop that the waits need.
QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "tst_connectioncheck.moc"
