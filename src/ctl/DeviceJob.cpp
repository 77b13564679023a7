/*
 * Runs one read-out or one programming on a port of its own and reports it through signals. The
 * constructor connects the exchange and the safe programming to the job, and start then chooses
 * the read-out, the playback or the normal programming. Progress comes from the exchange in either
 * case; the end comes through onReadFinished or onProgrammed, which both store the result by way
 * of finish.
 */
#include "DeviceJob.h"

#include "Backups.h"
#include "Context.h"

#include <algorithm>

namespace zarvik::ctl {

DeviceJob::DeviceJob(const Context &context, const QString &portName, Task task,
                     const CellImage &image, const Options &options, QObject *parent)
    : QObject(parent), m_port(context.makePort(portName)), m_image(image), m_task(task),
      m_options(options)
{
    connect(m_port.get(), &BytePort::notice, this,
            [this](const QString &text) { m_notices << text; });
    connect(&m_exchange, &Exchange::progressChanged, this, &DeviceJob::onProgress);
    // Counts each change to a state other than Idle; onProgress takes this count less one as the
    // steps already behind it.
    connect(&m_exchange, &Exchange::stateChanged, this, [this](Exchange::State state) {
        if (state != Exchange::State::Idle)
            ++m_stepsBegun;
    });
    if (task == Task::Read)
        connect(&m_exchange, &Exchange::finished, this, &DeviceJob::onReadFinished);
    else
        connect(&m_programming, &SafeProgramming::finished, this, &DeviceJob::onProgrammed);
    connect(&m_programming, &SafeProgramming::otherDevice, this, [this](const QString &which) {
        if (!m_options.force) {
            m_programming.cancel();
            return;
        }
        m_notices << QStringLiteral("Das Gerät ist %1: mit --force programmiert.").arg(which);
        m_programming.proceed();
    });
}

void DeviceJob::start()
{
    if (m_task == Task::Read) {
        m_exchange.startReadout();
        return;
    }
    // Stays an empty function without a backup path, and both calls below get it that way.
    SafeProgramming::BackupWriter backup;
    // The batch's other backups are spared when the folder is pruned.
    if (!m_options.backupPath.isEmpty())
        backup = rt1::backupWriter(m_options.backupPath, m_port->port(), m_options.batchBackups);
    if (m_options.playBack)
        m_programming.playBack(m_image, m_options.verify, backup);
    else
        m_programming.start(m_options.verify, backup, m_options.identity);
}

void DeviceJob::cancel()
{
    if (m_done)
        return;
    if (m_task == Task::Read)
        m_exchange.cancel();
    else
        m_programming.cancel();
}

QString DeviceJob::cancelText() const
{
    return m_task == Task::Read ? m_exchange.cancelText() : m_programming.cancelText();
}

void DeviceJob::onProgress(int percent)
{
    const int steps = m_task == Task::Program ? m_programming.stepCount() : 1;
    // Spreads one exchange's percent over all steps: with 3 steps, the second begun and at 50, (1
    // * 100 + 50) / 3 gives 50. The max keeps the first term at 0 before any step has begun.
    m_percent = (std::max(0, m_stepsBegun - 1) * 100 + percent) / steps;
    emit progressed();
}

void DeviceJob::onReadFinished(const Outcome &outcome)
{
    finish(outcome.ok(), outcome.summary());
}

void DeviceJob::onProgrammed(const ProgrammingResult &result)
{
    // Copied before the kind is looked at, so the accessors also answer for a device that was
    // refused.
    m_differences = result.differences;
    m_backupWritten = result.backupWritten;
    m_effect = result.effect();
    m_effectText = result.effectText();
    if (result.kind == ProgrammingResult::Kind::OtherDevice) {
        finish(false, result.text + QStringLiteral("; --force programmiert trotzdem"));
        return;
    }
    finish(result.ok(), result.outcome.summary(result.text));
}

void DeviceJob::finish(bool ok, const QString &message)
{
    m_ok = ok;
    m_message = message;
    // Everything is stored before the signal goes out, so a slot on done finds the result and the
    // message in place.
    m_done = true;
    emit done();
}

} // namespace zarvik::ctl
