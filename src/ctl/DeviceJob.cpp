#include "DeviceJob.h"

#include "Progress.h"
#include "Protocol.h"

#include <QEventLoop>
#include <QTimer>

namespace zarvik::ctl {

DeviceJob::DeviceJob(const QString &portName, Task task, const CellImage &image, bool verify,
                     QObject *parent)
    : QObject(parent), m_image(image), m_task(task), m_verify(verify && task == Task::Program)
{
    m_port.setPort(portName);
    connect(&m_exchange, &Exchange::statusChanged, this,
            [this](const QString &text, Exchange::StatusColour, const QString &detail) {
                onStatus(detail.isEmpty() ? text
                                          : text.trimmed() + QStringLiteral(" (") + detail + ')');
            });
    connect(&m_exchange, &Exchange::errorBox, this, &DeviceJob::onStatus);
    connect(&m_exchange, &Exchange::progressChanged, this, &DeviceJob::onProgress);
    connect(&m_exchange, &Exchange::finished, this, &DeviceJob::onFinished);
}

void DeviceJob::start()
{
    if (m_task == Task::Read)
        m_exchange.LeseButtonClick();
    else
        m_exchange.ProgButtonClick();
}

void DeviceJob::onStatus(const QString &text)
{
    // Starting an exchange empties the status line; keep the last real text.
    if (!text.isEmpty())
        m_status = text.trimmed();
}

void DeviceJob::onProgress(int percent)
{
    m_percent = m_verify ? (m_verifying ? 50 : 0) + percent / 2 : percent;
    emit progressed();
}

void DeviceJob::onFinished(bool ok)
{
    if (!ok) {
        finish(false, m_verifying ? QStringLiteral("Daten programmiert; Prüfung: %1").arg(m_status)
                                  : m_status);
        return;
    }
    if (m_verify && !m_verifying) {
        // Not from inside the port's own notification: the read-back reopens the port.
        QTimer::singleShot(0, this, &DeviceJob::startVerify);
        return;
    }
    if (!m_verifying) {
        finish(true, m_status);
        return;
    }
    for (int i = 0; i < kProgramCellCount; ++i) {
        if (m_image[i] != m_programmed[i])
            m_differences << QStringLiteral("Zelle %1: erwartet %2, gelesen %3")
                                 .arg(i)
                                 .arg(m_programmed[i])
                                 .arg(m_image[i]);
    }
    if (m_differences.isEmpty())
        finish(true, QStringLiteral("Daten erfolgreich programmiert und geprüft"));
    else
        finish(false, QStringLiteral("Prüfung fehlgeschlagen: %1 von %2 Zellen verschieden")
                          .arg(m_differences.size())
                          .arg(kProgramCellCount));
}

void DeviceJob::startVerify()
{
    // What the device should hold now, the cells 60..62 of the programming start included.
    m_programmed = m_image;
    m_verifying = true;
    m_exchange.LeseButtonClick();
}

void DeviceJob::finish(bool ok, const QString &message)
{
    m_ok = ok;
    m_message = message;
    m_done = true;
    emit done();
}

} // namespace zarvik::ctl

namespace zarvik::ctl {

void runJobs(const QList<DeviceJob *> &jobs, Progress &progress)
{
    QEventLoop loop;
    qsizetype remaining = jobs.size();
    for (DeviceJob *job : jobs) {
        QObject::connect(job, &DeviceJob::progressed, &loop, [&progress] { progress.update(); });
        QObject::connect(job, &DeviceJob::done, &loop, [&] {
            progress.update();
            if (--remaining == 0)
                loop.quit();
        });
    }
    progress.update();
    // A port that cannot be opened ends its job right inside start().
    for (DeviceJob *job : jobs)
        job->start();
    if (remaining > 0)
        loop.exec();
    progress.finish();
}

} // namespace zarvik::ctl
