#include "DeviceJob.h"

#include "Progress.h"
#include "Protocol.h"
#include "StopSignals.h"

#include <QEventLoop>
#include <QTimer>

namespace zarvik::ctl {

namespace {
// One line for the user: the status text of the window, and what it cannot show.
QString describe(const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::OpenFailed:
        return outcome.detail.isEmpty()
                   ? outcome.text.trimmed()
                   : outcome.text.trimmed() + QStringLiteral(" (") + outcome.detail + ')';
    case Outcome::Kind::TimedOut:
    case Outcome::Kind::PortLost: {
        const QString line = outcome.lineDetail();
        return line.isEmpty() ? outcome.text : outcome.text + QStringLiteral(" (") + line + ')';
    }
    case Outcome::Kind::Done:
    case Outcome::Kind::SendFailed:
    case Outcome::Kind::Cancelled:
        break;
    }
    return outcome.text;
}
} // namespace

DeviceJob::DeviceJob(const QString &portName, Task task, const CellImage &image, bool verify,
                     QObject *parent)
    : QObject(parent), m_image(image), m_task(task), m_verify(verify && task == Task::Program)
{
    m_port.setPort(portName);
    connect(&m_exchange, &Exchange::progressChanged, this, &DeviceJob::onProgress);
    connect(&m_exchange, &Exchange::finished, this, &DeviceJob::onFinished);
}

void DeviceJob::start()
{
    if (m_task == Task::Read)
        m_exchange.startReadout();
    else
        m_exchange.startProgramming();
}

void DeviceJob::cancel()
{
    if (m_done)
        return;
    m_cancelled = true;
    if (m_exchange.state() != Exchange::State::Idle) {
        m_exchange.cancel(); // ends through onFinished()
        return;
    }
    // Between the programming and its read-back.
    finish(false, QStringLiteral("Daten programmiert; Prüfung: abgebrochen bei Zelle 0"));
}

void DeviceJob::onProgress(int percent)
{
    m_percent = m_verify ? (m_verifying ? 50 : 0) + percent / 2 : percent;
    emit progressed();
}

void DeviceJob::onFinished(const Outcome &outcome)
{
    if (!outcome.ok()) {
        const QString message = describe(outcome);
        finish(false, m_verifying ? QStringLiteral("Daten programmiert; Prüfung: %1").arg(message)
                                  : message);
        return;
    }
    if (m_verify && !m_verifying) {
        // Not from inside the port's own notification: the read-back reopens the port.
        QTimer::singleShot(0, this, &DeviceJob::startVerify);
        return;
    }
    if (!m_verifying) {
        finish(true, outcome.text);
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
    if (m_cancelled || m_done)
        return;
    // What the device should hold now, the cells 60..62 of the programming start included.
    m_programmed = m_image;
    m_verifying = true;
    m_exchange.startReadout();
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

int runJobs(const QList<DeviceJob *> &jobs, Progress &progress)
{
    QEventLoop loop;
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &loop, [&jobs] {
        for (DeviceJob *job : jobs)
            job->cancel();
    });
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
    return stop.received();
}

} // namespace zarvik::ctl
