#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zarvik {

// A serial port the system knows, as far as it tells.
struct PortInfo
{
    QString portName;     // as QSerialPortInfo names it, e.g. "ttyUSB0"
    QString location;     // device file, e.g. "/dev/ttyUSB0"
    QString description;  // may be empty
    QString manufacturer; // may be empty
    QString serialNumber; // may be empty
    // An FTDI adapter's latency timer in ms, where the system keeps it beside the port
    // (Windows: the adapter's device parameters); nothing elsewhere.
    std::optional<int> latencyMs;
};

// A stable name for an adapter (Linux: /dev/serial/by-id/usb-...), and the device file
// it points to now.
struct StableName
{
    QString path;
    QString target; // resolved, e.g. "/dev/ttyUSB0"; empty when it points nowhere
};

inline constexpr char kByIdFolder[] = "/dev/serial/by-id";

QList<PortInfo> availablePorts();
// The device a port name opens, as PortInfo::location names it: the menu's "COM1".."COM4"
// are the system's first four serial ports (Linux: /dev/ttyS0../dev/ttyS3); every other
// name, and every name on Windows, stands for itself.
QString portLocation(const QString &name);
// Whether the system gives adapters stable names (Linux: kByIdFolder; Windows: none).
bool hasStableNames();
// The symbolic links in folder, sorted by name; an absent folder gives none.
QList<StableName> stableNames(const QString &folder = QString::fromLatin1(kByIdFolder));

} // namespace zarvik
