#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QThread>

// Under Wine the simulator is a Linux program on a pseudo-terminal, which a Windows process
// cannot start. tools/wine/simulator-broker.sh starts it on request and maps the terminal to
// a COM port. The two sides talk through files in the folder ZARVIK_SIM_BROKER names:
//   ID.start  the simulator's arguments, one per line (this side writes it)
//   ID.port   "COMn" once the simulator is ready (the broker)
//   ID.stop   end it with SIGTERM (this side)
//   ID.exit   its exit status once it has ended, by itself or on request (the broker)
//   ID.err    what it said on its error output (the broker)

namespace {
constexpr int kStartMs = 10000;
constexpr int kStopMs = 5000;
} // namespace

struct SimulatorProcess::Run
{
    QString id;
    bool running = false;
    int exitStatus = -1;

    static QString folder() { return qEnvironmentVariable("ZARVIK_SIM_BROKER"); }
    QString file(const QString &ending) const { return QDir(folder()).filePath(id + ending); }

    // Waits (bounded) for a file of the broker's; its text, or nothing after the time.
    std::optional<QByteArray> await(const QString &ending, int ms) const
    {
        const QDeadlineTimer deadline(ms);
        do {
            QFile answer(file(ending));
            if (answer.open(QIODevice::ReadOnly))
                return answer.readAll().trimmed();
            QThread::msleep(5);
        } while (!deadline.hasExpired());
        return std::nullopt;
    }

    // The exit status once the broker has said it; false while it has not.
    bool ended(int ms)
    {
        if (!running)
            return true;
        const auto status = await(".exit", ms);
        if (!status)
            return false;
        running = false;
        exitStatus = status->toInt();
        return true;
    }
};

SimulatorProcess::SimulatorProcess(QStringList options, const zarvik::CellImage &cells)
    : m_options(std::move(options)), m_cells(cells), m_run(std::make_unique<Run>())
{
    static int runs = 0;
    m_run->id = QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(++runs);
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_run->running)
        stop();
}

bool SimulatorProcess::canLink()
{
    return false;
}

qint64 SimulatorProcess::processId() const
{
    return 0;
}

bool SimulatorProcess::start()
{
    if (Run::folder().isEmpty()) {
        m_error = "no simulator under Wine: ZARVIK_SIM_BROKER is not set "
                  "(tools/wine/run-test.sh sets it)";
        return false;
    }
    if (m_options.contains("--link")) {
        m_error = "--link names no COM port";
        return false;
    }
    if (!m_dir.isValid() || !writeCells(path("cells.txt"), m_cells)) {
        m_error = "cannot prepare the simulator's folder";
        return false;
    }
    QSaveFile request(m_run->file(".start"));
    if (!request.open(QIODevice::WriteOnly)) {
        m_error = "cannot write to the simulator broker's folder";
        return false;
    }
    for (const QString &argument : arguments())
        request.write(QDir::toNativeSeparators(argument).toUtf8() + '\n');
    if (!request.commit()) {
        m_error = "cannot write to the simulator broker's folder";
        return false;
    }
    m_run->running = true;
    const QDeadlineTimer deadline(kStartMs);
    while (!deadline.hasExpired()) {
        if (const auto port = m_run->await(".port", 20)) {
            m_terminalPath = QString::fromUtf8(*port);
            return !m_terminalPath.isEmpty();
        }
        if (m_run->ended(0)) {
            QFile said(m_run->file(".err"));
            said.open(QIODevice::ReadOnly);
            m_error = "the simulator ended at once: " + QString::fromUtf8(said.readAll());
            return false;
        }
    }
    m_error = "the simulator broker did not answer (is it running?)";
    return false;
}

bool SimulatorProcess::stop()
{
    if (m_run->running) {
        QFile request(m_run->file(".stop"));
        request.open(QIODevice::WriteOnly);
        request.close();
        if (!m_run->ended(kStopMs))
            return false;
    }
    return m_run->exitStatus == 0;
}

bool SimulatorProcess::waitForExit()
{
    return m_run->ended(kStopMs);
}
