#pragma once

#include "ConfigImage.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// One zarvik-sim run: started with the given options plus a cells file and a dump file
// in a folder of its own, stopped with SIGTERM. On Linux it is the test's child on a
// pseudo-terminal. The Windows build runs under Wine, where the simulator, a Linux program,
// is started by the Linux side (tools/wine/simulator-broker.sh) and reached as a COM port.
class SimulatorProcess
{
public:
    explicit SimulatorProcess(QStringList options = {},
                              const zarvik::CellImage &cells = zarvik::CellImage{});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // Whether --link PATH gives a port name the test can open (not so for a COM port).
    static bool canLink();

    // Starts the simulator and waits (bounded) for the terminal path it prints first.
    bool start();
    // Ends the simulator; true when it has exited and written its dump.
    bool stop();
    // Waits (bounded) for a simulator that ends by itself (--vanish-after).
    bool waitForExit();

    // The name to open the port by: a pseudo-terminal, or "COMn" under Wine.
    QString terminalPath() const { return m_terminalPath; }
    // The simulator's process on Linux; 0 under Wine, where it is none of the test's.
    qint64 processId() const;
    // A path inside this run's folder, e.g. for --link.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The cells as the simulator wrote them on exit.
    std::optional<zarvik::CellImage> dump() const;
    QString errorText() const { return m_error; }

    static bool writeCells(const QString &fileName, const zarvik::CellImage &cells);
    static std::optional<zarvik::CellImage> readCells(const QString &fileName);

private:
    struct Run; // the running simulator, each platform its own way
    QStringList arguments() const;

    QTemporaryDir m_dir;
    QStringList m_options;
    zarvik::CellImage m_cells;
    std::unique_ptr<Run> m_run;
    QString m_terminalPath;
    QString m_error;
};
