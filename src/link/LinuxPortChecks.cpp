// The port itself on Linux: its device file, the rights on it and who holds it.
#include "LinuxChecks.h"

#include "PortResult.h"
#include "RS232.h"

#include <QRegularExpression>

#include <sys/sysmacros.h>

namespace zarvik {

namespace {

using Verdict = Finding::Verdict;

// The part after the last slash: /dev/ttyUSB0 gives ttyUSB0. An empty path, as from a link that is
// not there, stays empty, which the callers use as "nothing found".
QString baseName(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// Cuts off the last part: /sys/devices/x gives /sys/devices. For /sys nothing would remain, so the
// root is returned as "/" and a walk upwards never gets an empty path.
QString parentOf(const QString &path)
{
    const QString parent = path.section(QLatin1Char('/'), 0, -2);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

// "crw-rw----", as ls shows it.
QString modeText(mode_t mode)
{
    QString text = S_ISCHR(mode)   ? QStringLiteral("c")
                   : S_ISBLK(mode) ? QStringLiteral("b")
                   : S_ISDIR(mode) ? QStringLiteral("d")
                                   : QStringLiteral("-");
    const char letters[] = "rwx";
    // Goes from the owner's read bit (8) to the others' execute bit (0), three letters per class.
    // Mode 0640 sets bits 8, 7 and 5, so the text ends in rw-r-----.
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QLatin1Char(letters[(8 - bit) % 3]) : QLatin1Char('-');
    return text;
}

// A major number the kernel lists for a tty driver (pseudo-terminals, UARTs, USB serial).
bool ttyMajor(const SystemRoot &root, unsigned major)
{
    // Each line holds the driver's name, its device node, the major number, the minor range and
    // the type. For "usbserial /dev/ttyUSB 188 0-511 serial" the third field is 188, so major 188
    // is a tty. An unreadable file counts as an empty list and gives false.
    const std::optional<QByteArray> drivers = root.read(QStringLiteral("/proc/tty/drivers"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    for (const QByteArray &line : drivers.value_or(QByteArray()).split('\n')) {
        const QStringList fields = QString::fromLatin1(line).split(spaces, Qt::SkipEmptyParts);
        if (fields.size() >= 3 && fields.at(2) == QString::number(major))
            return true;
    }
    return false;
}

// The driver of the port's device: the first one up from it that is not the kernel's
// generic serial layer.
QString driverName(const SystemRoot &root, const QString &sysfs)
{
    // Without a device link the path does not start with /sys/, the loop never runs and the name
    // stays empty. The same condition stops the walk before it leaves sysfs, and the level limits
    // it to four directories.
    QString dir = root.resolve(sysfs + QStringLiteral("/device"));
    for (int level = 0; level < 4 && dir.startsWith(QLatin1String("/sys/")); ++level) {
        // Both entries are links whose last part is the name wanted: a driver link ending in
        // /drivers/ftdi_sio gives ftdi_sio.
        const QString subsystem = baseName(root.linkTarget(dir + QStringLiteral("/subsystem")));
        const QString driver = baseName(root.linkTarget(dir + QStringLiteral("/driver")));
        if (subsystem != QLatin1String("serial-base") && !driver.isEmpty())
            return driver;
        dir = parentOf(dir);
    }
    return {};
}

// Climbs from the port's device to the first directory with an idVendor file, which is the USB
// device itself; the interface and port directories below it have none. For a ttyUSB port that is
// the third step: port, interface, device. A port that is not on USB gives nullopt.
std::optional<UsbAdapter> usbAdapter(const SystemRoot &root, const QString &sysfs)
{
    QString dir = root.resolve(sysfs + QStringLiteral("/device"));
    for (int level = 0; level < 4 && dir.startsWith(QLatin1String("/sys/")); ++level) {
        const QString vendor = root.firstLine(dir + QStringLiteral("/idVendor"));
        if (!vendor.isEmpty()) {
            // All five values come from the same directory. The manufacturer, product and serial
            // texts are optional in USB and may be empty, which describeUsb() allows for.
            return UsbAdapter{vendor, root.firstLine(dir + QStringLiteral("/idProduct")),
                              root.firstLine(dir + QStringLiteral("/manufacturer")),
                              root.firstLine(dir + QStringLiteral("/product")),
                              root.firstLine(dir + QStringLiteral("/serial"))};
        }
        dir = parentOf(dir);
    }
    return std::nullopt;
}

// Looks for the link under by-id that leads to this device, so resolved must be the final path and
// not itself a link. If several links lead there, the first one listed is taken; without the
// folder or a match the result is empty.
QString stableName(const SystemRoot &root, const QString &resolved)
{
    const QString folder = QStringLiteral("/dev/serial/by-id/");
    for (const QString &name : root.entries(folder).value_or(QStringList())) {
        if (root.resolve(folder + name) == resolved)
            return folder + name;
    }
    return {};
}

// Needs port.usb to be set, as it is dereferenced without a test. Adds one finding about the
// adapter and, if the driver offers a latency timer, a second one about that.
void describeUsb(const SystemRoot &root, const PortFacts &port, QList<Finding> &findings)
{
    const UsbAdapter &usb = *port.usb;
    QStringList words;
    // Empty texts are left out so that no stray commas appear; if nothing is left, the brackets go
    // too. An adapter with just the product "USB Serial" ends in " (USB Serial)".
    for (const QString &word : {usb.manufacturer, usb.product}) {
        if (!word.isEmpty())
            words << word;
    }
    if (!usb.serial.isEmpty())
        words << QStringLiteral("Seriennummer ") + usb.serial;
    Finding adapter{
        Verdict::Info,
        QStringLiteral("USB-Adapter %1:%2").arg(usb.vendorId, usb.productId) +
            (words.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(words.join(", "))),
        {},
        {},
        {}};
    const QString stable = stableName(root, port.resolved);
    // The kernel hands out names such as ttyUSB0 in the order of plugging in, while a by-id link
    // is made from the adapter's own data. The user therefore learns the lasting name, or that
    // there is none.
    adapter.detail = stable.isEmpty()
                         ? QStringLiteral("Kein stabiler Name unter /dev/serial/by-id: der Name "
                                          "%1 kann sich beim nächsten Einstecken ändern.")
                               .arg(port.resolved)
                         : QStringLiteral("Stabiler Name: ") + stable;
    findings << adapter;

    const QString latency = root.firstLine(port.sysfs + QStringLiteral("/device/latency_timer"));
    bool ok = false;
    const int ms = latency.toInt(&ok);
    // The latency_timer file comes from the FTDI driver. For other adapters the text is empty,
    // toInt() fails, and nothing is said about latency.
    if (!ok)
        return;
    if (ms <= 1) {
        findings << Finding{Verdict::Ok,
                            QStringLiteral("Latenz-Timer des FTDI-Adapters: %1 ms.").arg(ms),
                            {},
                            {},
                            {}};
        return;
    }
    // RS232 asks the driver for low latency on every open, which sets it to 1 ms.
    findings << Finding{Verdict::Info,
                        QStringLiteral("Latenz-Timer des FTDI-Adapters: %1 ms; jedes Byte kann "
                                       "sich um so viel verspäten. Dieses Programm stellt beim "
                                       "Öffnen 1 ms ein.")
                            .arg(ms),
                        {},
                        {},
                        {}};
}

} // namespace

// Makes a word fit for the commands shown to the user. A plain word is returned unchanged to stay
// readable; others go in single quotes, where the shell expands nothing. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty word becomes
// ''.
QString shellWord(const QString &word)
{
    // The first character has a shorter list than the rest, so a word that begins with a sign such
    // as - or = is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./][A-Za-z0-9_.,:/@%+=-]*$"));
    if (plain.match(word).hasMatch())
        return word;
    // replace() changes the string in place, hence the copy of the const word.
    return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString processText(const Process &process)
{
    return QStringLiteral("%1 (PID %2)").arg(process.name).arg(process.pid);
}

// Expects the lower-case form with leading zeros that sysfs uses: 04ab passes, 04AB and 4ab do
// not.
bool isUsbId(const QString &id)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{4}$"));
    return hex.match(id).hasMatch();
}

// Gathers the facts the later checks build on and reports the first obstacle it meets. An empty
// resolved tells the caller that the port is missing; a filled one with serial false means that
// something else is there. The USB data is looked up last, for real ports with a sysfs entry.
PortFacts checkPort(const SystemRoot &root, const QString &portName, QList<Finding> &findings)
{
    PortFacts port;
    const QString location = RS232::systemLocation(portName);
    // A location without a leading slash is taken as a name in /dev: ttyUSB0 becomes /dev/ttyUSB0.
    port.device =
        location.startsWith(QLatin1Char('/')) ? location : QStringLiteral("/dev/") + location;
    port.resolved = root.resolve(port.device);
    // The path is added in brackets if it differs from what the user typed, so that both can be
    // recognised in the messages.
    const QString shown =
        portName == port.device ? portName : portName + QStringLiteral(" (") + port.device + ')';
    if (port.resolved.isEmpty()) {
        // A link that still has a target although the path does not resolve points to a device
        // that is gone, which deserves a different message from a name that does not exist.
        const bool danglingLink = !root.linkTarget(port.device).isEmpty();
        findings << Finding{Verdict::Problem,
                            danglingLink
                                ? QStringLiteral("Der Name %1 zeigt auf kein Gerät.").arg(shown)
                                : QStringLiteral("Die Schnittstelle %1 gibt es nicht.").arg(shown),
                            {},
                            QStringLiteral("Den Adapter einstecken; „zarvikctl ports“ zeigt, unter "
                                           "welchem Namen er erscheint."),
                            {}};
        return port;
    }

    const std::optional<struct stat> status = root.status(port.resolved);
    // If the status cannot be read, mode 0 is neither a directory nor a character device, so the
    // tests below are false and do not touch the empty status.
    const mode_t mode = status ? status->st_mode : 0;
    static const QRegularExpression ptyPath(QStringLiteral("^/dev/pts/(\\d+)$"));
    // /dev/pts/3 gives index 3, which checkHolders() looks for among the masters a process has
    // open.
    if (const QRegularExpressionMatch pty = ptyPath.match(port.resolved); pty.hasMatch())
        port.ptyIndex = pty.captured(1).toInt();
    // Recorded only if the directory exists; an empty port.sysfs later means that there is no
    // driver, type or USB data to read.
    const QString sysfs = QStringLiteral("/sys/class/tty/") + baseName(port.resolved);
    if (!root.resolve(sysfs).isEmpty())
        port.sysfs = sysfs;
    // One of three signs is enough: an entry in the tty class, a pseudo-terminal path, or a
    // character device whose major belongs to a tty driver. The S_ISCHR test has to precede the
    // use of status, since it is what guarantees that status holds a value.
    port.serial = !S_ISDIR(mode) && (!port.sysfs.isEmpty() || port.ptyIndex ||
                                     (S_ISCHR(mode) && ttyMajor(root, major(status->st_rdev))));
    // Names the real device when a link was given, such as a by-id name leading to /dev/ttyUSB0;
    // otherwise it adds nothing.
    const QString via =
        port.resolved == port.device ? QString() : QStringLiteral(" → ") + port.resolved;
    if (!port.serial) {
        findings << Finding{Verdict::Problem,
                            QStringLiteral("%1%2 ist keine serielle Schnittstelle, sondern %3.")
                                .arg(shown, via,
                                     S_ISDIR(mode)   ? QStringLiteral("ein Ordner")
                                     : S_ISCHR(mode) ? QStringLiteral("ein anderes Gerät")
                                                     : QStringLiteral("eine Datei")),
                            {},
                            QStringLiteral("Den Namen prüfen; „zarvikctl ports“ zeigt die "
                                           "seriellen Schnittstellen."),
                            {}};
        return port;
    }

    // A pseudo-terminal has no chip, driver or USB adapter behind it, so the remaining questions
    // are skipped.
    if (port.ptyIndex) {
        findings << Finding{Verdict::Ok,
                            QStringLiteral("%1%2 ist vorhanden: ein Pseudoterminal, z. B. eines "
                                           "Simulators.")
                                .arg(shown, via),
                            {},
                            {},
                            {}};
        return port;
    }
    // A UART the kernel found no chip for: the file is there, the line is not.
    if (root.firstLine(port.sysfs + QStringLiteral("/type")) == QLatin1String("0")) {
        // Taken back so that checkSystem() stops here: rights and holders do not matter for a port
        // without hardware.
        port.serial = false;
        findings << Finding{Verdict::Problem,
                            QStringLiteral("Hinter %1%2 steckt keine Hardware: das System hat "
                                           "dort keinen Baustein gefunden.")
                                .arg(shown, via),
                            {},
                            QStringLiteral("Eine andere Schnittstelle wählen; „zarvikctl ports“ "
                                           "zeigt sie."),
                            {}};
        return port;
    }
    // The driver is an extra: if it cannot be found, the sentence simply ends without the bracket.
    const QString driver = port.sysfs.isEmpty() ? QString() : driverName(root, port.sysfs);
    findings << Finding{
        Verdict::Ok,
        QStringLiteral("%1%2 ist vorhanden und eine serielle Schnittstelle%3.")
            .arg(shown, via,
                 driver.isEmpty() ? QString() : QStringLiteral(" (Treiber %1)").arg(driver)),
        {},
        {},
        {}};
    if (!port.sysfs.isEmpty())
        port.usb = usbAdapter(root, port.sysfs);
    if (port.usb)
        describeUsb(root, port, findings);
    return port;
}

// Explains in one finding whether the user may open the port. The branches run from root through
// owner and group to others; once all of these fail, the group's bits decide between two kinds of
// advice: join the group or log in again, or change the device file.
void checkAccess(const SystemRoot &root, const PortFacts &port, QList<Finding> &findings)
{
    const std::optional<Account> account = currentAccount(root);
    const std::optional<struct stat> status = root.status(port.resolved);
    // Without the account or the file's status no branch could be decided, and both are
    // dereferenced below.
    if (!account || !status) {
        findings << Finding{Verdict::Info,
                            QStringLiteral("Die Rechte auf die Schnittstelle sind nicht lesbar."),
                            {},
                            {},
                            {}};
        return;
    }
    const QList<GroupEntry> groups = groupEntries(root);
    // Returns a pointer into groups, or null for a gid without an entry, so it is valid as long as
    // that list is.
    const auto groupOf = [&](gid_t gid) -> const GroupEntry * {
        for (const GroupEntry &entry : groups) {
            if (entry.gid == gid)
                return &entry;
        }
        return nullptr;
    };
    const GroupEntry *fileGroup = groupOf(status->st_gid);
    // Here and for both users the number replaces a name that cannot be found, so the message is
    // complete either way.
    const QString groupName = fileGroup ? fileGroup->name : QString::number(status->st_gid);
    const std::optional<UserEntry> owner = userEntry(root, status->st_uid);
    const std::optional<UserEntry> user = userEntry(root, account->uid);
    const QString userName = user ? user->name : QString::number(account->uid);
    // For a typical port this reads " (crw-rw---- root dialout)". The full stop is left to the
    // branches that append it.
    const QString rights =
        QStringLiteral(" (%1 %2 %3)")
            .arg(modeText(status->st_mode), owner ? owner->name : QString::number(status->st_uid),
                 groupName);
    // The port is used in both directions, so a class has to have its read and its write bit: 0620
    // gives the group writing alone and fails.
    const auto allows = [&](mode_t read, mode_t write) {
        return (status->st_mode & read) && (status->st_mode & write);
    };

    if (account->uid == 0) {
        findings << Finding{Verdict::Ok,
                            QStringLiteral("Als root darf dieses Programm die Schnittstelle "
                                           "öffnen") +
                                rights + '.',
                            {},
                            {},
                            {}};
    } else if (status->st_uid == account->uid && allows(S_IRUSR, S_IWUSR)) {
        findings << Finding{Verdict::Ok,
                            QStringLiteral("Die Gerätedatei gehört Benutzer %1").arg(userName) +
                                rights + '.',
                            {},
                            {},
                            {}};
    } else if (allows(S_IRGRP, S_IWGRP) && account->groups.contains(status->st_gid)) {
        // account->groups stands for the groups in force for this program, as opposed to the
        // entries in the group list that are consulted further down.
        findings << Finding{Verdict::Ok,
                            QStringLiteral("Benutzer %1 ist in der Gruppe %2, die die "
                                           "Schnittstelle öffnen darf")
                                    .arg(userName, groupName) +
                                rights + '.',
                            {},
                            {},
                            {}};
    } else if (allows(S_IROTH, S_IWOTH)) {
        findings << Finding{Verdict::Ok,
                            QStringLiteral("Jeder Benutzer darf die Schnittstelle öffnen") +
                                rights + '.',
                            {},
                            {},
                            {}};
    } else if (allows(S_IRGRP, S_IWGRP)) {
        // The group would be allowed to open the port, but this session does not have it.
        // Membership can be recorded in two places: the group's member list or the user's own
        // primary gid, which is usually not repeated in that list. If either names the group, a
        // new login is enough.
        const bool listed = (fileGroup && user && fileGroup->members.contains(user->name)) ||
                            (user && user->gid == status->st_gid);
        if (listed) {
            findings << Finding{Verdict::Problem,
                                QStringLiteral("Benutzer %1 steht in /etc/group in der Gruppe %2, "
                                               "die die Schnittstelle öffnen darf, doch diese "
                                               "Anmeldung ist älter als der Eintrag")
                                        .arg(userName, groupName) +
                                    rights + '.',
                                {},
                                QStringLiteral("Abmelden und wieder anmelden (oder den Rechner "
                                               "neu starten): erst dann gilt die Gruppe."),
                                {}};
        } else {
            // The command has to contain -a, because -G alone would drop the user's other
            // supplementary groups. "$USER" is used if the uid has no name, and stays in double
            // quotes so that the shell fills it in.
            findings << Finding{
                Verdict::Problem,
                QStringLiteral("Benutzer %1 ist nicht in der Gruppe %2, die die "
                               "Schnittstelle öffnen darf")
                        .arg(userName, groupName) +
                    rights + '.',
                {},
                QStringLiteral("Den Benutzer in die Gruppe aufnehmen, dann ab- "
                               "und wieder anmelden:"),
                {QStringLiteral("sudo usermod -aG %1 %2")
                     .arg(shellWord(groupName),
                          user ? shellWord(userName) : QStringLiteral("\"$USER\""))}};
        }
    } else {
        // Reached if the group lacks reading or writing, as with mode 0600; membership would
        // change nothing, so no usermod command is offered.
        findings << Finding{
            Verdict::Problem,
            QStringLiteral("Benutzer %1 darf die Schnittstelle nicht öffnen").arg(userName) +
                rights + '.',
            {},
            QStringLiteral("Die Gerätedatei braucht eine Gruppe mit Lese- und "
                           "Schreibrecht (z. B. dialout, Modus 0660), in die "
                           "der Benutzer dann aufgenommen wird."),
            {}};
    }
}

// Combines two sources: what the processes have open and what the lock file claims. Open devices
// are reported first, and the lock file gets a finding of its own only if it adds something to
// that.
void checkHolders(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                  QList<Finding> &findings)
{
    // A pseudo-terminal's far end (a simulator) holds its controlling side, often the
    // terminal too: that is the device, not a rival.
    QList<const Process *> holders;
    QList<const Process *> farEnds;
    // By reference, because the lists store the address of each entry; a copy would be gone after
    // its round.
    for (const Process &process : processes.processes) {
        // This program may have the port open itself and must not be reported as its own rival.
        if (process.pid == processes.self)
            continue;
        // The master side is tested first, so a simulator with both ends open lands in farEnds and
        // not in holders.
        if (port.ptyIndex && process.ptyMasters.contains(*port.ptyIndex))
            farEnds << &process;
        else if (process.devices.contains(port.resolved))
            holders << &process;
    }

    // The lock file of the UUCP convention that Qt and most serial programs honour.
    const QString lockName =
        QStringLiteral("LCK..") + port.resolved.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    // The lock name leaves out "/dev/" (five characters) and turns other slashes into underscores,
    // so /dev/pts/3 is looked up as LCK..pts_3.
    QString lockPath;
    std::optional<int> lockPid;
    for (const QString &folder : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")}) {
        const QString path = folder + QLatin1Char('/') + lockName;
        if (root.status(path)) {
            lockPath = path;
            // Blanks and line breaks collapse to single spaces, so the pid is the first word
            // whether it is padded or followed by more lines: "      4242\n" gives 4242. Other
            // content leaves lockPid empty while lockPath is set.
            const QString text = QString::fromLatin1(root.read(path).value_or(QByteArray()));
            bool ok = false;
            const int pid = text.simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
            if (ok && pid > 0)
                lockPid = pid;
            // The search ends at the first file found, even if it has no readable pid. On many
            // systems both folders are the same place, so going on would just find the file again.
            break;
        }
    }

    for (const Process *holder : holders) {
        // An empty lockPid equals no pid, so the lock file is mentioned just for the holder it
        // names.
        findings << Finding{
            Verdict::Problem,
            processText(*holder) + QStringLiteral(" hat die Schnittstelle geöffnet."),
            lockPid == holder->pid ? QStringLiteral("Sperrdatei ") + lockPath : QString(),
            QStringLiteral("Das Programm beenden, dann erneut prüfen:"),
            {QStringLiteral("kill %1").arg(holder->pid)}};
    }
    if (holders.isEmpty()) {
        // Without root rights the open files of other users' processes cannot be seen, so the
        // result is limited by their number if there are any.
        const int hidden = processes.hidden();
        findings << Finding{Verdict::Ok,
                            QStringLiteral("Kein anderes Programm hat die Schnittstelle geöffnet") +
                                (hidden > 0 ? QStringLiteral(" (soweit sichtbar: %1 Programme "
                                                             "anderer Benutzer sind nicht "
                                                             "einsehbar).")
                                                  .arg(hidden)
                                            : QStringLiteral(".")),
                            {},
                            {},
                            {}};
    }
    // Shown for information alone: a far end does not count as a holder, so the all-clear above
    // can stand next to it.
    for (const Process *farEnd : farEnds) {
        findings << Finding{Verdict::Info,
                            QStringLiteral("Gegenseite des Pseudoterminals: ") +
                                processText(*farEnd) + '.',
                            {},
                            {},
                            {}};
    }

    if (lockPath.isEmpty())
        return;
    if (!lockPid) {
        findings << Finding{
            Verdict::Info,
            QStringLiteral("Sperrdatei %1 ohne lesbare Prozessnummer.").arg(lockPath),
            {},
            {},
            {}};
        return;
    }
    // The lock is this program's own and needs no mention.
    if (*lockPid == processes.self)
        return;
    const Process *owner = processes.find(*lockPid);
    if (!owner) {
        // The pid is missing from the process table, so its program is taken to have ended without
        // removing the file.
        findings << Finding{Verdict::Problem,
                            QStringLiteral("Veraltete Sperrdatei %1: Prozess %2 läuft nicht mehr.")
                                .arg(lockPath)
                                .arg(*lockPid),
                            {},
                            QStringLiteral("Die Sperrdatei löschen:"),
                            {QStringLiteral("sudo rm ") + shellWord(lockPath)}};
        return;
    }
    // Both sides are addresses of table entries, so this works if find() returns a pointer into
    // the list walked above.
    if (std::find(holders.cbegin(), holders.cend(), owner) != holders.cend())
        return; // named above with its lock file
    // The owner runs and claims the port, although it was not found among the holders; stopping it
    // is the advice here, not deleting its file.
    findings << Finding{Verdict::Problem,
                        QStringLiteral("Sperrdatei %1: %2 hat die Schnittstelle gesperrt.")
                            .arg(lockPath, processText(*owner)),
                        {},
                        QStringLiteral("Das Programm beenden, dann erneut prüfen:"),
                        {QStringLiteral("kill %1").arg(owner->pid)}};
}

// Runs the checks in the order in which their findings are shown. Each later check builds on the
// PortFacts from checkPort(), and a name or device that cannot be a port ends the run early.
QList<Finding> checkSystem(const QString &portName, const QString &rootPath)
{
    QList<Finding> findings;
    // Tested before the name becomes part of a path or a message.
    if (!isValidPortName(portName)) {
        findings << Finding{Verdict::Problem,
                            QStringLiteral("Der Name enthält Steuerzeichen und kann keine "
                                           "Schnittstelle bezeichnen."),
                            {},
                            QStringLiteral("Eine Schnittstelle aus „zarvikctl ports“ wählen."),
                            {}};
        return findings;
    }
    const SystemRoot root(rootPath);
    const PortFacts port = checkPort(root, portName, findings);
    const bool missing = port.resolved.isEmpty();
    // Something that exists but is no serial port needs no further checks. A missing port goes on,
    // because the reason may be found among the processes.
    if (!missing && !port.serial)
        return findings;
    // Read once and shared, so that the checks below judge the same set of processes.
    const ProcessTable processes = processTable(root);
    // Rights and holders need an existing device file, as both look at port.resolved.
    if (!missing) {
        checkAccess(root, port, findings);
        checkHolders(root, port, processes, findings);
    }
    // A vanished port may be an adapter that brltty took.
    if (missing || port.usb)
        checkBrltty(root, port, processes, findings);
    if (port.usb)
        checkModemManager(root, port, processes, findings);
    return findings;
}

} // namespace zarvik
