/*
 * Runs the simulator as a child process through QProcess, with blocking, bounded waits instead of
 * signals. start() writes the cells file, launches the program and takes the first line of its
 * output as the terminal path; stop() asks it to end and judges the exit.
 */
#include "SimulatorProcess.h"

#include <QProcess>

namespace {
constexpr int kStartMs = 5000;
constexpr int kStopMs = 5000;
} // namespace

struct SimulatorProcess::Run
{
    QProcess process;
};

SimulatorProcess::SimulatorProcess(QStringList options, const zarvik::CellImage &cells)
    : m_options(std::move(options)), m_cells(cells), m_run(std::make_unique<Run>())
{
}

// Stopping comes before the members are destroyed, so the folder in m_dir still exists while the
// simulator writes its dump.
SimulatorProcess::~SimulatorProcess()
{
    if (m_run->process.state() != QProcess::NotRunning)
        stop();
}

bool SimulatorProcess::canLink()
{
    return true;
}

qint64 SimulatorProcess::processId() const
{
    return m_run->process.processId();
}

bool SimulatorProcess::start()
{
    if (!m_dir.isValid() || !writeCells(path("cells.txt"), m_cells)) {
        m_error = "cannot prepare the simulator's folder";
        return false;
    }
    QProcess &process = m_run->process;
    // Error output goes straight to the caller's stderr, which leaves only standard output to be
    // searched for the path.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(ZARVIK_SIM_PATH), arguments());
    if (!process.waitForStarted(kStartMs)) {
        m_error = process.errorString();
        return false;
    }
    // Output may arrive in pieces, so this waits for a full line; kStartMs applies anew to each
    // piece.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(kStartMs)) {
            m_error = "the simulator printed no terminal path";
            return false;
        }
    }
    m_terminalPath = QString::fromLocal8Bit(process.readLine()).trimmed();
    return !m_terminalPath.isEmpty();
}

bool SimulatorProcess::stop()
{
    QProcess &process = m_run->process;
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kStopMs)) {
            process.kill();
            // Collects the killed process; the result stays false, as it had no chance to exit by
            // itself.
            process.waitForFinished(kStopMs);
            return false;
        }
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool SimulatorProcess::waitForExit()
{
    QProcess &process = m_run->process;
    return process.state() == QProcess::NotRunning || process.waitForFinished(kStopMs);
}
