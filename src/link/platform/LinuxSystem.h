#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace zarvik {

// "ttyUSB0" of "/dev/ttyUSB0", "minicom" of "/usr/bin/minicom".
inline QString lastPathPart(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

// The files of a Linux system, read below one root folder: "/" in use, a folder laid out
// like one in the tests. Paths are the system's ("/dev/ttyUSB0"); symbolic links are
// followed as the system would, an absolute target taken inside the root. Nothing here
// waits: files are opened without blocking and read up to a limit.
class SystemRoot
{
public:
    explicit SystemRoot(const QString &root);

    // Where a system path lies in the host's file system.
    QString hostPath(const QString &path) const;
    // The path with every symbolic link followed; empty when it leads nowhere.
    QString resolve(const QString &path) const;
    // Of what the path names, links followed.
    std::optional<struct stat> status(const QString &path) const;
    // Of the path itself (a link as a link), the links in its folders followed.
    std::optional<struct stat> entryStatus(const QString &path) const;
    // The text of a symbolic link itself; empty for anything else.
    QString linkTarget(const QString &path) const;
    std::optional<QByteArray> read(const QString &path) const;
    // The first line of a small file, trimmed; empty when it cannot be read.
    QString firstLine(const QString &path) const;
    // The names in a folder, sorted; nothing when it cannot be listed.
    std::optional<QStringList> entries(const QString &path) const;
    // The texts of the kernel's messages, oldest first; nothing when they may not be read.
    std::optional<QStringList> kernelMessages() const;
    // Whether process `pid` runs, also where /proc hides it from this user. A thread's number
    // names no process: a thread of another one that now has it is not `pid`.
    bool processAlive(int pid) const;
    // When the machine was started, in seconds since 1970 (the "btime" of /proc/stat);
    // nothing when it cannot be read.
    std::optional<qint64> bootTime() const;
    // The type of the file system the path lies on ("ext4", "tmpfs"), by /proc/mounts;
    // empty when it is not known.
    QString fileSystemType(const QString &path) const;
    // Removes a regular file; a link, and whatever it leads to, is left alone.
    bool removeFile(const QString &path) const;

private:
    QString m_root; // without a trailing slash; empty for "/"
};

// The user this program runs as, with the groups it has now.
struct Account
{
    uid_t uid = 0;
    QList<gid_t> groups; // the effective group and the supplementary ones
};
std::optional<Account> currentAccount(const SystemRoot &root);

// One line of /etc/group.
struct GroupEntry
{
    QString name;
    gid_t gid = 0;
    QStringList members;
};
QList<GroupEntry> groupEntries(const SystemRoot &root);

// The name and primary group of a user in /etc/passwd.
struct UserEntry
{
    QString name;
    gid_t gid = 0;
};
std::optional<UserEntry> userEntry(const SystemRoot &root, uid_t uid);

// A running program and the device files it has open.
struct Process
{
    int pid = 0;
    QString name;
    QStringList devices;      // the targets of its descriptors that lie in /dev
    QList<int> ptyMasters;    // the pseudo-terminals whose controlling side it holds
    bool devicesKnown = true; // false when this user may not see its descriptors
};

struct ProcessTable
{
    QList<Process> processes;     // by process number
    int self = 0;                 // this program's own, 0 when unknown
    bool othersInvisible = false; // /proc hides other users' processes (hidepid) from this one

    const Process *find(int pid) const;
    // The processes whose descriptors this user may not see.
    int hidden() const;
};
ProcessTable processTable(const SystemRoot &root);

} // namespace zarvik
