#pragma once

#include <QList>
#include <QString>

namespace zarvik::ctl {

class Console;
class DeviceJob;

// A progress bar on standard error while devices are read or programmed, or while a large
// site is checked and drawn; silent when standard error is no terminal (scripts, logs).
class Progress
{
public:
    Progress(Console &console, const QString &label, const QList<DeviceJob *> &jobs);
    // For work that tells its own step and how far it is (show).
    explicit Progress(Console &console);
    // The devices' bar.
    void update();
    // The bar of a step, `permille` from 0 to 1000; without a bar where it is -1 (the step
    // cannot tell how far it is).
    void show(const QString &step, int permille);
    // Clears the bar's line so that the results start on a clean line.
    void finish();

private:
    void draw(const QString &label, int percent, const QString &after);
    void put(const QString &line);

    Console &m_console;
    QString m_label;
    QList<DeviceJob *> m_jobs;
    bool m_enabled = false;
    QString m_shown;
};

} // namespace zarvik::ctl
