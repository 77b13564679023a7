#include "SimulatorProcess.h"

#include <QFile>
#include <QTextStream>

namespace {
constexpr int kStartMs = 5000;
constexpr int kStopMs = 5000;
} // namespace

SimulatorProcess::SimulatorProcess(QStringList options, const zarvik::CellImage &cells)
    : m_options(std::move(options)), m_cells(cells)
{
}

SimulatorProcess::~SimulatorProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        stop();
}

QString SimulatorProcess::program()
{
    return QStringLiteral(ZARVIK_SIM_PATH);
}

bool SimulatorProcess::start()
{
    const QString cellsFile = path("cells.txt");
    if (!m_dir.isValid() || !writeCells(cellsFile, m_cells)) {
        m_error = "cannot prepare the simulator's folder";
        return false;
    }
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program(),
                    QStringList{"--cells", cellsFile, "--dump", path("dump.txt")} + m_options);
    if (!m_process.waitForStarted(kStartMs)) {
        m_error = m_process.errorString();
        return false;
    }
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(kStartMs)) {
            m_error = "the simulator printed no terminal path";
            return false;
        }
    }
    m_terminalPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_terminalPath.isEmpty();
}

bool SimulatorProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(kStopMs)) {
            m_process.kill();
            m_process.waitForFinished(kStopMs);
            return false;
        }
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

bool SimulatorProcess::waitForExit()
{
    return m_process.state() == QProcess::NotRunning || m_process.waitForFinished(kStopMs);
}

std::optional<zarvik::CellImage> SimulatorProcess::dump() const
{
    return readCells(path("dump.txt"));
}

bool SimulatorProcess::writeCells(const QString &fileName, const zarvik::CellImage &cells)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    for (const auto value : cells)
        out << int(value) << '\n';
    out.flush();
    return out.status() == QTextStream::Ok;
}

std::optional<zarvik::CellImage> SimulatorProcess::readCells(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    zarvik::CellImage cells{};
    for (auto &cell : cells) {
        bool ok = false;
        const int value = QString::fromLatin1(file.readLine()).trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255)
            return std::nullopt;
        cell = static_cast<std::uint8_t>(value);
    }
    return cells;
}
