#pragma once

#include "ConfigImage.h"
#include "Exchange.h"
#include "RS232.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zarvik::ctl {

// One device on one port: a read-out, or a programming with an optional read-back that
// compares cells 0..125. Several jobs run side by side in the one event loop.
class DeviceJob : public QObject
{
    Q_OBJECT
public:
    enum class Task { Read, Program };

    DeviceJob(const QString &portName, Task task, const CellImage &image, bool verify,
              QObject *parent = nullptr);

    Exchange &exchange() { return m_exchange; }
    QString portName() const { return m_port.port(); }
    void start();
    // Stops the job where it is; it ends with a line that says where.
    void cancel();

    bool isDone() const { return m_done; }
    bool succeeded() const { return m_ok; }
    // The result or the error in the window's words, with what the line showed on a failure.
    QString message() const { return m_message; }
    // "Zelle 10: erwartet 7, gelesen 9" for every cell the read-back found different.
    const QStringList &differences() const { return m_differences; }
    // The read-out, or after a verification the cells read back.
    const CellImage &image() const { return m_image; }
    int percent() const { return m_percent; }

signals:
    void progressed();
    void done();

private:
    void onProgress(int percent);
    void onFinished(const Outcome &outcome);
    void startVerify();
    void finish(bool ok, const QString &message);

    RS232 m_port;
    CellImage m_image;
    Exchange m_exchange{m_port, m_image};
    Task m_task;
    bool m_verify = false;
    bool m_verifying = false;
    bool m_cancelled = false;
    CellImage m_programmed{};
    QStringList m_differences;
    int m_percent = 0;
    bool m_done = false;
    bool m_ok = false;
    QString m_message;
};

} // namespace zarvik::ctl

namespace zarvik::ctl {

class Progress;

// Starts every job and runs the event loop until all have ended. A stop signal (SIGINT,
// SIGTERM, SIGHUP) meanwhile cancels the jobs still running; its number is returned then,
// 0 otherwise.
int runJobs(const QList<DeviceJob *> &jobs, Progress &progress);

} // namespace zarvik::ctl
