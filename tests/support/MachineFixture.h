#pragma once

// A folder laid out like the root of a Linux machine, for the checks that read the system's
// files below a root: /dev, /sys, /proc, /etc/group, the lock folders.

#include "ConnectionCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace machine {

// The user the fixture machine runs this program as; unlike the owner of the test's files.
inline constexpr int kAnna = 54321;

class Fixture
{
public:
    QString root() const { return m_dir.path(); }
    QString hostPath(const QString &path) const { return m_dir.filePath(path); }

    void write(const QString &path, const QByteArray &bytes)
    {
        const QString file = m_dir.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    void link(const QString &path, const QString &target)
    {
        const QString file = m_dir.filePath(path);
        QDir().mkpath(QFileInfo(file).path());
        QFile::remove(file);
        QCOMPARE(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()),
            0);
    }
    void mode(const QString &path, mode_t mode)
    {
        QCOMPARE(::chmod(QFile::encodeName(m_dir.filePath(path)).constData(), mode), 0);
    }
    // The file's modification time, in seconds since 1970.
    void modified(const QString &path, qint64 seconds)
    {
        const timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_dir.filePath(path)).constData(), times,
                             AT_SYMLINK_NOFOLLOW),
                 0);
    }
    // The machine was started at `seconds` since 1970 (the "btime" of /proc/stat).
    void bootedAt(qint64 seconds)
    {
        write("proc/stat",
              "cpu  4705 150 1120 16250 520 0 20 0 0 0\nintr 114930 0 0\nctxt 1990473\n"
              "btime " +
                  QByteArray::number(seconds) +
                  "\nprocesses 2915\nprocs_running 1\nprocs_blocked 0\n");
    }
    // This program: process 100, user anna with these groups besides her own.
    void runningAs(const QList<gid_t> &groups)
    {
        QByteArray list;
        for (gid_t gid : groups)
            list += QByteArray::number(gid) + ' ';
        const QByteArray id = QByteArray::number(kAnna);
        write("proc/100/status", "Name:\tzarvikctl\nUid:\t" + id + '\t' + id + '\t' + id + '\t' +
                                     id + "\nGid:\t" + id + '\t' + id + '\t' + id + '\t' + id +
                                     "\nGroups:\t" + list + "\n");
        write("proc/100/comm", "zarvikctl\n");
        QDir().mkpath(m_dir.filePath("proc/100/fd"));
        link("proc/self", "100");
    }
    // The users and groups: root owns the test's files, dialout is their group; anna's own
    // group is `annaGroup` (her group "anna" unless given).
    void accounts(const QByteArray &dialoutMembers, std::optional<gid_t> annaGroup = {})
    {
        write("etc/passwd", "root:x:" + QByteArray::number(::geteuid()) + ":0::/root:/bin/sh\n" +
                                "anna:x:" + QByteArray::number(kAnna) + ':' +
                                QByteArray::number(annaGroup.value_or(kAnna)) +
                                "::/home/anna:/bin/bash\n");
        write("etc/group", "dialout:x:" + QByteArray::number(::getegid()) + ':' + dialoutMembers +
                               "\nanna:x:" + QByteArray::number(kAnna) + ":\n");
    }
    // A running process and the files it has open.
    void process(int pid, const QByteArray &name, const QMap<int, QString> &descriptors = {})
    {
        const QString folder = QStringLiteral("proc/%1/").arg(pid);
        write(folder + "comm", name + '\n');
        QDir().mkpath(m_dir.filePath(folder + "fd"));
        for (auto it = descriptors.cbegin(); it != descriptors.cend(); ++it)
            link(folder + "fd/" + QString::number(it.key()), it.value());
    }
    // The words a process was started with, and the executable it runs.
    void started(int pid, const QList<QByteArray> &words, const QString &executable = {})
    {
        write(QStringLiteral("proc/%1/cmdline").arg(pid), words.join('\0') + '\0');
        if (!executable.isEmpty())
            link(QStringLiteral("proc/%1/exe").arg(pid), executable);
    }
    // A process of another user: this one may see that it runs, not what it has open.
    void foreignProcess(int pid, const QByteArray &name)
    {
        write(QStringLiteral("proc/%1/comm").arg(pid), name + '\n');
    }

private:
    QTemporaryDir m_dir;
};

using Setup = std::function<void(Fixture &)>;

// An FTDI adapter at /dev/ttyUSB0, rw for group dialout; anna in dialout now; nothing else.
inline void ftdiMachine(Fixture &f)
{
    const QString usb = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/usb1/1-2");
    const QString port = usb + "/1-2:1.0/ttyUSB0";
    f.write("dev/ttyUSB0", "");
    f.mode("dev/ttyUSB0", 0660);
    f.accounts("anna");
    f.runningAs({::getegid()});
    f.link("sys/class/tty/ttyUSB0",
           "../../devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0/tty/ttyUSB0");
    f.write(port + "/tty/ttyUSB0/dev", "188:0\n");
    f.link(port + "/tty/ttyUSB0/device", "../../../ttyUSB0");
    f.link(port + "/driver", "../../../../../../../bus/usb-serial/drivers/ftdi_sio");
    f.write(port + "/latency_timer", "16\n");
    f.write(usb + "/idVendor", "0403\n");
    f.write(usb + "/idProduct", "6001\n");
    f.write(usb + "/manufacturer", "FTDI\n");
    f.write(usb + "/product", "FT232R USB UART\n");
    f.write(usb + "/serial", "A10KZ3B1\n");
    f.link("dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZ3B1-if00-port0", "../../ttyUSB0");
    f.write("dev/kmsg", "6,1,100,-;usb 1-2: new full-speed USB device number 3\n");
}

inline const QStringList kFtdiPort = {
    "✔ /dev/ttyUSB0 ist vorhanden und eine serielle Schnittstelle (Treiber ftdi_sio).",
    "ℹ USB-Adapter 0403:6001 (FTDI, FT232R USB UART, Seriennummer A10KZ3B1)",
    "  Stabiler Name: /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10KZ3B1-if00-port0",
    "ℹ Latenz-Timer des FTDI-Adapters: 16 ms; jedes Byte kann sich um so viel verspäten. Dieses "
    "Programm stellt beim Öffnen 1 ms ein.",
};
inline const QString kInGroup = "✔ Benutzer anna ist in der Gruppe dialout, die die "
                                "Schnittstelle öffnen darf (-rw-rw---- root dialout).";
inline const QString kNoHolder = "✔ Kein anderes Programm hat die Schnittstelle geöffnet.";
inline const QString kNoBrltty =
    "✔ brltty ist nicht eingerichtet: keine udev-Regeln, die USB-Seriell-Adapter übernehmen.";
inline const QString kNoModemManager = "✔ ModemManager läuft nicht.";
inline const QStringList kBrlttyRemedy = {
    "  → Ohne Braillezeile brltty entfernen; wer eine braucht, schaltet nur die Regeln ab. "
    "Danach den Adapter neu einstecken:",
    "    sudo apt-get remove brltty",
};
inline const QString kNoAdapter = "ℹ Unter /sys ist kein USB-Seriell-Adapter zu sehen.";
inline const QStringList kKernelLogUnreadable = {
    "ℹ Das Kernelprotokoll ist für diesen Benutzer nicht lesbar.",
    "  → Was es zuletzt über eingesteckte Adapter sagt, zeigt:",
    "    sudo dmesg | tail",
};

inline QStringList lines(const QList<zarvik::Finding> &findings)
{
    QStringList all;
    for (const zarvik::Finding &finding : findings)
        all << zarvik::findingLines(finding);
    return all;
}

} // namespace machine

Q_DECLARE_METATYPE(machine::Setup)
