// Whether this user may open the port on Linux, and who else holds it.
#include "LinuxChecks.h"

#include "PortClaim.h"

#include <algorithm>

namespace zarvik {

namespace {

// "crw-rw----", as ls shows it.
QString modeText(mode_t mode)
{
    // Whatever is not a character device, block device or folder gets "-", so a pipe or a socket
    // looks like a plain file here.
    QString text = S_ISCHR(mode)   ? QStringLiteral("c")
                   : S_ISBLK(mode) ? QStringLiteral("b")
                   : S_ISDIR(mode) ? QStringLiteral("d")
                                   : QStringLiteral("-");
    const char letters[] = "rwx";
    // Bit 8 is the owner's read right and bit 0 the execute right of others, so (8 - bit) % 3 runs
    // through r, w, x three times: mode 0660 gives "rw-rw----". Set-id and sticky bits are not
    // shown.
    for (int bit = 8; bit >= 0; --bit)
        text += (mode & (1u << bit)) ? QLatin1Char(letters[(8 - bit) % 3]) : QLatin1Char('-');
    return text;
}

} // namespace

// Tries root, owner, group and others in that order, and the first that grants both reading and
// writing ends it with an ok. Past those returns the user cannot get in, and what is left is to
// choose the remedy: a udev rule when the file's group itself lacks the rights, a new login when
// the user is already listed in it, else usermod.
Finding accessFinding(const SystemRoot &root, const PortFacts &port)
{
    const std::optional<Account> account = currentAccount(root);
    const std::optional<struct stat> status = root.status(port.resolved);
    // Both optionals are dereferenced from here on. Unknown rights are reported as information,
    // not as a problem, since they do not show that opening would fail.
    if (!account || !status)
        return Finding::info(QStringLiteral("Die Rechte auf die Schnittstelle sind nicht lesbar."));
    const QList<GroupEntry> groups = groupEntries(root);
    // The pointer leads into groups, so it is valid only as long as that list lives unchanged;
    // nullptr means that no entry matched.
    const auto groupOf = [&groups](auto matches) -> const GroupEntry * {
        const auto it = std::find_if(groups.cbegin(), groups.cend(), matches);
        return it == groups.cend() ? nullptr : &*it;
    };
    const GroupEntry *fileGroup =
        groupOf([&](const GroupEntry &e) { return e.gid == status->st_gid; });
    // A group id without an entry is shown as its number. fileGroup stays null then, which
    // listedIn takes as "not listed".
    const QString groupName = fileGroup ? fileGroup->name : QString::number(status->st_gid);
    const std::optional<UserEntry> owner = userEntry(root, status->st_uid);
    const std::optional<UserEntry> user = userEntry(root, account->uid);
    const QString userName = user ? user->name : QString::number(account->uid);
    const QString rights =
        QStringLiteral(" (%1 %2 %3).")
            .arg(modeText(status->st_mode), owner ? owner->name : QString::number(status->st_uid),
                 groupName);
    // Reading and writing must both be granted within one class of users: mode 0640 fails for the
    // group even though it may read.
    const auto allows = [&](mode_t read, mode_t write) {
        return (status->st_mode & read) && (status->st_mode & write);
    };
    // In the group for the next login: listed in /etc/group, or the user's own group in
    // /etc/passwd. The groups of a process are fixed at login.
    const auto listedIn = [&](const GroupEntry *group) {
        // True also guarantees that group and user are both set; the branch for an outdated login
        // dereferences them without a test of its own.
        return group && user && (group->members.contains(user->name) || user->gid == group->gid);
    };
    const auto addToGroup = [&](const QString &group) {
        // Without an entry in /etc/passwd userName is only a number, so the command leaves the
        // name to the shell that runs it. "$USER" must not pass through shellWord, whose quoting
        // would keep the shell from expanding it.
        return QStringLiteral("sudo usermod -aG ") + shellWord(group) + QLatin1Char(' ') +
               (user ? shellWord(userName) : QStringLiteral("\"$USER\""));
    };
    const QString relogin =
        QStringLiteral("Abmelden und wieder anmelden (oder den Rechner neu starten): erst dann "
                       "gilt die Gruppe.");

    // Root comes first because the mode bits do not keep root out: a file with mode 0600 of
    // another owner would otherwise end as a problem below.
    if (account->uid == 0)
        return Finding::ok(
            QStringLiteral("Als root darf dieses Programm die Schnittstelle öffnen") + rights);
    if (status->st_uid == account->uid && allows(S_IRUSR, S_IWUSR))
        return Finding::ok(QStringLiteral("Die Gerätedatei gehört Benutzer %1").arg(userName) +
                           rights);
    // account->groups stands for the groups in force now, not for what /etc/group says. A user
    // added a minute ago fails here and is caught by listedIn further down.
    if (allows(S_IRGRP, S_IWGRP) && account->groups.contains(status->st_gid))
        return Finding::ok(
            QStringLiteral("Benutzer %1 ist in der Gruppe %2, die die Schnittstelle öffnen darf")
                .arg(userName, groupName) +
            rights);
    if (allows(S_IROTH, S_IWOTH))
        return Finding::ok(QStringLiteral("Jeder Benutzer darf die Schnittstelle öffnen") + rights);
    // Joining the file's group would not help when that group has no read and write right, as with
    // "crw------- root root". The rights of the device file have to change first, hence the udev
    // rule.
    if (!allows(S_IRGRP, S_IWGRP)) {
        const QString denied =
            QStringLiteral("Benutzer %1 darf die Schnittstelle nicht öffnen").arg(userName) +
            rights;
        // A pseudo-terminal belongs to the program that made it; udev has no say there.
        if (port.ptyIndex)
            return Finding::problem(denied, QStringLiteral("Das Programm hinter dem "
                                                           "Pseudoterminal unter diesem Benutzer "
                                                           "starten."));
        // The group that serial ports have by custom: dialout (Debian, Fedora), uucp (Arch).
        const GroupEntry *serialGroup =
            groupOf([](const GroupEntry &e) { return e.name == QLatin1String("dialout"); });
        if (!serialGroup)
            serialGroup =
                groupOf([](const GroupEntry &e) { return e.name == QLatin1String("uucp"); });
        const QString group = serialGroup ? serialGroup->name : QStringLiteral("dialout");
        // The ids were read from sysfs and go into a udev rule inside a shell command, so they are
        // used only when they are four hex digits each. Such a rule follows the adapter whatever
        // ttyUSB number it gets; the other form is tied to the file name, e.g. KERNEL=="ttyS0" for
        // /dev/ttyS0.
        const bool byIds = port.usb && isUsbId(port.usb->vendorId) && isUsbId(port.usb->productId);
        const QString match =
            byIds
                ? QStringLiteral("SUBSYSTEM==\"tty\", ATTRS{idVendor}==\"%1\", "
                                 "ATTRS{idProduct}==\"%2\"")
                      .arg(port.usb->vendorId, port.usb->productId)
                : QStringLiteral("KERNEL==\"%1\"").arg(port.resolved.section(QLatin1Char('/'), -1));
        // The order matters: udev must reload its rules before the trigger, which applies them to
        // devices already plugged in, and && stops at the first failure. tee runs under sudo
        // because a plain redirection would be opened with the user's own rights. The single
        // quotes keep the double quotes that the rule needs.
        QStringList commands{
            QStringLiteral("echo '%1, GROUP=\"%2\", MODE=\"0660\"' | sudo tee -a "
                           "/etc/udev/rules.d/99-zarvik-serial.rules && sudo udevadm control "
                           "--reload-rules && sudo udevadm trigger --subsystem-match=tty")
                .arg(match, group)};
        QString remedy = QStringLiteral("Eine udev-Regel gibt die Gerätedatei der Gruppe %1 mit "
                                        "Lese- und Schreibrecht (Modus 0660)")
                             .arg(group);
        // The rule alone is enough when the group is already in force. When the user is merely
        // listed in it, a new login has to follow, and otherwise the usermod command is added as
        // well. Each text ends in a colon because the commands are shown after it.
        if (serialGroup && account->groups.contains(serialGroup->gid)) {
            remedy += QLatin1Char(':');
        } else if (listedIn(serialGroup)) {
            remedy += QStringLiteral("; danach ab- und wieder anmelden, erst dann gilt die "
                                     "Gruppe:");
        } else {
            remedy += QStringLiteral("; dazu den Benutzer in die Gruppe aufnehmen, dann ab- und "
                                     "wieder anmelden:");
            commands << addToGroup(group);
        }
        return Finding::problem(denied, remedy, commands);
    }
    // The group may open the port and the user belongs to it on paper, but the running session
    // does not have it yet, as right after usermod. Another usermod would change nothing, so the
    // remedy names only the new login and carries no command.
    if (listedIn(fileGroup)) {
        const QString entry = fileGroup->members.contains(user->name)
                                  ? QStringLiteral("Benutzer %1 steht in /etc/group in der Gruppe "
                                                   "%2, die die Schnittstelle öffnen darf")
                                  : QStringLiteral("Benutzer %1 hat in /etc/passwd die Gruppe %2, "
                                                   "die die Schnittstelle öffnen darf, als "
                                                   "Hauptgruppe");
        // Both names go in with one arg() call, which replaces %1 and %2 in a single pass; a "%2"
        // inside a user name would stay as it is.
        return Finding::problem(
            entry.arg(userName, groupName) +
                QStringLiteral(", doch diese Anmeldung ist älter als der Eintrag") + rights,
            relogin);
    }
    // Here the group has the rights and only the membership is missing, so the group to join is
    // that of the file, whatever its name, and no udev rule is needed.
    return Finding::problem(
        QStringLiteral("Benutzer %1 ist nicht in der Gruppe %2, die die Schnittstelle öffnen darf")
                .arg(userName, groupName) +
            rights,
        QStringLiteral("Den Benutzer in die Gruppe aufnehmen, dann ab- und wieder anmelden:"),
        {addToGroup(groupName)});
}

void checkAccess(const SystemRoot &root, const PortFacts &port, QList<Finding> &findings)
{
    findings << accessFinding(root, port);
}

// Turns one claim from claimPort into findings: lock files first, then the programs with the port
// open, then the owner of the lock file if it was not among them. Only when neither a holder nor a
// lock owner turned up does it say that the port looks free.
void checkHolders(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                  QList<Finding> &findings)
{
    // This call is more than a query, since stale lock files are removed on the way; claim.removed
    // tells which, so that the user learns of it.
    const PortClaim claim = claimPort(root, port.resolved, port.device, processes);
    for (const StaleLock &lock : claim.removed)
        findings << Finding::info(removedText(lock));
    // Takes the finding by value to set the flag on its own copy. What is added to findings
    // directly, such as removed locks and far ends, does not stop the probe.
    const auto blocking = [&findings](Finding finding) {
        finding.stopsProbe = true;
        findings << finding;
    };
    const QString quit = QStringLiteral("Das Programm beenden, dann erneut prüfen:");
    // An unreadable lock file may belong to a program that still runs, so its commands show the
    // content before the deletion. For the others the deletion alone is offered.
    for (const StaleLock &lock : claim.kept) {
        const QString remove = QStringLiteral("sudo rm ") + shellWord(lock.path);
        blocking(
            lock.unreadable
                ? Finding::problem(keptText(lock),
                                   QStringLiteral("Ihr Inhalt nennt den Prozess, der sie "
                                                  "hält; läuft er nicht mehr, die "
                                                  "Sperrdatei löschen:"),
                                   {QStringLiteral("sudo cat ") + shellWord(lock.path), remove})
                : Finding::problem(keptText(lock),
                                   QStringLiteral("Die Sperrdatei löschen, dann erneut "
                                                  "prüfen:"),
                                   {remove}));
    }
    // Something that is no lock file may be of use to somebody, so the command only lists it and
    // none deletes it.
    for (const NotALock &entry : claim.notLocks) {
        blocking(
            Finding::problem(QStringLiteral("Unter %1 liegt keine Sperrdatei, sondern %2.")
                                 .arg(entry.path, entry.what),
                             QStringLiteral("Nachsehen, wer es angelegt hat, und es entfernen:"),
                             {QStringLiteral("ls -ld ") + shellWord(entry.path)}));
    }
    const QString lockDetail = QStringLiteral("Sperrdatei ") + claim.lockPath;
    // A lock file that names another program than the one its number runs now: the process
    // is not to be ended for it (holding the port open is another matter).
    const bool misnamed = !claim.lockProgram.isEmpty();
    // Means that the lock's process needs no finding of its own any more. It starts as true for a
    // misnamed lock, which keeps the last "kill" below from naming a process that merely got the
    // old number.
    bool lockerNamed = misnamed;
    for (const Claimant &holder : claim.holders) {
        // A process that has the port open and also owns the lock file gets one finding with the
        // lock as its detail, not two. If PID 4242 owns the lock but is not among the holders, it
        // is reported after the loop instead.
        const bool locked = !misnamed && claim.locker && claim.locker->pid == holder.pid;
        lockerNamed = lockerNamed || locked;
        blocking(Finding::problem(heldText(holder) + QLatin1Char('.'), quit,
                                  {QStringLiteral("kill %1").arg(holder.pid)},
                                  locked ? lockDetail : QString()));
    }
    // The search uses the last part of the program's path, "minicom" for "/usr/bin/minicom", and
    // comes before the deletion so that the user can see whether the program named in the lock
    // still runs.
    if (claim.locker && misnamed) {
        blocking(
            Finding::problem(misnamedLockText(claim) + QLatin1Char('.'),
                             misnamedLockAdvice(claim) + QStringLiteral(", dann erneut prüfen:"),
                             {QStringLiteral("pgrep -af ") +
                                  shellWord(claim.lockProgram.section(QLatin1Char('/'), -1)),
                              QStringLiteral("sudo rm ") + shellWord(claim.lockPath)}));
    }
    if (claim.locker && !lockerNamed) {
        blocking(Finding::problem(lockedText(*claim.locker) + QLatin1Char('.'), quit,
                                  {QStringLiteral("kill %1").arg(claim.locker->pid)}, lockDetail));
    }
    // This speaks of programs only: lock files that were kept may have been reported above and
    // still stop the probe.
    if (claim.holders.isEmpty() && !claim.locker) {
        // An ok needs a full view of the processes. With hidepid the other users' processes cannot
        // even be counted, so that text has no number, while the other one gives claim.hidden.
        if (!claim.partlyHidden()) {
            findings << Finding::ok(
                QStringLiteral("Kein anderes Programm hat die Schnittstelle geöffnet."));
        } else {
            // A user who is not root sees only the open files of their own programs.
            Finding finding = Finding::info(
                QStringLiteral("Keines der sichtbaren Programme hat die Schnittstelle geöffnet; ") +
                (claim.othersInvisible
                     ? QStringLiteral("die Programme anderer Benutzer verbirgt das System "
                                      "(hidepid).")
                     : QStringLiteral("die Programme anderer Benutzer (%1) kann dieser "
                                      "Benutzer nicht einsehen.")
                           .arg(claim.hidden)));
            finding.remedy = QStringLiteral("Welche Programme sie geöffnet haben, zeigt:");
            finding.commands << QStringLiteral("sudo fuser -v ") + shellWord(port.resolved);
            findings << finding;
        }
    }
    // The program at the far end, such as a simulator, is what the port talks to and not a rival
    // for it, so it is reported without stopping the probe.
    for (const Claimant &farEnd : claim.farEnds) {
        findings << Finding::info(QStringLiteral("Gegenseite des Pseudoterminals: ") +
                                  claimantText(farEnd) + '.');
    }
}

} // namespace zarvik
