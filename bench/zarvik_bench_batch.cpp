// Times zarvikctl programming several simulated devices at once against one device alone,
// all paced at 19200 baud. A batch should cost little more than its slowest device.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zarvik;

namespace {

// Compares the wall time of a zarvikctl run on one port with that of a run on all ports, and fails
// when the ratio of the medians exceeds kLimit. main writes one configuration file, starts the
// simulators and keeps them alive while both kinds of run alternate against them. The exit status
// is 0 within the limit, 1 above it and 2 when the setup or a programming failed.
constexpr int kRunMs = 20000;
constexpr double kLimit = 1.2;

// Needs at least one value; option() guarantees that by never letting the number of runs fall
// below 1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall time of one zarvikctl run in ms, or a negative value when it failed.
double timeProgram(const QStringList &ports, const QString &file)
{
    // Two ports A and B give: program --port A --port B file.
    QStringList arguments{QStringLiteral("program")};
    for (const QString &port : ports)
        arguments << QStringLiteral("--port") << port;
    arguments << file;
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ZARVIKCTL_PATH), arguments);
    // kRunMs bounds the whole batch, not each device. A timeout, a crash and a non-zero exit code
    // all count as failure.
    if (!process.waitForFinished(kRunMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// Without the option, or with no value behind it, the fallback applies. A value that is no number
// converts to 0 and is raised to 1, as is a given 0.
int option(const QStringList &args, const char *name, int fallback)
{
    const int at = int(args.indexOf(QLatin1String(name)));
    return at > 0 && at + 1 < args.size() ? std::max(1, args.at(at + 1).toInt()) : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = option(app.arguments(), "--runs", 7);
    const int devices = option(app.arguments(), "--devices", 4);

    QTemporaryDir dir;
    CellImage cells;
    initdata(cells);
    const QString file = dir.filePath(QStringLiteral("batch.rt1"));
    QFile out(file);
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) ||
        out.write(rt1::encodeLines(rt1::buildLines(cells, "COM1", firmwareText(cells)))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 2;
    }
    // Closing flushes the buffered data, so the zarvikctl processes find the complete file.
    out.close();

    // SimulatorProcess can be neither copied nor moved, so the vector holds pointers, which it can
    // relocate as it grows.
    std::vector<std::unique_ptr<SimulatorProcess>> sims;
    QStringList ports;
    for (int i = 0; i < devices; ++i) {
        sims.push_back(std::make_unique<SimulatorProcess>(QStringList{"--baud", "19200"}));
        if (!sims.back()->start()) {
            std::fprintf(stderr, "simulator: %s\n", qPrintable(sims.back()->errorText()));
            return 2;
        }
        ports << sims.back()->terminalPath();
    }

    std::vector<double> single, batch;
    for (int run = 0; run < runs; ++run) {
        // Alternating keeps a slow phase of the machine from favouring one side.
        single.push_back(timeProgram({ports.first()}, file));
        batch.push_back(timeProgram(ports, file));
    }
    // One negative sample is enough to give up; left in, it would pass for a very fast run in the
    // medians.
    if (std::min(*std::min_element(single.begin(), single.end()),
                 *std::min_element(batch.begin(), batch.end())) < 0) {
        std::fprintf(stderr, "a programming failed\n");
        return 2;
    }
    const double one = median(single);
    const double all = median(batch);
    const double ratio = all / one;
    std::printf("zarvikctl program at 19200 baud, %d runs each, median wall time per run:\n", runs);
    std::printf("  1 device:  %7.1f ms\n", one);
    std::printf("  %d devices: %7.1f ms in one batch\n", devices, all);
    std::printf("  ratio %.3f (limit %.1f) %s\n", ratio, kLimit,
                ratio <= kLimit ? "ok" : "TOO SLOW");
    // With 500 ms for one device, a batch of 590 ms gives 1.18 and passes, one of 650 ms gives 1.3
    // and fails.
    return ratio <= kLimit ? 0 : 1;
}
