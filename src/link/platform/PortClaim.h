#pragma once

// Who else has a claim on a serial device on Linux, by the two conventions serial programs
// follow: a lock file in a lock folder, and the device held open.

#include "LinuxSystem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace zarvik {

// What a lock file says. The forms in use: the PID in ASCII, "      4242\n" (UUCP, as
// printf '%10d\n' writes it); the PID as four bytes of a native int (old tools);
// "4242 minicom anna\n"; Qt's "4242\nminicom\nhost\n".
struct LockContent
{
    std::optional<int> pid; // none: empty, or no process number in it
    QString program;        // where the form names it
};
LockContent parseLock(const QByteArray &bytes);

// A process with a claim on the device.
struct Claimant
{
    int pid = 0;
    QString name; // of the running process; else as its lock file names it; may be empty
};
// "minicom (PID 4242)", "ein anderes Programm (PID 4242)" for a nameless one.
QString claimantText(const Claimant &claimant);

// A lock file of a process that is gone, one that names none, one from before the machine's
// last start, or one this user may not read.
struct StaleLock
{
    QString path;
    QString why;             // "Prozess 31337 läuft nicht mehr", "sie ist leer", ...
    bool unreadable = false; // which process holds it is not known
};

// Something under a lock file's name that is no file: a folder, a FIFO, a link. Qt's serial
// port would call a folder a lock it cannot remove, and wait for ever on a FIFO.
struct NotALock
{
    QString path;
    QString what; // "ein Ordner", "eine FIFO", "ein symbolischer Link", ...
};

struct PortClaim
{
    // A running process's lock file, left as it is.
    std::optional<Claimant> locker;
    QString lockPath;
    // The program the lock file names where the process with its number runs another one
    // (locker->name): the number may have passed to it after that program ended. Whether
    // the lock is stale, only a look can tell; that process is not to be ended for it.
    QString lockProgram;
    // This program's own lock file: another of its ports has the device already.
    QString ownLock;
    // Other processes with the device open. The process at a pseudo-terminal's far end (it
    // holds the controlling side, /dev/ptmx) is the line itself, not a holder.
    QList<Claimant> holders;
    QList<Claimant> farEnds;
    // Stale lock files: removed, or kept where this user may not remove them. A lock file
    // this user may neither read nor remove is kept too; it may be a running program's.
    QList<StaleLock> removed;
    QList<StaleLock> kept;
    // Left alone, and the port with them.
    QList<NotALock> notLocks;
    // Processes whose open files this user may not see.
    int hidden = 0;
    bool othersInvisible = false; // hidepid: not even their number is known

    bool free() const
    {
        return !locker && ownLock.isEmpty() && holders.isEmpty() && kept.isEmpty() &&
               notLocks.isEmpty();
    }
    // Why the device is not free, in a few words: "belegt von minicom (PID 4242)",
    // "belegt: sleep (PID 4242) hat die Schnittstelle geöffnet", "gesperrt durch die
    // Sperrdatei /run/lock/LCK..ttyUSB0 von minicom (PID 4242); Prozess 4242 ist jetzt
    // sleep"; empty when it is free.
    QString reason() const;
    // Whether processes that might hold the device could not be looked at.
    bool partlyHidden() const { return hidden > 0 || othersInvisible; }
};

// The one answer to "is the device another program's?" for the window, zarvikctl and the
// connection check alike. `device` is the resolved device file, `given` the name it was
// given by (lock files may use either). Every lock folder in use is read; a lock file whose
// process is gone, that names none, or that was written before the machine's last start
// (whatever it says), is removed on the way.
PortClaim claimPort(const SystemRoot &root, const QString &device, const QString &given,
                    const ProcessTable &processes);

// "belegt von minicom (PID 4242)"
QString lockedText(const Claimant &claimant);
// "belegt: sleep (PID 4242) hat die Schnittstelle geöffnet"
QString heldText(const Claimant &claimant);
// "Die Sperrdatei /run/lock/LCK..ttyUSB0 nennt minicom (PID 4242), doch Prozess 4242 ist
// jetzt sleep"; empty unless the claim has such a lock.
QString misnamedLockText(const PortClaim &claim);
// What to do about it: "Nachsehen, ob minicom noch läuft; wenn nicht, die Sperrdatei löschen
// (nicht Prozess 4242 beenden)"; the part in brackets not where that process holds the port.
QString misnamedLockAdvice(const PortClaim &claim);
// "Verwaiste Sperrdatei /run/lock/LCK..ttyUSB0 entfernt: Prozess 31337 läuft nicht mehr."
QString removedText(const StaleLock &lock);
// "Verwaiste Sperrdatei /run/lock/LCK..ttyUSB0: Prozess 31337 läuft nicht mehr; dieser
// Benutzer darf sie nicht entfernen."
QString keptText(const StaleLock &lock);

} // namespace zarvik
