#include "SiteWork.h"

#include "StopSignals.h"

#include <QCoreApplication>

namespace zarvik::ctl {

rt1::SaveResult saveWhole(const QString &path, const QByteArray &bytes, int &stopStatus)
{
    StopSignals stop;
    const rt1::SaveResult saved = rt1::saveFile(path, bytes);
    // Hears a signal that came while the file was written.
    QCoreApplication::processEvents();
    stopStatus = stop.received() != 0 ? stop.exitStatus() : 0;
    return saved;
}

} // namespace zarvik::ctl
