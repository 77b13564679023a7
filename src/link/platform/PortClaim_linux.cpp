#include "PortClaim.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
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

// "relaisd" of "relaisd.py".
QString withoutSuffix(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// The programs that run a script named on their command line: "python3 relaisd.py".
bool isInterpreter(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(python|perl|ruby|node|nodejs|php|lua|luajit|tclsh|wish|java|bash|sh|"
                       "dash|zsh|ksh|mksh|busybox)[0-9.]*$"));
    return pattern.match(name).hasMatch();
}

// Whether process `pid`, `name` in the process table, may be the program that a lock file
// names. Lock files name it in many ways, so any of the process's names will do: the one
// the kernel keeps (its first 15 bytes), its executable's (also where that was replaced by
// an update), its command line's first word, and the script an interpreter runs.
bool mayRun(const SystemRoot &root, int pid, const QString &name, const QString &program)
{
    const QString wanted = lastPathPart(program);
    const auto same = [&wanted](const QString &candidate) {
        return !candidate.isEmpty() && (candidate == wanted || withoutSuffix(candidate) == wanted ||
                                        candidate == withoutSuffix(wanted));
    };
    const QString folder = QStringLiteral("/proc/%1/").arg(pid);
    QByteArray comm = root.read(folder + QStringLiteral("comm")).value_or(QByteArray());
    if (comm.endsWith('\n'))
        comm.chop(1);
    constexpr qsizetype kCommBytes = 15; // TASK_COMM_LEN less its NUL
    if (same(name) || (comm.size() >= kCommBytes && wanted.toLocal8Bit().startsWith(comm)))
        return true;
    QString exe = root.linkTarget(folder + QStringLiteral("exe"));
    if (exe.endsWith(QLatin1String(" (deleted)")))
        exe.chop(10);
    if (same(lastPathPart(exe)))
        return true;
    const QList<QByteArray> words =
        root.read(folder + QStringLiteral("cmdline")).value_or(QByteArray()).split('\0');
    QString first = lastPathPart(QString::fromLocal8Bit(words.first()));
    if (first.startsWith(QLatin1Char('-'))) // a login shell
        first.remove(0, 1);
    if (same(first))
        return true;
    if (!isInterpreter(name) && !isInterpreter(lastPathPart(exe)) && !isInterpreter(first))
        return false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (!words.at(i).startsWith('-'))
            return same(lastPathPart(QString::fromLocal8Bit(words.at(i))));
    }
    return false;
}

// "01.03.2025 08:14:05", in local time.
QString timeText(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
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

QString misnamedLockText(const PortClaim &claim)
{
    if (!claim.locker || claim.lockProgram.isEmpty())
        return {};
    return QStringLiteral("Die Sperrdatei %1 nennt %2 (PID %3), doch Prozess %3 ist jetzt %4")
        .arg(claim.lockPath, claim.lockProgram, QString::number(claim.locker->pid),
             claim.locker->name);
}

QString misnamedLockAdvice(const PortClaim &claim)
{
    if (!claim.locker || claim.lockProgram.isEmpty())
        return {};
    const QString advice =
        QStringLiteral("Nachsehen, ob %1 noch läuft; wenn nicht, die Sperrdatei löschen")
            .arg(claim.lockProgram);
    // Where the process holds the port open, that is reason to end it.
    const int pid = claim.locker->pid;
    if (std::any_of(claim.holders.cbegin(), claim.holders.cend(),
                    [pid](const Claimant &holder) { return holder.pid == pid; }))
        return advice;
    return advice + QStringLiteral(" (nicht Prozess %1 beenden)").arg(pid);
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
    if (!holders.isEmpty())
        return heldText(holders.first());
    if (locker && !lockProgram.isEmpty())
        return QStringLiteral("gesperrt durch die Sperrdatei %1 von %2 (PID %3); Prozess %3 ist "
                              "jetzt %4")
            .arg(lockPath, lockProgram, QString::number(locker->pid), locker->name);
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
    QStringList names = lockNames(device);
    for (const QString &name : lockNames(given)) {
        if (!names.contains(name))
            names << name;
    }
    // The machine's start, read once. A file system in memory (tmpfs: /run/lock mostly) holds
    // only files of this start, whatever their times say: the clock of a machine without one
    // is set after the start, from the network.
    std::optional<std::optional<qint64>> boot;
    const auto olderThanBoot = [&](const QString &folder, const struct stat &entry) {
        if (!boot)
            boot = root.bootTime();
        if (!*boot || entry.st_mtime >= **boot)
            return false;
        const QString type = root.fileSystemType(folder);
        return type != QLatin1String("tmpfs") && type != QLatin1String("ramfs");
    };
    QStringList seen;
    for (const char *folderName : kLockFolders) {
        const QString folder = root.resolve(QLatin1String(folderName));
        for (const QString &name : names) {
            const QString path = QLatin1String(folderName) + QLatin1Char('/') + name;
            const QString key = folder + QLatin1Char('/') + name;
            const std::optional<struct stat> entry = root.entryStatus(path);
            if (folder.isEmpty() || !entry || seen.contains(key))
                continue;
            seen << key;
            if (!S_ISREG(entry->st_mode)) {
                claim.notLocks.append({path, kindOf(entry->st_mode)});
                continue;
            }
            // Before the start no process of now ran, whatever number the file names.
            if (olderThanBoot(folder, *entry)) {
                const StaleLock stale{
                    path, QStringLiteral("sie stammt von vor dem letzten Start des Rechners "
                                         "(geschrieben %1, Rechner gestartet %2)")
                              .arg(timeText(entry->st_mtime), timeText(**boot))};
                if (root.removeFile(path))
                    claim.removed << stale;
                else if (root.entryStatus(path))
                    claim.kept << stale;
                continue;
            }
            const std::optional<QByteArray> bytes = root.read(path);
            const LockContent lock = parseLock(bytes.value_or(QByteArray()));
            if (lock.pid && *lock.pid == processes.self) {
                claim.ownLock = path;
                continue;
            }
            if (lock.pid && root.processAlive(*lock.pid)) {
                if (claim.locker)
                    continue;
                QString name = nameOf(processes, *lock.pid, {});
                if (name.isEmpty()) // started since the table was read
                    name = root.firstLine(QStringLiteral("/proc/%1/comm").arg(*lock.pid));
                claim.locker = Claimant{*lock.pid, name.isEmpty() ? lock.program : name};
                claim.lockPath = path;
                if (!name.isEmpty() && !lock.program.isEmpty() &&
                    !mayRun(root, *lock.pid, name, lock.program))
                    claim.lockProgram = lock.program;
                continue;
            }
            StaleLock stale{path, {}, !bytes};
            if (!bytes)
                stale.why = QStringLiteral("sie ist nicht lesbar");
            else if (bytes->isEmpty())
                stale.why = QStringLiteral("sie ist leer");
            else if (!lock.pid)
                stale.why = QStringLiteral("sie nennt keine Prozessnummer");
            else
                stale.why = QStringLiteral("Prozess %1 läuft nicht mehr").arg(*lock.pid);
            if (root.removeFile(path))
                claim.removed << stale;
            else if (root.entryStatus(path)) // not gone meanwhile
                claim.kept << stale;
        }
    }

    bool isPty = device.startsWith(QLatin1String("/dev/pts/"));
    const int ptyIndex = isPty ? device.mid(9).toInt(&isPty) : -1;
    for (const Process &process : processes.processes) {
        if (process.pid == processes.self)
            continue;
        if (isPty && process.ptyMasters.contains(ptyIndex))
            claim.farEnds << Claimant{process.pid, process.name};
        else if (process.devices.contains(device))
            claim.holders << Claimant{process.pid, process.name};
    }
    claim.hidden = processes.hidden();
    claim.othersInvisible = processes.othersInvisible;
    return claim;
}

} // namespace zarvik
