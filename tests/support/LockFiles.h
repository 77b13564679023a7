#pragma once

// The contents of lock files in the forms serial programs write.

#include <QByteArray>
#include <QString>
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

} // namespace lockfiles
