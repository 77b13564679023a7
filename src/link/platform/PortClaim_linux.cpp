/*
 * Finds out whether another process claims a serial device and words the answer in German.
 * claimPort() first looks in the lock folders for files named after the device, has parseLock()
 * read the process number and sorts each file by whether that process is this one, alive or gone,
 * removing stale files where it can. It then searches the process table for open descriptors of
 * the device. The result keeps these claims apart, and reason() picks one of them for the short
 * message. The process table has to be read beforehand, as it also tells which PID is this
 * program's own.
 */
#include "PortClaim.h"

#include <cstring>

namespace zarvik {

namespace {

// The lock folders of the serial programs in use, Qt's serial port among them; where one is
// a link to another (/var/lock to /run/lock), each file counts once.
const char *const kLockFolders[] = {
    "/run/lock",  "/var/lock", "/var/lock/lockdev", "/var/spool/locks", "/var/spool/uucp",
    "/etc/locks", "/tmp",      "/var/tmp"};

// The lock names of a device file: the path below /dev with '/' as '_' (Qt, lockdev,
// "LCK..pts_3") and its last part alone (minicom, "LCK..3"). A name outside /dev has none.
QStringList lockNames(const QString &path)
{
    // /dev/ttyUSB0 gives the same name both ways, so the list has one entry; /dev/pts/3 gives two,
    // LCK..pts_3 and LCK..3.
    if (!path.startsWith(QLatin1String("/dev/")))
        return {};
    QString below = path.mid(5);
    below.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList names{QStringLiteral("LCK..") + below};
    const QString last = QStringLiteral("LCK..") + path.section(QLatin1Char('/'), -1);
    if (!names.contains(last))
        names << last;
    return names;
}

QString kindOf(mode_t mode)
{
    return S_ISDIR(mode)    ? QStringLiteral("ein Ordner")
           : S_ISFIFO(mode) ? QStringLiteral("eine FIFO")
           : S_ISLNK(mode)  ? QStringLiteral("ein symbolischer Link")
           : S_ISSOCK(mode) ? QStringLiteral("ein Socket")
                            : QStringLiteral("ein Gerät");
}

QString nameOf(const ProcessTable &processes, int pid, const QString &fallback)
{
    // A PID taken from a lock file may be absent from the table or have no name there. The name
    // the lock file gave then stands in, and if that is empty too, claimantText() writes "ein
    // anderes Programm".
    const Process *process = processes.find(pid);
    return process && !process->name.isEmpty() ? process->name : fallback;
}

} // namespace

LockContent parseLock(const QByteArray &bytes)
{
    LockContent lock;
    // A process number is below 2^22, so a binary one has a NUL among its four bytes, which
    // no text form has.
    if (bytes.size() == 4 && bytes.contains('\0')) {
        qint32 pid = 0;
        // Copied rather than cast, since the bytes need not be aligned for an int. On a
        // little-endian machine 4242 is stored as 92 10 00 00 in hex. Zero or a negative number
        // leaves pid unset.
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        if (pid > 0)
            lock.pid = pid;
        return lock;
    }
    const QList<QByteArray> lines = bytes.split('\n');
    // simplified() drops the padding, so "      4242" becomes the one word "4242". An empty file
    // still yields one empty line and one empty word, so both first() calls are valid and toInt()
    // reports the failure.
    const QList<QByteArray> words = lines.first().simplified().split(' ');
    bool ok = false;
    const int pid = words.first().toInt(&ok);
    if (!ok || pid <= 0)
        return lock;
    lock.pid = pid;
    if (words.size() > 1)
        lock.program = QString::fromLocal8Bit(words.at(1)); // "PID program user"
    else if (lines.size() > 1)
        lock.program = QString::fromLocal8Bit(lines.at(1).trimmed()); // Qt: "PID\nprogram\nhost"
    return lock;
}

QString claimantText(const Claimant &claimant)
{
    return QStringLiteral("%1 (PID %2)")
        .arg(claimant.name.isEmpty() ? QStringLiteral("ein anderes Programm") : claimant.name)
        .arg(claimant.pid);
}

QString lockedText(const Claimant &claimant)
{
    return QStringLiteral("belegt von ") + claimantText(claimant);
}

QString heldText(const Claimant &claimant)
{
    return QStringLiteral("belegt: ") + claimantText(claimant) +
           QStringLiteral(" hat die Schnittstelle geöffnet");
}

QString removedText(const StaleLock &lock)
{
    return QStringLiteral("Verwaiste Sperrdatei %1 entfernt: %2.").arg(lock.path, lock.why);
}

QString keptText(const StaleLock &lock)
{
    if (lock.unreadable)
        return QStringLiteral("Sperrdatei %1: dieser Benutzer darf sie weder lesen noch "
                              "entfernen.")
            .arg(lock.path);
    return QStringLiteral("Verwaiste Sperrdatei %1: %2; dieser Benutzer darf sie nicht entfernen.")
        .arg(lock.path, lock.why);
}

QString PortClaim::reason() const
{
    // The order decides which claim is named when several exist: a process with the device open
    // comes before a lock file, and leftovers come last. Each condition in free() needs a branch
    // here, or a busy port would get an empty reason.
    if (!holders.isEmpty())
        return heldText(holders.first());
    if (locker)
        return lockedText(*locker);
    if (!ownLock.isEmpty())
        return QStringLiteral("belegt");
    if (!notLocks.isEmpty())
        return QStringLiteral("gesperrt: unter %1 liegt keine Sperrdatei, sondern %2")
            .arg(notLocks.first().path, notLocks.first().what);
    if (!kept.isEmpty() && kept.first().unreadable)
        return QStringLiteral("gesperrt durch die Sperrdatei %1, die dieser Benutzer nicht lesen "
                              "darf")
            .arg(kept.first().path);
    if (!kept.isEmpty())
        return QStringLiteral("gesperrt durch die verwaiste Sperrdatei ") + kept.first().path;
    return {};
}

PortClaim claimPort(const SystemRoot &root, const QString &device, const QString &given,
                    const ProcessTable &processes)
{
    PortClaim claim;
    // The device may have been given by another name, such as a link in /dev, and another program
    // may have locked it under that one. Names of both spellings are searched, without duplicates.
    QStringList names = lockNames(device);
    for (const QString &name : lockNames(given)) {
        if (!names.contains(name))
            names << name;
    }
    QStringList seen;
    for (const char *folderName : kLockFolders) {
        const QString folder = root.resolve(QLatin1String(folderName));
        for (const QString &name : names) {
            const QString path = QLatin1String(folderName) + QLatin1Char('/') + name;
            // The key uses the resolved folder, the messages use the path as listed. With
            // /var/lock linked to /run/lock, the second visit makes the same key and is skipped,
            // so a kept lock is not reported twice.
            const QString key = folder + QLatin1Char('/') + name;
            const std::optional<struct stat> entry = root.entryStatus(path);
            if (folder.isEmpty() || !entry || seen.contains(key))
                continue;
            seen << key;
            // Tested before read(), because opening a FIFO without a writer can block. Such
            // entries are not removed either.
            if (!S_ISREG(entry->st_mode)) {
                claim.notLocks.append({path, kindOf(entry->st_mode)});
                continue;
            }
            const std::optional<QByteArray> bytes = root.read(path);
            const LockContent lock = parseLock(bytes.value_or(QByteArray()));
            // Must come before the test for a live process: this program is alive too and would
            // otherwise be reported as a foreign locker.
            if (lock.pid && *lock.pid == processes.self) {
                claim.ownLock = path;
                continue;
            }
            // The first live locker is the one reported. Later ones are still skipped here, so
            // their files do not reach the removal below.
            if (lock.pid && root.processAlive(*lock.pid)) {
                if (!claim.locker) {
                    claim.locker = Claimant{*lock.pid, nameOf(processes, *lock.pid, lock.program)};
                    claim.lockPath = path;
                }
                continue;
            }
            // From here on the file names no live process. An unreadable file was parsed as empty
            // bytes, so it also arrives without a PID; the flag keeps it apart from a file that
            // really is empty.
            StaleLock stale{path, {}, !bytes};
            if (!bytes)
                stale.why = QStringLiteral("sie ist nicht lesbar");
            else if (bytes->isEmpty())
                stale.why = QStringLiteral("sie ist leer");
            else if (!lock.pid)
                stale.why = QStringLiteral("sie nennt keine Prozessnummer");
            else
                stale.why = QStringLiteral("Prozess %1 läuft nicht mehr").arg(*lock.pid);
            // A removed lock no longer blocks the port, while an entry in `kept` makes free()
            // return false.
            if (root.removeFile(path))
                claim.removed << stale;
            else if (root.entryStatus(path)) // not gone meanwhile
                claim.kept << stale;
        }
    }

    bool isPty = device.startsWith(QLatin1String("/dev/pts/"));
    // The prefix /dev/pts/ has nine characters, so /dev/pts/3 gives index 3. toInt() also resets
    // isPty when the rest is no number, as in /dev/pts/ptmx, and the path is then treated as an
    // ordinary device.
    const int ptyIndex = isPty ? device.mid(9).toInt(&isPty) : -1;
    for (const Process &process : processes.processes) {
        if (process.pid == processes.self)
            continue;
        // Tested first, so a process that holds both the controlling side and the device itself
        // counts as the far end and does not block the port.
        if (isPty && process.ptyMasters.contains(ptyIndex))
            claim.farEnds << Claimant{process.pid, process.name};
        else if (process.devices.contains(device))
            claim.holders << Claimant{process.pid, process.name};
    }
    // Passed on because an empty holder list proves little when some processes could not be
    // inspected; free() does not take this into account.
    claim.hidden = processes.hidden();
    claim.othersInvisible = processes.othersInvisible;
    return claim;
}

} // namespace zarvik
