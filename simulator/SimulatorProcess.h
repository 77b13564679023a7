#pragma once

#include "ConfigImage.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

// One zarvik-sim run: started with the given options plus a cells file and a dump file
// in a folder of its own, stopped with SIGTERM.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(QStringList options = {},
                              const zarvik::CellImage &cells = zarvik::CellImage{});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    static QString program();

    // Starts the simulator and waits (bounded) for the terminal path it prints first.
    bool start();
    // Ends the simulator; true when it has exited and written its dump.
    bool stop();
    // Waits (bounded) for a simulator that ends by itself (--vanish-after).
    bool waitForExit();

    QString terminalPath() const { return m_terminalPath; }
    qint64 processId() const { return m_process.processId(); }
    // A path inside this run's folder, e.g. for --link.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The cells as the simulator wrote them on exit.
    std::optional<zarvik::CellImage> dump() const;
    QString errorText() const { return m_error; }

    static bool writeCells(const QString &fileName, const zarvik::CellImage &cells);
    static std::optional<zarvik::CellImage> readCells(const QString &fileName);

private:
    QTemporaryDir m_dir;
    QStringList m_options;
    zarvik::CellImage m_cells;
    QProcess m_process;
    QString m_terminalPath;
    QString m_error;
};
