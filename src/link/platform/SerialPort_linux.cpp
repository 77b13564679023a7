/*
 * Creates the RS232-backed port and reduces different names of one device to a single comparable
 * path.
 */
#include "SerialPort.h"

#include "RS232.h"

#include <QFileInfo>

namespace zarvik {

std::unique_ptr<BytePort> makeSerialPort(QObject *parent)
{
    return std::make_unique<RS232>(parent);
}

QString portIdentity(const QString &name)
{
    const QString device = QFileInfo(RS232::systemLocation(name)).canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist.
    return device.isEmpty() ? name : device;
}

} // namespace zarvik
