// Times read-out and programming against zarvik-sim: paced at 19200 baud against the
// time the bytes alone need on the wire, and unpaced for the tool's own cost per cell.

#include "Exchange.h"
#include "Protocol.h"
#include "RS232.h"
#include "SafeProgramming.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zarvik;

namespace {

// Puts read-outs and programmings through a serial link to a simulated device and prints median
// times as a table. main goes through paced jobs, then the two safety nets, then unpaced jobs;
// each call of measure sets up its own simulator, port and exchange, so no row inherits state from
// another. Inside measure a local event loop turns the asynchronous finished signals into one
// timed run after the other. Failures add up over the rows and alone decide the exit status.
constexpr int kBaud = 19200;
// Ten bit times per byte: 10 * 1000 / 19200 is about 0.521 ms, so the 508 bytes of a programming
// need about 264.6 ms on the wire.
constexpr double kByteMs = 10.0 * 1000.0 / kBaud;
// Bytes on the wire: lead-in, then request and answer per cell.
constexpr int kReadBytes = kLeadInLength + kReadCellCount * 3;
constexpr int kProgramBytes = kLeadInLength + kProgramCellCount * 4;

struct Timing
{
    double medianMs = 0;
    double handlingUs = 0; // median time from a receive notification to the next request
    int failures = 0;
};

// Works on its own copy, so sorting leaves the caller's samples in order. With an even count it
// picks the upper of the two middle values: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

enum class Job { Readout, Programming, ProgrammingChecked, BackupProgramming };

Timing measure(const QStringList &simOptions, Job job, int runs)
{
    CellImage cells;
    // The cast keeps the low eight bits: cell 7 gives 270, stored as 14. As 37 is odd, no value
    // repeats within 256 cells.
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(i * 37 + 11);
    SimulatorProcess sim(simOptions, cells);
    Timing timing;
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
        // A simulator that does not start counts as a failure of every requested run, so main
        // still ends with status 1.
        timing.failures = runs;
        return timing;
    }
    RS232 port;
    port.setPort(sim.terminalPath());
    // Connected around the exchange's own handler, so the two stamps enclose it.
    QElapsedTimer handling;
    std::vector<double> handlingUs;
    // Qt calls slots in the order they were connected, so this has to stay ahead of the Exchange
    // constructor, and the second connection behind it.
    QObject::connect(&port, &RS232::rxChar, [&] { handling.start(); });
    CellImage edata = cells;
    Exchange exchange(port, edata);
    SafeProgramming safe(exchange, edata);
    QObject::connect(&port, &RS232::rxChar,
                     [&] { handlingUs.push_back(handling.nsecsElapsed() / 1e3); });
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QEventLoop loop;
        bool ok = false;
        const auto exchangeEnded =
            QObject::connect(&exchange, &Exchange::finished, &loop, [&](const Outcome &outcome) {
                // In a programming job the end of an exchange need not be the end of the run;
                // quitting here would stop the clock before SafeProgramming has reported its
                // result.
                if (job != Job::Readout)
                    return;
                ok = outcome.ok();
                loop.quit();
            });
        const auto programmingEnded = QObject::connect(&safe, &SafeProgramming::finished, &loop,
                                                       [&](const ProgrammingResult &result) {
                                                           ok = result.ok();
                                                           loop.quit();
                                                       });
        QElapsedTimer timer;
        timer.start();
        switch (job) {
        case Job::Readout:
            exchange.startReadout();
            break;
        case Job::Programming:
            safe.start(false);
            break;
        case Job::ProgrammingChecked:
            safe.start(true);
            break;
        case Job::BackupProgramming:
            // The file itself is not part of the line's time.
            safe.start(false, [](const CellImage &) { return QString(); });
            break;
        }
        // quit() has no effect on a loop that is not running yet, so a run relies on its finished
        // signal coming from events handled in here.
        loop.exec();
        // The time of a failed run goes into the median too; only the failure count tells it
        // apart.
        times.push_back(timer.nsecsElapsed() / 1e6);
        // Both lambdas refer to this run's ok and loop, so neither connection may outlive the
        // iteration.
        QObject::disconnect(exchangeEnded);
        QObject::disconnect(programmingEnded);
        if (!ok)
            ++timing.failures;
    }
    timing.medianMs = median(times);
    timing.handlingUs = median(handlingUs);
    return timing;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 7;
    const QStringList args = app.arguments();
    const int runsAt = args.indexOf("--runs");
    if (runsAt > 0 && runsAt + 1 < args.size())
        runs = std::max(1, args.at(runsAt + 1).toInt());

    int failures = 0;
    struct Kind
    {
        const char *name;
        Job job;
        int wireBytes;
        int cells;
    };
    const Kind kinds[] = {{"read-out", Job::Readout, kReadBytes, kReadCellCount},
                          {"programming", Job::Programming, kProgramBytes, kProgramCellCount}};

    std::printf("%d runs each, median\n", runs);
    double programmingMs = 0;
    for (const Kind &kind : kinds) {
        const Timing paced = measure({"--baud", QString::number(kBaud)}, kind.job, runs);
        const double wireMs = kind.wireBytes * kByteMs;
        std::printf("%-12s at %d baud: %7.1f ms, wire %5.1f ms (%d byte times), ratio %.3f, "
                    "handling %.1f us per answer\n",
                    kind.name, kBaud, paced.medianMs, wireMs, kind.wireBytes,
                    paced.medianMs / wireMs, paced.handlingUs);
        failures += paced.failures;
        // The safety nets below are divided by this figure, so the paced programming has to be
        // measured before them.
        if (kind.job == Job::Programming)
            programmingMs = paced.medianMs;
    }
    // The safety nets add a whole read-out each: (508 + 388) / 508 = 1.76 on the wire.
    const struct
    {
        const char *name;
        Job job;
    } nets[] = {{"programming + check", Job::ProgrammingChecked},
                {"backup + programming", Job::BackupProgramming}};
    for (const auto &net : nets) {
        const Timing paced = measure({"--baud", QString::number(kBaud)}, net.job, runs);
        std::printf("%-20s at %d baud: %7.1f ms, ratio to programming alone %.3f "
                    "(wire limit %.2f)\n",
                    net.name, kBaud, paced.medianMs, paced.medianMs / programmingMs,
                    double(kProgramBytes + kReadBytes) / kProgramBytes);
        failures += paced.failures;
    }
    for (const Kind &kind : kinds) {
        const Timing unpaced = measure({}, kind.job, runs);
        // The lead-in is part of the median and so gets spread over the cells: 10 ms for 100 cells
        // would print as 100 us each.
        std::printf("%-12s unpaced:     %7.2f ms, %6.1f us per cell round trip, %5.1f us of "
                    "it handling in the tool\n",
                    kind.name, unpaced.medianMs, unpaced.medianMs * 1000.0 / kind.cells,
                    unpaced.handlingUs);
        failures += unpaced.failures;
    }
    if (failures > 0)
        std::printf("%d runs failed\n", failures);
    return failures == 0 ? 0 : 1;
}
