/*
 * Lists the machine's serial ports through Qt, sorted by device path, and maps the first Windows
 * port names to Linux device files.
 */
#include "PortList.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace zarvik {

bool hasStableNames()
{
    return true;
}

QString portLocation(const QString &name)
{
    // COM1 to COM4 become /dev/ttyS0 to /dev/ttyS3; COM5 or com1 comes back unchanged.
    for (int i = 0; i < 4; ++i) {
        if (name == QStringLiteral("COM%1").arg(i + 1))
            return QStringLiteral("/dev/ttyS%1").arg(i);
    }
    return name;
}

QList<PortInfo> availablePorts()
{
    QList<PortInfo> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        // The latency timer is the connection check's to read, in sysfs.
        ports.append({info.portName(), info.systemLocation(), info.description(),
                      info.manufacturer(), info.serialNumber(), std::nullopt});
    }
    // Paths compare as text, so /dev/ttyUSB10 comes before /dev/ttyUSB2.
    std::sort(ports.begin(), ports.end(),
              [](const PortInfo &a, const PortInfo &b) { return a.location < b.location; });
    return ports;
}

} // namespace zarvik
