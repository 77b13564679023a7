/*
 * Reads the files of a Linux system below one root folder and turns the text of /proc and /etc
 * into accounts, groups, users and a process table. Most lookups first go through resolve(), which
 * follows links one path part at a time inside the root, and then use the link-free path it
 * returns; linkTarget() and kernelMessages() skip that step. The free functions read through
 * SystemRoot, and processTable() also needs currentAccount(), because hidepid does not bind root.
 * Nothing is cached, so two calls can see different states.
 */
#include "LinuxSystem.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace zarvik {

namespace {

// Enough for every file read here (/etc/group on a large site included).
constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
// Symbolic links followed in one path before it counts as a loop, as the kernel does.
constexpr int kMaxLinks = 40;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Reads at most `limit` bytes of an open descriptor. A kernel device hands one record per
// read and says EAGAIN once there is no more; EPIPE means a record was overwritten.
std::optional<QByteArray> readAll(int fd, qint64 limit)
{
    QByteArray data;
    char buffer[8192];
    while (data.size() < limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            data.append(buffer, n);
            continue;
        }
        // Running out of data ends the loop with what was gathered, while an error not handled
        // here gives up all of it. After EPIPE the next read goes on with the oldest record still
        // kept.
        if (n == 0 || errno == EAGAIN)
            break;
        if (errno == EINTR || errno == EPIPE)
            continue;
        return std::nullopt;
    }
    return data;
}

// O_NONBLOCK keeps a pipe or serial line from holding up the open, and makes /dev/kmsg answer
// EAGAIN after its last record instead of waiting for another. O_NOCTTY keeps a terminal from
// becoming this program's controlling one.
std::optional<QByteArray> readFile(const QString &hostPath, qint64 limit)
{
    const int fd =
        ::open(encoded(hostPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> data = readAll(fd, limit);
    ::close(fd);
    return data;
}

// Gives nothing for empty text, for anything but a whole decimal number and for values outside
// int. processTable() uses this to tell process folders from names such as "meminfo".
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The fields of a "Name:\tvalue value" line of /proc/PID/status.
QStringList statusFields(const QByteArray &status, const char *name)
{
    // The colon belongs to the key, so a longer name with the same beginning does not match.
    // "Uid:\t1000\t1001" gives "1000" and "1001"; a missing line gives an empty list.
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(key))
            return QString::fromLatin1(line.mid(key.size()))
                .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

// "/" ends up empty and "/tmp/root/" as "/tmp/root", so hostPath() can put a path that starts with
// a slash right behind it. An empty root also tells processAlive() that it works on the machine
// itself.
SystemRoot::SystemRoot(const QString &root) : m_root(root)
{
    while (m_root.endsWith(QLatin1Char('/')))
        m_root.chop(1);
}

QString SystemRoot::hostPath(const QString &path) const
{
    return m_root + path;
}

// Moves each part from pending to done once it exists and is no link; a link is replaced by the
// parts of its target. With /dev/serial/by-id/a pointing to ../../ttyUSB0, done holds dev, serial
// and by-id, the two ".." drop the last two, and /dev/ttyUSB0 results. Left to the kernel, an
// absolute target would start at the host's root instead.
QString SystemRoot::resolve(const QString &path) const
{
    QStringList pending = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList done;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        // done holds no links, so dropping its last part leads to the true parent. At the root
        // ".." has no effect.
        if (part == QLatin1String("..")) {
            if (!done.isEmpty())
                done.removeLast();
            continue;
        }
        const QString current =
            QLatin1Char('/') + (done + QStringList{part}).join(QLatin1Char('/'));
        struct stat status = {};
        if (::lstat(encoded(hostPath(current)).constData(), &status) != 0)
            return {};
        if (!S_ISLNK(status.st_mode)) {
            done << part;
            continue;
        }
        if (++links > kMaxLinks)
            return {};
        const QString target = linkTarget(current);
        if (target.isEmpty())
            return {};
        // A relative target goes on from the link's folder, which is what done still holds. The
        // rest of the path stays queued behind the target's parts.
        if (target.startsWith(QLatin1Char('/')))
            done.clear();
        pending = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    return QLatin1Char('/') + done.join(QLatin1Char('/'));
}

std::optional<struct stat> SystemRoot::status(const QString &path) const
{
    const QString resolved = resolve(path);
    struct stat status = {};
    if (resolved.isEmpty() || ::lstat(encoded(hostPath(resolved)).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// Only the folder is resolved, so that the last name can be seen as a link. "." and ".." are
// refused because they stand for folders, not for an entry in this one.
std::optional<struct stat> SystemRoot::entryStatus(const QString &path) const
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const QString folder = resolve(path.section(QLatin1Char('/'), 0, -2));
    struct stat status = {};
    if (folder.isEmpty() || name.isEmpty() || name == QLatin1String(".") ||
        name == QLatin1String("..") ||
        ::lstat(encoded(hostPath(folder + QLatin1Char('/') + name)).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

// readlink() shortens a long target without an error, so a full buffer counts as failed.
QString SystemRoot::linkTarget(const QString &path) const
{
    char buffer[4096];
    const ssize_t n = ::readlink(encoded(hostPath(path)).constData(), buffer, sizeof buffer);
    if (n <= 0 || n == ssize_t(sizeof buffer))
        return {};
    return QFile::decodeName(QByteArray(buffer, n));
}

std::optional<QByteArray> SystemRoot::read(const QString &path) const
{
    const QString resolved = resolve(path);
    if (resolved.isEmpty())
        return std::nullopt;
    return readFile(hostPath(resolved), kMaxFileBytes);
}

QString SystemRoot::firstLine(const QString &path) const
{
    const std::optional<QByteArray> data = read(path);
    if (!data)
        return {};
    return QString::fromUtf8(data->left(data->indexOf('\n'))).trimmed();
}

// An unreadable folder gives nothing and an empty one an empty list; processTable() relies on the
// difference.
std::optional<QStringList> SystemRoot::entries(const QString &path) const
{
    const QString resolved = resolve(path);
    if (resolved.isEmpty())
        return std::nullopt;
    DIR *dir = ::opendir(encoded(hostPath(resolved)).constData());
    if (!dir)
        return std::nullopt;
    QStringList names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names << name;
    }
    ::closedir(dir);
    names.sort();
    return names;
}

std::optional<QStringList> SystemRoot::kernelMessages() const
{
    // Each record is "level,sequence,time,flags;text", continued by lines that start with
    // a blank (key=value pairs).
    const std::optional<QByteArray> data =
        readFile(hostPath(QStringLiteral("/dev/kmsg")), kMaxFileBytes);
    if (!data)
        return std::nullopt;
    QStringList messages;
    for (const QByteArray &line : data->split('\n')) {
        // Cuts at the first semicolon, so one in the text itself is kept: "6,339,514,-;a;b" gives
        // "a;b".
        const qsizetype text = line.indexOf(';');
        if (line.isEmpty() || line.startsWith(' ') || text < 0)
            continue;
        messages << QString::fromUtf8(line.mid(text + 1));
    }
    return messages;
}

bool SystemRoot::processAlive(int pid) const
{
    // kill() takes 0 and negative numbers for groups of processes.
    if (pid <= 0)
        return false;
    // On the machine itself the kernel answers, and it also knows the processes that /proc
    // hides (hidepid); EPERM is a process of another user. A folder laid out like a machine
    // has /proc/PID for each of its processes.
    const QString folder = QStringLiteral("/proc/%1").arg(pid);
    if (m_root.isEmpty() ? ::kill(pid_t(pid), 0) != 0 && errno != EPERM : !status(folder))
        return false;
    // The kernel takes a thread's number for kill() and /proc too. A process's number is
    // that of its thread group, which it keeps as long as one of its threads runs.
    const QStringList group =
        statusFields(read(folder + QStringLiteral("/status")).value_or(QByteArray()), "Tgid");
    // For thread 1235 of process 1234 Tgid is 1234, so 1235 does not count as a process. Without a
    // readable status file the answer from above stands.
    return group.isEmpty() || number(group.first()) == pid;
}

std::optional<qint64> SystemRoot::bootTime() const
{
    const std::optional<QByteArray> stat = read(QStringLiteral("/proc/stat"));
    for (const QByteArray &line : stat.value_or(QByteArray()).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        // split() returns at least one field even for an empty line, so first() has something to
        // return. "btime 1700000000" has two fields; the longer cpu lines fail the count and leave
        // ok false.
        const qint64 seconds = fields.size() == 2 ? fields.at(1).toLongLong(&ok) : 0;
        if (fields.first() == "btime" && ok && seconds > 0)
            return seconds;
    }
    return std::nullopt;
}

QString SystemRoot::fileSystemType(const QString &path) const
{
    const QString resolved = resolve(path);
    if (resolved.isEmpty())
        return {};
    // "device mount-point type options 0 0", blanks in the mount point written as \040;
    // the last mount on a folder hides the ones before.
    const std::optional<QByteArray> mounts = read(QStringLiteral("/proc/mounts"));
    QString type;
    qsizetype longest = -1;
    for (const QByteArray &line : mounts.value_or(QByteArray()).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        QByteArray point = fields.at(1);
        // An escape is a backslash and three octal digits: "/mnt/my\040disk" becomes "/mnt/my
        // disk". The search goes on behind the decoded character, so a backslash that came from
        // \134 is not decoded again.
        for (qsizetype at = point.indexOf('\\'); at >= 0 && at + 3 < point.size();
             at = point.indexOf('\\', at + 1)) {
            bool ok = false;
            const int code = point.mid(at + 1, 3).toInt(&ok, 8);
            if (ok)
                point.replace(at, 4, QByteArray(1, char(code)));
        }
        const QString mountPoint = QFile::decodeName(point);
        // The added slash keeps /run from matching /runner; "/" needs its own case because it
        // already ends in one.
        const bool below = mountPoint == QLatin1String("/") || resolved == mountPoint ||
                           resolved.startsWith(mountPoint + QLatin1Char('/'));
        // The deepest mount point wins: for /run/lock/x, /run/lock beats /run and "/". With >= a
        // later mount on the same folder replaces the earlier one.
        if (below && mountPoint.size() >= longest) {
            longest = mountPoint.size();
            type = QString::fromLatin1(fields.at(2));
        }
    }
    return type;
}

bool SystemRoot::removeFile(const QString &path) const
{
    const std::optional<struct stat> entry = entryStatus(path);
    if (!entry || !S_ISREG(entry->st_mode))
        return false;
    // Only the folder is resolved: unlink() has to get the entry's own name, the one entryStatus()
    // has just found to be a regular file.
    const QString folder = resolve(path.section(QLatin1Char('/'), 0, -2));
    const QString file = folder + QLatin1Char('/') + path.section(QLatin1Char('/'), -1);
    return ::unlink(encoded(hostPath(file)).constData()) == 0;
}

namespace {

// Whether the proc file system hides other users' processes: mounted with hidepid other than
// 0 ("off"), which root is not bound by.
bool hidesOtherUsers(const SystemRoot &root, const std::optional<Account> &account)
{
    // An unknown account is treated like an ordinary user, and the mount options decide.
    if (account && account->uid == 0)
        return false;
    const std::optional<QByteArray> mounts = root.read(QStringLiteral("/proc/mounts"));
    for (const QByteArray &line : mounts.value_or(QByteArray()).split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 4 || fields.at(1) != "/proc" || fields.at(2) != "proc")
            continue;
        for (const QByteArray &option : fields.at(3).split(',')) {
            if (option.startsWith("hidepid=") && option != "hidepid=0" && option != "hidepid=off")
                return true;
        }
    }
    return false;
}

} // namespace

std::optional<Account> currentAccount(const SystemRoot &root)
{
    const std::optional<QByteArray> status = root.read(QStringLiteral("/proc/self/status"));
    if (!status)
        return std::nullopt;
    // Real, effective, saved and file-system ids: what may be opened goes by the effective.
    const QStringList uids = statusFields(*status, "Uid");
    const QStringList gids = statusFields(*status, "Gid");
    if (uids.size() < 2 || gids.size() < 2 || !number(uids.at(1)) || !number(gids.at(1)))
        return std::nullopt;
    Account account;
    account.uid = uid_t(*number(uids.at(1)));
    // The effective group comes first; the Groups line may name it again, so the list can hold it
    // twice.
    account.groups << gid_t(*number(gids.at(1)));
    for (const QString &field : statusFields(*status, "Groups")) {
        if (const std::optional<int> gid = number(field))
            account.groups << gid_t(*gid);
    }
    return account;
}

QList<GroupEntry> groupEntries(const SystemRoot &root)
{
    QList<GroupEntry> entries;
    const std::optional<QByteArray> data = root.read(QStringLiteral("/etc/group"));
    if (!data)
        return entries;
    // "dialout:x:20:user1,user2" gives the name, gid 20 and two members. A group without members
    // gets an empty list rather than one empty name.
    for (const QByteArray &line : data->split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(':'));
        if (fields.size() < 4 || !number(fields.at(2)))
            continue;
        entries.append({fields.at(0), gid_t(*number(fields.at(2))),
                        fields.at(3).trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return entries;
}

std::optional<UserEntry> userEntry(const SystemRoot &root, uid_t uid)
{
    const std::optional<QByteArray> data = root.read(QStringLiteral("/etc/passwd"));
    if (!data)
        return std::nullopt;
    // Field 2 is the user's number and field 3 the primary group. An entry whose group is not a
    // number is passed over and the search goes on.
    for (const QByteArray &line : data->split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(QLatin1Char(':'));
        if (fields.size() >= 4 && number(fields.at(2)) == int(uid) && number(fields.at(3)))
            return UserEntry{fields.at(0), gid_t(*number(fields.at(3)))};
    }
    return std::nullopt;
}

// The pointer leads into processes and lasts only until that list changes; it is null when no
// process has the number.
const Process *ProcessTable::find(int pid) const
{
    const auto it = std::find_if(processes.cbegin(), processes.cend(),
                                 [pid](const Process &p) { return p.pid == pid; });
    return it == processes.cend() ? nullptr : &*it;
}

int ProcessTable::hidden() const
{
    return int(std::count_if(processes.cbegin(), processes.cend(),
                             [](const Process &p) { return !p.devicesKnown; }));
}

// Processes can end between any two reads, so each read may fail by itself. One without comm is
// left out; one whose descriptors cannot be listed stays in the table and is counted by hidden()
// unless its command line reads as empty.
ProcessTable processTable(const SystemRoot &root)
{
    ProcessTable table;
    table.self = number(root.linkTarget(QStringLiteral("/proc/self"))).value_or(0);
    table.othersInvisible = hidesOtherUsers(root, currentAccount(root));
    const QStringList names = root.entries(QStringLiteral("/proc")).value_or(QStringList());
    for (const QString &name : names) {
        const std::optional<int> pid = number(name);
        if (!pid)
            continue;
        const QString folder = QStringLiteral("/proc/") + name;
        const std::optional<QByteArray> comm = root.read(folder + QStringLiteral("/comm"));
        if (!comm) // ended meanwhile
            continue;
        Process process;
        process.pid = *pid;
        process.name = QString::fromUtf8(*comm).trimmed();
        const std::optional<QStringList> fds = root.entries(folder + QStringLiteral("/fd"));
        if (!fds) {
            // A kernel thread (its command line is empty) has no files to hide.
            const std::optional<QByteArray> cmdline =
                root.read(folder + QStringLiteral("/cmdline"));
            process.devicesKnown = cmdline && cmdline->isEmpty();
        }
        for (const QString &fd : fds.value_or(QStringList())) {
            // Taken as text, since targets such as "socket:[4711]" are no paths to follow. A
            // device opened twice is listed twice.
            const QString target = root.linkTarget(folder + QStringLiteral("/fd/") + fd);
            if (!target.startsWith(QLatin1String("/dev/")))
                continue;
            process.devices << target;
            if (!target.endsWith(QLatin1String("/ptmx")))
                continue;
            // The link target is the same ptmx for different pseudo-terminals; the tty-index line
            // of fdinfo tells them apart, 3 meaning /dev/pts/3.
            const std::optional<QByteArray> info =
                root.read(folder + QStringLiteral("/fdinfo/") + fd);
            const QStringList index = statusFields(info.value_or(QByteArray()), "tty-index");
            if (!index.isEmpty() && number(index.first()))
                process.ptyMasters << *number(index.first());
        }
        table.processes << process;
    }
    // entries() sorts names as text, which puts "10" before "9".
    std::sort(table.processes.begin(), table.processes.end(),
              [](const Process &a, const Process &b) { return a.pid < b.pid; });
    return table;
}

} // namespace zarvik
