// The port itself on Linux: its device file and, for a USB adapter, what sysfs tells of it.
#include "LinuxChecks.h"

#include "DeviceFile.h"
#include "RS232.h"

#include <QRegularExpression>

#include <sys/sysmacros.h>

namespace zarvik {

namespace {

// Cuts the last part off as text: "/sys/devices/a" gives "/sys/devices", and "/sys" gives "/"
// rather than an empty path.
QString parentOf(const QString &path)
{
    const QString parent = path.section(QLatin1Char('/'), 0, -2);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// What the folders up from the port's device tell: the driver, the first one that is not the
// kernel's generic serial layer, and the USB device, the first one with a vendor id.
struct DeviceChain
{
    QString driver;
    std::optional<UsbAdapter> usb;
};

// Climbs from the tty's device folder towards the root of the device tree. For an FTDI adapter
// that is ".../1-2/1-2:1.0/ttyUSB0" with the driver, then the interface "1-2:1.0", then "1-2" with
// the ids.
DeviceChain deviceChain(const SystemRoot &root, const QString &sysfs)
{
    DeviceChain chain;
    QString dir = root.resolve(sysfs + QStringLiteral("/device"));
    // An empty dir, when the port has no device link, fails the prefix test at once. The limit of
    // four levels keeps the climb near the port.
    for (int level = 0; level < 4 && dir.startsWith(QLatin1String("/sys/")); ++level) {
        if (chain.driver.isEmpty()) {
            const QString subsystem =
                lastPathPart(root.linkTarget(dir + QStringLiteral("/subsystem")));
            const QString driver = lastPathPart(root.linkTarget(dir + QStringLiteral("/driver")));
            // A folder without a driver link leaves the name empty, so the next one up is tried.
            // The generic layer does have drivers, but their names would say nothing about the
            // hardware.
            if (subsystem != QLatin1String("serial-base"))
                chain.driver = driver;
        }
        if (!chain.usb) {
            const QString vendor = root.firstLine(dir + QStringLiteral("/idVendor"));
            // Interface folders have no idVendor, only the device above them has. Stopping at the
            // first one found keeps a hub further up from being taken for the adapter.
            if (!vendor.isEmpty()) {
                chain.usb = UsbAdapter{vendor, root.firstLine(dir + QStringLiteral("/idProduct")),
                                       root.firstLine(dir + QStringLiteral("/manufacturer")),
                                       root.firstLine(dir + QStringLiteral("/product")),
                                       root.firstLine(dir + QStringLiteral("/serial"))};
            }
        }
        // A built-in port never gets past this test for lack of a USB device; its climb ends at
        // the level limit or on leaving /sys.
        if (!chain.driver.isEmpty() && chain.usb)
            break;
        // Going up by text is right only because dir was resolved before: in a path with links the
        // parent would be that of the link.
        dir = parentOf(dir);
    }
    return chain;
}

// Looks for the link that leads to the same device file and returns the first; empty when none
// does or the folder does not exist.
QString stableName(const SystemRoot &root, const QString &resolved)
{
    const QString folder = QStringLiteral("/dev/serial/by-id/");
    for (const QString &name : root.entries(folder).value_or(QStringList())) {
        if (root.resolve(folder + name) == resolved)
            return folder + name;
    }
    return {};
}

// port.usb must be set; it is dereferenced without a test, and checkPort calls this only after
// making sure.
void describeUsb(const SystemRoot &root, const PortFacts &port, QList<Finding> &findings)
{
    const UsbAdapter &usb = *port.usb;
    QStringList words;
    for (const QString &word : {usb.manufacturer, usb.product}) {
        if (!word.isEmpty())
            words << word;
    }
    if (!usb.serial.isEmpty())
        words << QStringLiteral("Seriennummer ") + usb.serial;
    const QString stable = stableName(root, port.resolved);
    findings << Finding::info(
        QStringLiteral("USB-Adapter %1:%2").arg(usb.vendorId, usb.productId) +
            (words.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(words.join(", "))),
        stable.isEmpty() ? QStringLiteral("Kein stabiler Name unter /dev/serial/by-id: der Name "
                                          "%1 kann sich beim nächsten Einstecken ändern.")
                               .arg(port.resolved)
                         : QStringLiteral("Stabiler Name: ") + stable);

    const QString latency = root.firstLine(port.sysfs + QStringLiteral("/device/latency_timer"));
    bool ok = false;
    const int ms = latency.toInt(&ok);
    // Only the FTDI driver offers latency_timer. For other adapters the text is empty, the
    // conversion fails and nothing is said about latency.
    if (!ok)
        return;
    if (ms <= 1) {
        findings << Finding::ok(QStringLiteral("Latenz-Timer des FTDI-Adapters: %1 ms.").arg(ms));
        return;
    }
    // RS232 asks the driver for low latency on every open, which sets it to 1 ms.
    findings << Finding::info(
        QStringLiteral("Latenz-Timer des FTDI-Adapters: %1 ms; jedes Byte kann "
                       "sich um so viel verspäten. Dieses Programm stellt beim "
                       "Öffnen 1 ms ein.")
            .arg(ms));
}

} // namespace

// Fills the facts step by step and returns at the first answer that settles the matter: no such
// file, not a serial port, a pseudo-terminal, a UART without a chip. Fields not reached keep their
// defaults, so an empty resolved tells the caller that there is no file.
PortFacts checkPort(const SystemRoot &root, const QString &portName, QList<Finding> &findings)
{
    PortFacts port;
    const QString location = RS232::systemLocation(portName);
    // A name without a leading slash is taken as one in /dev, so "ttyUSB0" becomes "/dev/ttyUSB0".
    port.device =
        location.startsWith(QLatin1Char('/')) ? location : QStringLiteral("/dev/") + location;
    port.resolved = root.resolve(port.device);
    const QString shown =
        portName == port.device ? portName : portName + QStringLiteral(" (") + port.device + ')';
    if (port.resolved.isEmpty()) {
        // The name resolves to nothing and yet has a link target: the link is there and its device
        // is gone, which deserves another text than a name that does not exist.
        const bool danglingLink = !root.linkTarget(port.device).isEmpty();
        findings << Finding::problem(
            danglingLink ? QStringLiteral("Der Name %1 zeigt auf kein Gerät.").arg(shown)
                         : QStringLiteral("Die Schnittstelle %1 gibt es nicht.").arg(shown),
            QStringLiteral("Den Adapter einstecken; „zarvikctl ports“ zeigt, unter "
                           "welchem Namen er erscheint."));
        return port;
    }

    const std::optional<struct stat> status = root.status(port.resolved);
    // When the status cannot be read, mode 0 is neither a character device nor a folder, so the
    // S_ISCHR tests below also guard each use of status->st_rdev.
    const mode_t mode = status ? status->st_mode : 0;
    static const QRegularExpression ptyPath(QStringLiteral("^/dev/pts/(\\d+)$"));
    if (const QRegularExpressionMatch pty = ptyPath.match(port.resolved); pty.hasMatch())
        port.ptyIndex = pty.captured(1).toInt();
    const QString sysfs = QStringLiteral("/sys/class/tty/") + lastPathPart(port.resolved);
    if (!root.resolve(sysfs).isEmpty())
        port.sysfs = sysfs;
    // The terminals and consoles are listed among the kernel's ttys, yet bytes sent there
    // would land on a screen, and /dev/ptmx would make a pseudo-terminal of its own.
    const TerminalKind terminal =
        S_ISCHR(mode)
            ? terminalKind({major(status->st_rdev), minor(status->st_rdev)},
                           controllingTerminalOf(
                               root.read(QStringLiteral("/proc/self/stat")).value_or(QByteArray())))
            : TerminalKind::None;
    // Terminals are excluded first, since /dev/tty0 has an entry in /sys/class/tty and would pass.
    // After that any of three signs will do: the kernel lists the name, it is a pseudo-terminal
    // (those have no entry there), or the device number belongs to a tty driver, which also finds
    // a device file under a name of its own.
    port.serial =
        terminal == TerminalKind::None && !S_ISDIR(mode) &&
        (!port.sysfs.isEmpty() || port.ptyIndex ||
         (S_ISCHR(mode) &&
          listsTtyMajor(root.read(QStringLiteral("/proc/tty/drivers")).value_or(QByteArray()),
                        major(status->st_rdev))));
    const QString via =
        port.resolved == port.device ? QString() : QStringLiteral(" → ") + port.resolved;
    if (!port.serial) {
        // The terminal has to be asked first: it is a character device too and would otherwise be
        // called just another device.
        const QString what = terminal != TerminalKind::None ? terminalText(terminal)
                             : S_ISDIR(mode)                ? QStringLiteral("ein Ordner")
                             : S_ISCHR(mode)                ? QStringLiteral("ein anderes Gerät")
                                                            : QStringLiteral("eine Datei");
        Finding finding = Finding::problem(
            QStringLiteral("%1%2 ist keine serielle Schnittstelle: %3.").arg(shown, via, what),
            QStringLiteral("Den Namen prüfen; „zarvikctl ports“ zeigt die "
                           "seriellen Schnittstellen."));
        finding.stopsProbe = true;
        findings << finding;
        return port;
    }

    // A pseudo-terminal has neither a UART type nor a USB device behind it, so the steps below are
    // skipped.
    if (port.ptyIndex) {
        findings << Finding::ok(
            QStringLiteral("%1%2 ist vorhanden: ein Pseudoterminal, z. B. eines "
                           "Simulators.")
                .arg(shown, via));
        return port;
    }
    // A UART the kernel found no chip for: the file is there, the line is not.
    if (root.firstLine(port.sysfs + QStringLiteral("/type")) == QLatin1String("0")) {
        // Takes back the earlier verdict, which rested on the kernel listing the port, so that the
        // facts agree with the finding.
        port.serial = false;
        Finding finding =
            Finding::problem(QStringLiteral("Hinter %1%2 steckt keine Hardware: das System hat "
                                            "dort keinen Baustein gefunden.")
                                 .arg(shown, via),
                             QStringLiteral("Eine andere Schnittstelle wählen; „zarvikctl ports“ "
                                            "zeigt sie."));
        finding.stopsProbe = true;
        findings << finding;
        return port;
    }
    // A port accepted by its device number alone has no sysfs folder to start from; it gets an
    // empty chain and is reported without a driver.
    const DeviceChain chain = port.sysfs.isEmpty() ? DeviceChain{} : deviceChain(root, port.sysfs);
    findings << Finding::ok(QStringLiteral("%1%2 ist vorhanden und eine serielle Schnittstelle%3.")
                                .arg(shown, via,
                                     chain.driver.isEmpty()
                                         ? QString()
                                         : QStringLiteral(" (Treiber %1)").arg(chain.driver)));
    // Has to be set before describeUsb, which reads it from port. accessFinding later takes the
    // ids for its udev rule from here.
    port.usb = chain.usb;
    if (port.usb)
        describeUsb(root, port, findings);
    return port;
}

} // namespace zarvik
