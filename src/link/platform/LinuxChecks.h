#pragma once

// The checks behind checkSystem() on Linux, each adding its findings in turn.

#include "ConnectionCheck.h"
#include "LinuxSystem.h"

#include <optional>

namespace zarvik {

// The USB device behind a port, as sysfs describes it.
struct UsbAdapter
{
    QString vendorId;  // four hex digits, e.g. "0403"
    QString productId; // e.g. "6001"
    QString manufacturer;
    QString product;
    QString serial;
};

// USB serial converters by their ids, known as such also while no driver has them (brltty
// takes them through usbfs, or the driver is missing). Those with a name are the ones installers
// use most and brltty's rules claim for braille displays, in the order the brltty check names
// them.
struct UsbConverter
{
    const char *vendorId;
    const char *productId;
    const char *commonName; // nullptr for the others
};
inline constexpr UsbConverter kUsbConverters[] = {
    {"1a86", "7523", "CH340"}, {"10c4", "ea60", "CP210x"}, {"0403", "6001", "FTDI"},
    {"0403", "6010", nullptr}, {"0403", "6011", nullptr},  {"0403", "6014", nullptr},
    {"0403", "6015", nullptr}, {"10c4", "ea70", nullptr},  {"1a86", "5523", nullptr},
    {"1a86", "55d4", nullptr}, {"067b", "2303", nullptr},  {"067b", "23a3", nullptr},
};
// Whether the ids are those of one of them.
bool knownConverter(const QString &vendorId, const QString &productId);

// What the first check learned about the port, for the others.
struct PortFacts
{
    QString device;      // the device file the name stands for, e.g. "/dev/ttyS0" for "COM1"
    QString resolved;    // the file it leads to, links followed; empty when there is none
    bool serial = false; // a serial port that can carry bytes
    std::optional<int> ptyIndex; // N of /dev/pts/N
    QString sysfs;               // "/sys/class/tty/ttyUSB0" when the kernel lists the port
    std::optional<UsbAdapter> usb;
};

// 1: the port exists and is a serial port; for a USB adapter its driver, ids, stable name
// and (FTDI) latency timer.
PortFacts checkPort(const SystemRoot &root, const QString &portName, QList<Finding> &findings);
// 2: this user may open it; where not, the one thing to do about it.
Finding accessFinding(const SystemRoot &root, const PortFacts &port);
void checkAccess(const SystemRoot &root, const PortFacts &port, QList<Finding> &findings);
// 3: nobody else holds it: processes with it open, a lock file (see claimPort). A stale lock
// file is removed; a port another program has stops the device from being asked.
void checkHolders(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                  QList<Finding> &findings);
// 4: brltty, which takes common USB-serial adapters for braille displays.
void checkBrltty(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                 QList<Finding> &findings);
// 5: ModemManager, which probes new adapters with AT commands.
void checkModemManager(const SystemRoot &root, const PortFacts &port, const ProcessTable &processes,
                       QList<Finding> &findings);

// Beyond one port: the USB serial adapters in /sys, with their driver and ports, or none.
void checkUsbAdapters(const SystemRoot &root, QList<Finding> &findings);
// The kernel's last messages on USB devices, or how to see them.
void checkKernelLog(const SystemRoot &root, QList<Finding> &findings);

// A word the shell takes as it stands: quoted unless it is plainly safe.
QString shellWord(const QString &word);
// "minicom (PID 4242)"
QString processText(const Process &process);
// Four lower-case hex digits, as sysfs writes USB ids.
bool isUsbId(const QString &id);

} // namespace zarvik
