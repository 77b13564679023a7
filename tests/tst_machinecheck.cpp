// Checking the machine beyond one port, as doctor does without --port and for a port that
// is not there: the USB serial adapters in /sys with their driver or none, brltty and
// ModemManager, the kernel's last words; against a folder laid out like a Linux machine.
#include "ConnectionCheck.h"
#include "MachineFixture.h"

#include <QTest>

using namespace zarvik;
using namespace machine;

// Each row pairs a function that lays out files in a Fixture with the lines checkMachine() must
// produce from them.
class TestMachineCheck : public QObject
{
    Q_OBJECT
private slots:
    void machine_data();
    void machine();
};

// Without a port: the USB serial adapters, the services that take them, the kernel's words.
void TestMachineCheck::machine_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("an FTDI adapter with its port")
        << Setup([](Fixture &f) {
               // The shared FTDI layout comes first; the links below add what ties the adapter to
               // its driver and lists it on the USB bus.
               ftdiMachine(f);
               // The links are relative so that they stay inside the fixture's folder. Six steps
               // up from 1-2:1.0 lead to sys.
               f.link("sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/driver",
                      "../../../../../../bus/usb/drivers/ftdi_sio");
               f.link("sys/bus/usb/devices/1-2",
                      "../../../devices/pci0000:00/0000:00:14.0/usb1/1-2");
               // The interface stands in the same folder as its device, as on a real system. One
               // adapter line is expected, so it must not count as a second adapter.
               f.link("sys/bus/usb/devices/1-2:1.0",
                      "../../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0");
           })
        << QStringList{"ℹ USB-Seriell-Adapter 0403:6001 (FTDI, FT232R USB UART): Treiber "
                       "ftdi_sio, Schnittstelle /dev/ttyUSB0.",
                       kNoBrltty, kNoModemManager,
                       "ℹ Die letzten Meldungen des Kernels zu USB-Geräten:",
                       "  usb 1-2: new full-speed USB device number 3"};

    QTest::newRow("a CH340 that brltty took, a mouse beside it")
        << Setup([](Fixture &f) {
               // No tty is laid out below this device, hence "keine Schnittstelle" in the expected
               // line.
               const QString ch340 = "sys/devices/pci0000:00/0000:00:14.0/usb3/3-1";
               f.write(ch340 + "/idVendor", "1a86\n");
               f.write(ch340 + "/idProduct", "7523\n");
               f.write(ch340 + "/product", "USB Serial\n");
               // The usbfs driver is what brings up the remedy line about a program having taken
               // the adapter.
               f.link(ch340 + "/3-1:1.0/driver", "../../../../../../bus/usb/drivers/usbfs");
               f.link("sys/bus/usb/devices/3-1",
                      "../../../devices/pci0000:00/0000:00:14.0/usb3/3-1");
               // The mouse is a USB device but no serial adapter, so no expected line mentions it.
               const QString mouse = "sys/devices/pci0000:00/0000:00:14.0/usb3/3-2";
               f.write(mouse + "/idVendor", "046d\n");
               f.write(mouse + "/idProduct", "c52b\n");
               f.link(mouse + "/3-2:1.0/driver", "../../../../../../bus/usb/drivers/usbhid");
               f.link("sys/bus/usb/devices/3-2",
                      "../../../devices/pci0000:00/0000:00:14.0/usb3/3-2");
               // Vendor and product in this rule match the CH340 above, and the report names that
               // chip and this file.
               f.write("lib/udev/rules.d/90-brltty-device.rules",
                       "SUBSYSTEM==\"usb\", ATTRS{idVendor}==\"1a86\", ATTRS{idProduct}==\"7523\", "
                       "GOTO=\"brltty_usb_run\"\n");
               // The process numbers reappear in the expected lines. No dev/kmsg is written in
               // this row, so the kernel log counts as unreadable, in the brltty part and again at
               // the end.
               f.process(812, "brltty");
               f.process(733, "ModemManager");
           })
        << QStringList{"✗ USB-Seriell-Adapter 1a86:7523 (USB Serial): Treiber usbfs, keine "
                       "Schnittstelle.",
                       "  → Ein Programm hat den Adapter direkt übernommen (usbfs), meist brltty; "
                       "siehe brltty unten.",
                       "✗ Die udev-Regeln von brltty (90-brltty-device.rules) übernehmen "
                       "verbreitete USB-Seriell-Adapter (CH340) beim Einstecken für eine "
                       "Braillezeile; die Schnittstelle verschwindet dann nach etwa einer "
                       "Sekunde.",
                       "  brltty läuft: brltty (PID 812).",
                       "  Das Kernelprotokoll ist für diesen Benutzer nicht lesbar."} +
               kBrlttyRemedy +
               QStringList{"    sudo ln -sf /dev/null /etc/udev/rules.d/90-brltty-device.rules "
                           "&& sudo systemctl mask brltty.path && sudo udevadm control "
                           "--reload-rules",
                           "ℹ ModemManager läuft (ModemManager (PID 733)) und kann jeden Adapter "
                           "nach dem Einstecken mit AT-Befehlen abfragen; das stört die ersten "
                           "Sekunden der Übertragung."} +
               kKernelLogUnreadable;

    // Here the log can be read but has no USB message, which must give a different line from an
    // unreadable log.
    QTest::newRow("nothing plugged in")
        << Setup([](Fixture &f) { f.write("dev/kmsg", "6,1,100,-;Linux version 6.1.0\n"); })
        << QStringList{kNoAdapter, kNoBrltty, kNoModemManager,
                       "ℹ Das Kernelprotokoll nennt keine USB-Geräte."};
}

void TestMachineCheck::machine()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, expected);
    Fixture fixture;
    setup(fixture);
    // A failed check inside the setup function leaves only that function, so the test has to stop
    // here itself.
    if (QTest::currentTestFailed())
        return;
    // Comparing whole lists also fixes the order of the lines and rules out extra ones.
    QCOMPARE(lines(checkMachine(fixture.root())), expected);
}

QTEST_GUILESS_MAIN(TestMachineCheck)
#include "tst_machinecheck.moc"
