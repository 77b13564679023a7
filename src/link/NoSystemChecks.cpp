// Platforms whose system facts are not examined yet: the check of a port is the device's
// answer alone.
#include "ConnectionCheck.h"

namespace zarvik {

QList<Finding> checkSystem(const QString &portName, const QString &root)
{
    Q_UNUSED(portName)
    Q_UNUSED(root)
    return {};
}

} // namespace zarvik
