#pragma once

// The contents of lock files in the forms serial programs write, and the lock files of a
// terminal.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QSysInfo>
#include <cstring>

namespace lockfiles {

// A process number as the old tools wrote it: four bytes of a native int.
inline QByteArray binaryPid(qint32 pid)
{
    QByteArray bytes(sizeof pid, '\0');
    std::memcpy(bytes.data(), &pid, sizeof pid);
    return bytes;
}

// "UUCP" (printf '%10d\n'), "binary", "PID program user" (minicom's), "Qt" (QLockFile's,
// with this machine's name).
inline QByteArray lockText(const QString &form, qint64 pid)
{
    if (form == QLatin1String("UUCP"))
        return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
    if (form == QLatin1String("binary"))
        return binaryPid(qint32(pid));
    if (form == QLatin1String("PID program user"))
        return QByteArray::number(pid).rightJustified(10, ' ') + " minicom anna\n";
    // Qt's serial port takes a lock of this machine whose program has another name for stale.
    if (form == QLatin1String("Qt"))
        return QByteArray::number(pid) + "\nminicom\n" + QSysInfo::machineHostName().toUtf8() +
               '\n';
    return {};
}

// The lock files of a terminal where Qt's serial port, and so zarvikctl, writes them:
// "/run/lock/LCK..pts_3" and "/var/lock/LCK..pts_3" for /dev/pts/3.
inline QStringList lockFilesOf(const QString &terminal)
{
    const QString name = QStringLiteral("LCK..") + terminal.mid(5).replace('/', '_');
    return {QStringLiteral("/run/lock/") + name, QStringLiteral("/var/lock/") + name};
}

inline bool anyLockOf(const QString &terminal)
{
    for (const QString &path : lockFilesOf(terminal)) {
        if (QFileInfo::exists(path))
            return true;
    }
    return false;
}

// Whether a lock file of the terminal names process `pid` first, as Qt's form does: a lock
// file alone may be another program's, of an earlier terminal with the same number.
inline bool lockedBy(const QString &terminal, qint64 pid)
{
    for (const QString &path : lockFilesOf(terminal)) {
        QFile file(path);
        if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        if (file.readLine().trimmed().toLongLong(&ok) == pid && ok)
            return true;
    }
    return false;
}

} // namespace lockfiles
