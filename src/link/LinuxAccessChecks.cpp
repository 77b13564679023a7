// Whether this user may open the port on Linux, and who else holds it.
#include "LinuxChecks.h"

#include <algorithm>

namespace zarvik {

namespace {

// "crw-rw----", as ls shows it.
QString modeText(mode_t mode)
{
    QString text = S_ISCHR(mode)   ? QStringLiteral("c")
                   : S_ISBLK(mode) ? QStringLiteral("b")
                   : S_ISDIR(mode) ? QStringLiteral("d")
                                   : QStringLiteral("-");
    const char letters[] = "rwx";
    // Bit 8 is the owner's read bit and bit 0 the others' execute bit; (8 - bit) % 3 picks r, w or
    // x for each. A character device with mode 0660 has bits 8, 7, 5 and 4 set, which gives
    // crw-rw----.
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QLatin1Char(letters[(8 - bit) % 3]) : QLatin1Char('-');
    return text;
}

// The pid in a lock file: "      4242\n" (UUCP) or "4242\nprogram\nhost\n" (Qt).
std::optional<int> lockOwner(const QByteArray &text)
{
    // simplified() turns each run of blanks and newlines into one space, so the first word is the
    // pid in both layouts: "4242\nprogram\nhost\n" becomes "4242 program host" and yields 4242. An
    // empty file, a word that is no number, 0 or a negative number gives nullopt.
    bool ok = false;
    const int pid =
        QString::fromLatin1(text).simplified().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    return ok && pid > 0 ? std::optional<int>(pid) : std::nullopt;
}

} // namespace

// Adds exactly one finding: root, owner, group and others are tested in this order and the first
// branch that fits decides. The last three branches tell apart a group without the rights, a
// membership this session does not have yet and no membership at all, because each needs different
// advice.
void checkAccess(const SystemRoot &root, const PortFacts &port, QList<Finding> &findings)
{
    const std::optional<Account> account = currentAccount(root);
    const std::optional<struct stat> status = root.status(port.resolved);
    // Both values are dereferenced from here on, so if either is missing the check ends with an
    // info finding.
    if (!account || !status) {
        findings << Finding::info(
            QStringLiteral("Die Rechte auf die Schnittstelle sind nicht lesbar."));
        return;
    }
    const QList<GroupEntry> groups = groupEntries(root);
    const auto groupIt = std::find_if(groups.cbegin(), groups.cend(),
                                      [&](const GroupEntry &e) { return e.gid == status->st_gid; });
    // Points into groups and is null when no entry has this gid; the bare number then takes the
    // place of the name.
    const GroupEntry *fileGroup = groupIt == groups.cend() ? nullptr : &*groupIt;
    const QString groupName = fileGroup ? fileGroup->name : QString::number(status->st_gid);
    const std::optional<UserEntry> owner = userEntry(root, status->st_uid);
    const std::optional<UserEntry> user = userEntry(root, account->uid);
    const QString userName = user ? user->name : QString::number(account->uid);
    const QString rights =
        QStringLiteral(" (%1 %2 %3).")
            .arg(modeText(status->st_mode), owner ? owner->name : QString::number(status->st_uid),
                 groupName);
    // Reading alone is not enough: with mode 0640 the group has its read bit but no write bit, so
    // allows(S_IRGRP, S_IWGRP) is false.
    const auto allows = [&](mode_t read, mode_t write) {
        return (status->st_mode & read) && (status->st_mode & write);
    };

    if (account->uid == 0) {
        findings << Finding::ok(
            QStringLiteral("Als root darf dieses Programm die Schnittstelle öffnen") + rights);
    } else if (status->st_uid == account->uid && allows(S_IRUSR, S_IWUSR)) {
        findings << Finding::ok(QStringLiteral("Die Gerätedatei gehört Benutzer %1").arg(userName) +
                                rights);
    } else if (allows(S_IRGRP, S_IWGRP) && account->groups.contains(status->st_gid)) {
        // The match is by gid, so it also works for a group that has no entry and is shown as a
        // number.
        findings << Finding::ok(
            QStringLiteral("Benutzer %1 ist in der Gruppe %2, die die Schnittstelle öffnen darf")
                .arg(userName, groupName) +
            rights);
    } else if (allows(S_IROTH, S_IWOTH)) {
        findings << Finding::ok(QStringLiteral("Jeder Benutzer darf die Schnittstelle öffnen") +
                                rights);
    } else if (!allows(S_IRGRP, S_IWGRP)) {
        // With a mode such as 0600, joining the file's group would not help, so the advice
        // concerns the device file itself.
        findings << Finding::problem(
            QStringLiteral("Benutzer %1 darf die Schnittstelle nicht öffnen").arg(userName) +
                rights,
            QStringLiteral("Die Gerätedatei braucht eine Gruppe mit Lese- und Schreibrecht (z. B. "
                           "dialout, Modus 0660), in die der Benutzer dann aufgenommen wird."));
    } else if ((fileGroup && user && fileGroup->members.contains(user->name)) ||
               (user && user->gid == status->st_gid)) {
        // The groups of a process are fixed at login: a new entry takes effect with the next.
        findings << Finding::problem(
            QStringLiteral("Benutzer %1 steht in /etc/group in der Gruppe %2, die die "
                           "Schnittstelle öffnen darf, doch diese Anmeldung ist älter als der "
                           "Eintrag")
                    .arg(userName, groupName) +
                rights,
            QStringLiteral("Abmelden und wieder anmelden (oder den Rechner neu starten): erst dann "
                           "gilt die Gruppe."));
    } else {
        // -a makes usermod add the group; -G alone would replace the user's supplementary groups.
        // Without a user entry there is no name to insert, so "$USER" is left for the shell to
        // expand and must not pass through shellWord(), whose single quotes would prevent that.
        findings << Finding::problem(
            QStringLiteral("Benutzer %1 ist nicht in der Gruppe %2, die die Schnittstelle öffnen "
                           "darf")
                    .arg(userName, groupName) +
                rights,
            QStringLiteral("Den Benutzer in die Gruppe aufnehmen, dann ab- und wieder anmelden:"),
            {QStringLiteral("sudo usermod -aG %1 %2")
                 .arg(shellWord(groupName),
                      user ? shellWord(userName) : QStringLiteral("\"$USER\""))});
    }
}

// Sorts the other processes into holders and far ends, reports them, and then judges the lock
// file. The holders come first so that a lock file belonging to one of them is mentioned there and
// not reported a second time.
void checkHolders(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                  QList<Finding> &findings)
{
    // A pseudo-terminal's far end (a simulator) holds its controlling side, often the
    // terminal too: that is the device, not a rival.
    QList<const Process *> holders;
    QList<const Process *> farEnds;
    // The two lists keep addresses of table entries, so the loop has to run by reference.
    for (const Process &process : processes.processes) {
        if (process.pid == processes.self)
            continue;
        if (port.ptyIndex && process.ptyMasters.contains(*port.ptyIndex))
            farEnds << &process;
        else if (process.devices.contains(port.resolved))
            holders << &process;
    }

    // The lock file of the UUCP convention, which Qt and most serial programs honour.
    const QString lockName =
        QStringLiteral("LCK..") + port.resolved.mid(5).replace(QLatin1Char('/'), QLatin1Char('_'));
    QString lockPath;
    // The name drops the five characters of "/dev/" and replaces further slashes: /dev/ttyUSB0
    // gives LCK..ttyUSB0 and /dev/pts/3 gives LCK..pts_3. The first folder that has the file wins.
    for (const QString &folder : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")}) {
        if (root.status(folder + QLatin1Char('/') + lockName)) {
            lockPath = folder + QLatin1Char('/') + lockName;
            break;
        }
    }
    // Empty both without a lock file and with one that names no pid; lockPath tells the two cases
    // apart further down.
    const std::optional<int> lockPid =
        lockPath.isEmpty() ? std::nullopt : lockOwner(root.read(lockPath).value_or(QByteArray()));

    for (const Process *holder : holders) {
        findings << Finding::problem(
            processText(*holder) + QStringLiteral(" hat die Schnittstelle geöffnet."),
            QStringLiteral("Das Programm beenden, dann erneut prüfen:"),
            {QStringLiteral("kill %1").arg(holder->pid)},
            lockPid == holder->pid ? QStringLiteral("Sperrdatei ") + lockPath : QString());
    }
    if (holders.isEmpty()) {
        // Processes that could not be inspected may still have the port open, so their number
        // qualifies the good news.
        const int hidden = processes.hidden();
        findings << Finding::ok(
            QStringLiteral("Kein anderes Programm hat die Schnittstelle geöffnet") +
            (hidden > 0 ? QStringLiteral(" (soweit sichtbar: %1 Programme anderer Benutzer sind "
                                         "nicht einsehbar).")
                              .arg(hidden)
                        : QStringLiteral(".")));
    }
    for (const Process *farEnd : farEnds) {
        findings << Finding::info(QStringLiteral("Gegenseite des Pseudoterminals: ") +
                                  processText(*farEnd) + '.');
    }

    // A lock file that carries this program's own pid is no obstacle.
    if (lockPath.isEmpty() || lockPid == processes.self)
        return;
    if (!lockPid) {
        findings << Finding::info(
            QStringLiteral("Sperrdatei %1 ohne lesbare Prozessnummer.").arg(lockPath));
        return;
    }
    const Process *owner = processes.find(*lockPid);
    if (!owner) {
        // A pid without an entry in the process table counts as ended, which makes the file a
        // leftover to delete.
        findings << Finding::problem(
            QStringLiteral("Veraltete Sperrdatei %1: Prozess %2 läuft nicht mehr.")
                .arg(lockPath)
                .arg(*lockPid),
            QStringLiteral("Die Sperrdatei löschen:"),
            {QStringLiteral("sudo rm ") + shellWord(lockPath)});
        return;
    }
    // Compares addresses, so find() has to return an entry of the same table that the loop above
    // went through.
    if (holders.contains(owner))
        return; // named above with its lock file
    // Reached when the lock's owner is running but is not among the holders; a far end that wrote
    // the lock file also ends up here.
    findings << Finding::problem(QStringLiteral("Sperrdatei %1: %2 hat die Schnittstelle gesperrt.")
                                     .arg(lockPath, processText(*owner)),
                                 QStringLiteral("Das Programm beenden, dann erneut prüfen:"),
                                 {QStringLiteral("kill %1").arg(owner->pid)});
}

} // namespace zarvik
