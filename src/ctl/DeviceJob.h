#pragma once

#include "BytePort.h"
#include "ConfigImage.h"
#include "Exchange.h"
#include "SafeProgramming.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace zarvik::ctl {

struct Context;

// What a programming job does besides programming.
struct DeviceJobOptions
{
    bool verify = false;
    // Is the device read first another one than meant? Then it is not programmed, unless
    // `force` says to all the same.
    SafeProgramming::Identity identity;
    bool force = false;
    QString backupPath;       // the backup file of this device; empty: no backup
    QStringList batchBackups; // the backup files of every device of the batch
    // The image goes out exactly as it is, cells 60..62 included: a backup played back.
    bool playBack = false;
};

// One device on one port: a read-out, or a programming with the window's safety nets (a
// backup before it, a read-back check after it). Several jobs run side by side in the one
// event loop. Its port comes from the run's context.
class DeviceJob : public QObject
{
    Q_OBJECT
public:
    enum class Task { Read, Program };

    using Options = DeviceJobOptions;

    DeviceJob(const Context &context, const QString &portName, Task task, const CellImage &image,
              const Options &options = {}, QObject *parent = nullptr);

    Exchange &exchange() { return m_exchange; }
    QString portName() const { return m_port->port(); }
    void start();
    // Stops the job where it is; it ends with a line that says where.
    void cancel();
    // That line, were the job cancelled now; empty before it has started.
    QString cancelText() const;

    bool isDone() const { return m_done; }
    bool succeeded() const { return m_ok; }
    // The result or the error in the window's words, with what the line showed on a failure.
    QString message() const { return m_message; }
    // What opening the port did besides (a stale lock file removed), in the order it came.
    const QStringList &notices() const { return m_notices; }
    // Every cell the read-back found different.
    const QList<CellDifference> &differences() const { return m_differences; }
    // The backup file written, empty when none was.
    QString backupPath() const { return m_backupWritten ? m_options.backupPath : QString(); }
    // The read-out.
    const CellImage &image() const { return m_image; }
    // What the programming did to the device, and that in words for a record.
    ProgrammingEffect effect() const { return m_effect; }
    QString effectText() const { return m_effectText; }
    int percent() const { return m_percent; }

signals:
    void progressed();
    void done();

private:
    void onProgress(int percent);
    void onReadFinished(const Outcome &outcome);
    void onProgrammed(const ProgrammingResult &result);
    void finish(bool ok, const QString &message);

    std::unique_ptr<BytePort> m_port;
    CellImage m_image;
    Exchange m_exchange{*m_port, m_image};
    SafeProgramming m_programming{m_exchange, m_image};
    Task m_task;
    Options m_options;
    int m_stepsBegun = 0; // exchanges this job has begun
    bool m_backupWritten = false;
    QList<CellDifference> m_differences;
    ProgrammingEffect m_effect = ProgrammingEffect::None;
    QString m_effectText;
    QStringList m_notices;
    int m_percent = 0;
    bool m_done = false;
    bool m_ok = false;
    QString m_message;
};

} // namespace zarvik::ctl
