#include "PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace zarvik {

QList<PortInfo> availablePorts()
{
    QList<PortInfo> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        ports.append({info.portName(), info.systemLocation(), info.description(),
                      info.manufacturer(), info.serialNumber()});
    }
    std::sort(ports.begin(), ports.end(),
              [](const PortInfo &a, const PortInfo &b) { return a.location < b.location; });
    return ports;
}

QList<StableName> stableNames(const QString &folder)
{
    QList<StableName> names;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink())
            continue;
        // canonicalFilePath() is empty for a link whose target is gone.
        names.append({entry.absoluteFilePath(), entry.canonicalFilePath()});
    }
    return names;
}

} // namespace zarvik
