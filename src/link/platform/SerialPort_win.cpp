#include "SerialPort.h"

#include "Win32Port.h"

namespace zarvik {

std::unique_ptr<BytePort> makeSerialPort(QObject *parent)
{
    return std::make_unique<Win32Port>(parent);
}

QString portIdentity(const QString &name)
{
    // Port names are not case-sensitive; the device path prefix names the same port.
    QString port = name;
    if (port.startsWith(QLatin1String("\\\\.\\")) || port.startsWith(QLatin1String("\\\\?\\")))
        port.remove(0, 4);
    return port.toUpper();
}

} // namespace zarvik
