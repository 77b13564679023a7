// Services on Linux known to take USB-serial adapters away from the programs that use them.
#include "LinuxChecks.h"

namespace zarvik {

namespace {

using Verdict = Finding::Verdict;

// udev reads a rules file by its name from the first of these folders that has it; one in
// /etc that is empty or a link to /dev/null switches the others off.
const QStringList kRuleFolders = {
    QStringLiteral("/etc/udev/rules.d"),           QStringLiteral("/run/udev/rules.d"),
    QStringLiteral("/usr/local/lib/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d"),
    QStringLiteral("/lib/udev/rules.d"),
};

// A rules file in force, cut into lines for claims(). Its name is kept without the folder because
// checkBrltty() masks it under the same name in /etc.
struct RuleFile
{
    QString name;
    QStringList lines;
};

// Walks the folders in order of precedence and takes the first file of each name. A folder that
// cannot be listed counts as empty. Where /lib is a link to /usr/lib, the same file turns up twice
// but is taken once.
QList<RuleFile> brlttyRules(const SystemRoot &root)
{
    QList<RuleFile> rules;
    QStringList seen;
    for (const QString &folder : kRuleFolders) {
        for (const QString &name : root.entries(folder).value_or(QStringList())) {
            if (!name.endsWith(QLatin1String(".rules")) ||
                !name.contains(QLatin1String("brltty")) || seen.contains(name))
                continue;
            // The name is noted before the content is judged: an empty or masked file in /etc must
            // still hide its namesake in /usr/lib. Noted later, the disabled rules would come
            // back.
            seen << name;
            const QString path = folder + QLatin1Char('/') + name;
            if (root.linkTarget(path) == QLatin1String("/dev/null"))
                continue;
            const QByteArray text = root.read(path).value_or(QByteArray());
            if (!text.trimmed().isEmpty())
                rules.append({name, QString::fromUtf8(text).split(QLatin1Char('\n'))});
        }
    }
    return rules;
}

// udev writes the numbers in PRODUCT without padding, so "0403" has to become "403". The last
// digit stays even if it is a zero: "0000" gives "0".
QString withoutLeadingZeros(const QString &hex)
{
    QString text = hex;
    while (text.size() > 1 && text.startsWith(QLatin1Char('0')))
        text.remove(0, 1);
    return text;
}

// Whether a rule of the file matches the adapter: ENV{PRODUCT}=="403/6001/*" or
// ATTRS{idVendor}=="0403", ATTRS{idProduct}=="6001".
bool claims(const RuleFile &rules, const QString &vendorId, const QString &productId)
{
    // The keys are in lower case because each rule is lowered before the search; the ids go in as
    // given. The slash at the end closes the product number, so 403/600/ does not match a rule for
    // 403/6001.
    const QString product = QStringLiteral("product}==\"%1/%2/")
                                .arg(withoutLeadingZeros(vendorId), withoutLeadingZeros(productId));
    const QString vendorMatch = QStringLiteral("idvendor}==\"%1\"").arg(vendorId);
    const QString productMatch = QStringLiteral("idproduct}==\"%1\"").arg(productId);
    for (const QString &line : rules.lines) {
        const QString rule = line.trimmed().toLower();
        if (rule.startsWith(QLatin1Char('#')))
            continue;
        // Vendor and product must stand in the same line; spread over two rules they claim
        // nothing.
        if (rule.contains(product) || (rule.contains(vendorMatch) && rule.contains(productMatch)))
            return true;
    }
    return false;
}

// The pointers lead into the given table, which has to outlive the result unchanged. Names come
// from /proc/PID/comm, which the kernel cuts to 15 characters; "ModemManager" with 12 still fits.
QList<const Process *> named(const ProcessTable &processes, const QString &name)
{
    QList<const Process *> found;
    for (const Process &process : processes.processes) {
        if (process.name == name)
            found << &process;
    }
    return found;
}

QString processList(const QList<const Process *> &processes)
{
    QStringList texts;
    for (const Process *process : processes)
        texts << processText(*process);
    return texts.join(QStringLiteral(", "));
}

} // namespace

// Weighs two kinds of evidence, udev rules that match the adapter and a kernel message that brltty
// claimed one, and adds one finding. Without either it is ok, even if brltty runs. Otherwise a
// running process, an active unit or the kernel message makes it a problem; rules alone are an
// info.
void checkBrltty(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                 QList<Finding> &findings)
{
    const QList<RuleFile> rules = brlttyRules(root);
    QStringList claimingFiles;
    QStringList claimedNames;
    const auto look = [&](const QString &vendorId, const QString &productId, const QString &name) {
        bool claimed = false;
        for (const RuleFile &file : rules) {
            if (claims(file, vendorId, productId)) {
                claimed = true;
                if (!claimingFiles.contains(file.name))
                    claimingFiles << file.name;
            }
        }
        if (claimed)
            claimedNames << name;
    };
    // A known adapter is looked up by its own ids; its empty name is not shown, as the texts then
    // say "diesen Adapter". Ids that fail isUsbId() are not looked up, which leaves the kernel
    // message as the only evidence.
    if (port.usb) {
        if (isUsbId(port.usb->vendorId) && isUsbId(port.usb->productId))
            look(port.usb->vendorId, port.usb->productId, QString());
    } else {
        for (const UsbConverter &converter : kUsbConverters) {
            if (converter.commonName)
                look(QLatin1String(converter.vendorId), QLatin1String(converter.productId),
                     QLatin1String(converter.commonName));
        }
    }

    // Kept as an optional because the detail mentions a log that may not be read, but not one
    // without a claim.
    const std::optional<QStringList> log = root.kernelMessages();
    QString claimLine;
    for (const QString &line : log.value_or(QStringList())) {
        // "usbfs: interface 0 claimed by ch341 while 'brltty' sets config #1"
        if (line.contains(QLatin1String("brltty")) && line.contains(QLatin1String("claimed")))
            claimLine = line; // the latest
    }

    if (claimingFiles.isEmpty() && claimLine.isEmpty()) {
        findings << Finding::ok(
            rules.isEmpty() ? QStringLiteral("brltty ist nicht eingerichtet: keine udev-Regeln, "
                                             "die USB-Seriell-Adapter übernehmen.")
                            : QStringLiteral("Die udev-Regeln von brltty betreffen %1 nicht.")
                                  .arg(port.usb ? QStringLiteral("diesen Adapter")
                                                : QStringLiteral("die verbreiteten "
                                                                 "USB-Seriell-Adapter")));
        return;
    }

    const QList<const Process *> running = named(processes, QStringLiteral("brltty"));
    QStringList activeUnits;
    // The link's target is an id and not a path, so its text is read with linkTarget(); following
    // it with status() would fail.
    for (const QString &unit :
         {QStringLiteral("brltty.path"), QStringLiteral("brltty-udev.service"),
          QStringLiteral("brltty.service")}) {
        // systemd keeps this link while the unit is active.
        if (!root.linkTarget(QStringLiteral("/run/systemd/units/invocation:") + unit).isEmpty())
            activeUnits << unit;
    }

    Finding finding;
    finding.verdict = running.isEmpty() && activeUnits.isEmpty() && claimLine.isEmpty()
                          ? Verdict::Info
                          : Verdict::Problem;
    if (!claimingFiles.isEmpty()) {
        finding.text = QStringLiteral("Die udev-Regeln von brltty (%1) übernehmen %2 beim "
                                      "Einstecken für eine Braillezeile; die Schnittstelle "
                                      "verschwindet dann nach etwa einer Sekunde.")
                           .arg(claimingFiles.join(QStringLiteral(", ")),
                                port.usb ? QStringLiteral("diesen Adapter")
                                         : QStringLiteral("verbreitete USB-Seriell-Adapter (%1)")
                                               .arg(claimedNames.join(QStringLiteral(", "))));
    } else {
        // Reached only with a kernel message, as the early return took the case without evidence.
        // The message need not be about this port, so the text speaks of some adapter.
        finding.text = QStringLiteral("brltty hat einen USB-Seriell-Adapter übernommen.");
    }
    QStringList detail;
    if (!running.isEmpty())
        detail << QStringLiteral("brltty läuft: ") + processList(running) + '.';
    if (!activeUnits.isEmpty())
        detail << QStringLiteral("Aktiv: ") + activeUnits.join(QStringLiteral(", ")) + '.';
    if (running.isEmpty() && activeUnits.isEmpty())
        detail << QStringLiteral("brltty läuft gerade nicht, startet aber beim Einstecken.");
    if (!claimLine.isEmpty())
        detail << QStringLiteral("Kernelprotokoll: ") + claimLine;
    else if (!log)
        detail << QStringLiteral("Das Kernelprotokoll ist für diesen Benutzer nicht lesbar.");
    finding.detail = detail.join(QLatin1Char('\n'));
    finding.remedy = QStringLiteral("Ohne Braillezeile brltty entfernen; wer eine braucht, "
                                    "schaltet nur die Regeln ab. Danach den Adapter neu "
                                    "einstecken:");
    finding.commands << QStringLiteral("sudo apt-get remove brltty");
    // The second way keeps brltty installed: a link to /dev/null in /etc hides the file of that
    // name in the other folders, and brlttyRules() then skips it too. The steps are joined by &&
    // so that a failing one stops the rest. With only a kernel message as evidence there is no
    // file to link.
    QStringList mask;
    for (const QString &name : claimingFiles)
        mask << QStringLiteral("sudo ln -sf /dev/null /etc/udev/rules.d/") + shellWord(name);
    mask << QStringLiteral("sudo systemctl mask brltty.path")
         << QStringLiteral("sudo udevadm control --reload-rules");
    finding.commands << mask.join(QStringLiteral(" && "));
    findings << finding;
}

// Adds one finding: ok if ModemManager does not run or udev marked the device to be ignored,
// otherwise an info, as a running process does not prove that it probes this port.
void checkModemManager(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                       QList<Finding> &findings)
{
    const QList<const Process *> running = named(processes, QStringLiteral("ModemManager"));
    if (running.isEmpty()) {
        findings << Finding::ok(QStringLiteral("ModemManager läuft nicht."));
        return;
    }
    // What udev decided for the device, as it keeps it for ModemManager.
    const QString numbers = root.firstLine(port.sysfs + QStringLiteral("/dev"));
    const QByteArray properties =
        root.read(QStringLiteral("/run/udev/data/c") + numbers).value_or(QByteArray());
    if (!numbers.isEmpty() && properties.split('\n').contains("E:ID_MM_DEVICE_IGNORE=1")) {
        findings << Finding::ok(QStringLiteral("ModemManager läuft, lässt diesen Adapter aber in "
                                               "Ruhe (ID_MM_DEVICE_IGNORE)."));
        return;
    }
    Finding finding = Finding::info(
        QStringLiteral("ModemManager läuft (%1) und kann %2 nach dem Einstecken mit "
                       "AT-Befehlen abfragen; das stört die ersten Sekunden der Übertragung.")
            .arg(processList(running),
                 port.usb ? QStringLiteral("den Adapter") : QStringLiteral("jeden Adapter")));
    // The ids go into a command the user is asked to run, so they must pass isUsbId(); otherwise
    // the finding has no remedy. They keep their leading zeros here, as idVendor and idProduct in
    // sysfs do.
    if (port.usb && isUsbId(port.usb->vendorId) && isUsbId(port.usb->productId)) {
        const QString rule = QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\", "
                                            "ENV{ID_MM_DEVICE_IGNORE}=\"1\"")
                                 .arg(port.usb->vendorId, port.usb->productId);
        finding.remedy = QStringLiteral("Eine udev-Regel sagt ModemManager, diesen Adapter in "
                                        "Ruhe zu lassen; danach den Adapter neu einstecken:");
        // The rule contains double quotes, hence the single quotes around it. tee runs under sudo
        // because a plain redirection would open the file as the user; -a keeps rules already
        // added for other adapters.
        finding.commands << QStringLiteral("echo '%1' | sudo tee -a "
                                           "/etc/udev/rules.d/99-zarvik-modemmanager.rules && "
                                           "sudo udevadm control --reload-rules")
                                .arg(rule);
    }
    findings << finding;
}

} // namespace zarvik
