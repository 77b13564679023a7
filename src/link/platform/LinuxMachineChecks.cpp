// What Linux tells of serial adapters beyond one port: the USB serial adapters in /sys, the
// services that take them away, and the kernel's messages about them.
#include "LinuxChecks.h"

#include <QRegularExpression>

namespace zarvik {

namespace {

// How many of the kernel's last messages are shown.
constexpr qsizetype kKernelLines = 8;

} // namespace

// Both ids must match within the same row, and the comparison is case-sensitive: "10c4" with
// "ea60" is found, "10C4" is not. The table is in lower case, as sysfs writes the ids.
bool knownConverter(const QString &vendorId, const QString &productId)
{
    for (const UsbConverter &converter : kUsbConverters) {
        if (vendorId == QLatin1String(converter.vendorId) &&
            productId == QLatin1String(converter.productId))
            return true;
    }
    return false;
}

// Goes from each USB device to its interfaces and collects their drivers and ttys. A device with a
// tty is reported as information, a known converter without one as a problem, and other devices
// are passed over.
void checkUsbAdapters(const SystemRoot &root, QList<Finding> &findings)
{
    const QString devices = QStringLiteral("/sys/bus/usb/devices");
    int seen = 0;
    // A missing folder counts as an empty one and ends in the message that no adapter is to be
    // seen.
    for (const QString &name : root.entries(devices).value_or(QStringList())) {
        if (name.contains(QLatin1Char(':'))) // an interface; its device is listed too
            continue;
        const QString dir = root.resolve(devices + QLatin1Char('/') + name);
        const QString vendorId = root.firstLine(dir + QStringLiteral("/idVendor"));
        const QString productId = root.firstLine(dir + QStringLiteral("/idProduct"));
        // dir is empty when the entry leads nowhere; the two reads above then used a meaningless
        // path, and this test drops their results. Root hubs have valid ids too and get past here,
        // but fall out below for want of a tty.
        if (dir.isEmpty() || !isUsbId(vendorId) || !isUsbId(productId))
            continue;
        // Its interfaces ("1-2:1.0"), each with its driver and the ttys it made: ttyUSB0
        // beside it (usb-serial), or tty/ttyACM0 (cdc_acm).
        QStringList drivers;
        QStringList ports;
        for (const QString &part : root.entries(dir).value_or(QStringList())) {
            // The colon matters for hubs: the folder of "1-2" also holds "1-2.1", a device of its
            // own that the outer loop visits itself.
            if (!part.startsWith(name + QLatin1Char(':')))
                continue;
            const QString interface = dir + QLatin1Char('/') + part;
            const QString driver = root.linkTarget(interface + QStringLiteral("/driver"))
                                       .section(QLatin1Char('/'), -1);
            // Several interfaces of one adapter often share a driver, as the two of a cdc_acm
            // device do; it is named once.
            if (!driver.isEmpty() && !drivers.contains(driver))
                drivers << driver;
            QStringList ttys = root.entries(interface).value_or(QStringList());
            ttys += root.entries(interface + QStringLiteral("/tty")).value_or(QStringList());
            for (const QString &tty : ttys) {
                // The first listing of a cdc_acm interface contains the folder "tty" itself, which
                // is no port.
                if (tty.startsWith(QLatin1String("tty")) && tty != QLatin1String("tty"))
                    ports << QStringLiteral("/dev/") + tty;
            }
        }
        // A tty is proof enough whatever the ids. Without one only the table tells a converter
        // from a mouse or a memory stick, which would otherwise be reported as an adapter lacking
        // its port.
        if (ports.isEmpty() && !knownConverter(vendorId, productId))
            continue;
        ++seen;
        QStringList words;
        for (const QString &file : {QStringLiteral("/manufacturer"), QStringLiteral("/product")}) {
            const QString word = root.firstLine(dir + file);
            if (!word.isEmpty())
                words << word;
        }
        const QString adapter =
            QStringLiteral("USB-Seriell-Adapter %1:%2").arg(vendorId, productId) +
            (words.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(words.join(", ")));
        const QString driverText = drivers.isEmpty()
                                       ? QStringLiteral("ohne Treiber")
                                       : QStringLiteral("Treiber ") + drivers.join(", ");
        if (!ports.isEmpty()) {
            findings << Finding::info(
                adapter +
                QStringLiteral(": %1, Schnittstelle %2.").arg(driverText, ports.join(", ")));
            continue;
        }
        // usbfs as the driver means that a program in user space has claimed the interface, so
        // plugging in again is not the advice there.
        findings << Finding::problem(
            adapter + QStringLiteral(": %1, keine Schnittstelle.").arg(driverText),
            drivers.contains(QLatin1String("usbfs"))
                ? QStringLiteral("Ein Programm hat den Adapter direkt übernommen (usbfs), meist "
                                 "brltty; siehe brltty unten.")
                : QStringLiteral("Den Adapter aus- und wieder einstecken; was das System dazu "
                                 "meldet, zeigt das Kernelprotokoll."));
    }
    if (seen == 0)
        findings << Finding::info(QStringLiteral("Unter /sys ist kein USB-Seriell-Adapter zu "
                                                 "sehen."));
}

void checkKernelLog(const SystemRoot &root, QList<Finding> &findings)
{
    const std::optional<QStringList> log = root.kernelMessages();
    // No value means that the log could not be read; a log that was read but has no matching line
    // gets its own message further down.
    if (!log) {
        Finding finding =
            Finding::info(QStringLiteral("Das Kernelprotokoll ist für diesen Benutzer nicht "
                                         "lesbar."));
        finding.remedy = QStringLiteral("Was es zuletzt über eingesteckte Adapter sagt, zeigt:");
        finding.commands << QStringLiteral("sudo dmesg | tail");
        findings << finding;
        return;
    }
    // USB devices plugged in and out, the ports their drivers make ("ch341-uart converter now
    // attached to ttyUSB0"), and what took them ("usbfs: ... while 'brltty' sets config").
    static const QRegularExpression topic(
        QStringLiteral("\\busb\\b|usbfs|usbserial|usb-serial|tty(USB|ACM)[0-9]|brltty"),
        QRegularExpression::CaseInsensitiveOption);
    // Filtering before the cut keeps the last USB messages in view even when many others came
    // after them.
    const QStringList lines = log->filter(topic);
    if (lines.isEmpty()) {
        findings << Finding::info(QStringLiteral("Das Kernelprotokoll nennt keine USB-Geräte."));
        return;
    }
    // Of 20 matching lines mid() starts at 12 and keeps the last 8; with 5 lines the start would
    // be -3 and is raised to 0.
    findings << Finding::info(
        QStringLiteral("Die letzten Meldungen des Kernels zu USB-Geräten:"),
        lines.mid(std::max<qsizetype>(0, lines.size() - kKernelLines)).join(QLatin1Char('\n')));
}

// The checks run with empty PortFacts, as no port is chosen, and share one process table. Their
// order is that of the report: the adapter check refers to brltty "below", so checkBrltty has to
// come after it.
QList<Finding> checkMachine(const QString &rootPath)
{
    const SystemRoot root(rootPath);
    const ProcessTable processes = processTable(root);
    const PortFacts none;
    QList<Finding> findings;
    checkUsbAdapters(root, findings);
    checkBrltty(root, none, processes, findings);
    checkModemManager(root, none, processes, findings);
    checkKernelLog(root, findings);
    return findings;
}

} // namespace zarvik
