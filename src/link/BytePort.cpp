/*
 * Renames a port and, if it is open, moves the open line to the new name.
 */
#include "BytePort.h"

namespace zarvik {

PortResult BytePort::setPort(const QString &name)
{
    if (name == m_name)
        return {};
    // Set before open(), which works under the current name.
    m_name = name;
    if (!isOpen())
        return {};
    close();
    PortResult result = open();
    if (!result.ok())
        result.message = unableToOpenText(result.errorNumber);
    return result;
}

} // namespace zarvik
