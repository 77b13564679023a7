#pragma once

#include <QList>
#include <QString>

namespace zarvik::ctl {

class DeviceJob;

// A progress bar on standard error while devices are read or programmed; silent when
// standard error is no terminal (scripts, logs).
class Progress
{
public:
    Progress(const QString &label, const QList<DeviceJob *> &jobs);
    void update();
    // Clears the bar's line so that the results start on a clean line.
    void finish();

private:
    QString m_label;
    QList<DeviceJob *> m_jobs;
    bool m_enabled = false;
    QString m_shown;
};

} // namespace zarvik::ctl
