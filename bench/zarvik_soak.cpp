// A long day in one window: alternating read-outs and programmings through the main window's
// own buttons, on the real serial port against zarvik-sim, in one process. Prints resident
// memory, open file descriptors and the lines of the receive log MM at the start, half-way
// and the end, and the time per exchange.
//   zarvik-soak [--exchanges N] [--clear-mm] [--protokoll]
// N defaults to 1000. --clear-mm empties MM after every exchange, which the window itself
// never does: the difference between the two runs is what MM costs. --protokoll keeps the
// "Protokoll" window open, which follows every byte; its cost shows in the memory and in the
// longest exchange. Runs offscreen.

#include "BytePort.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "Outcome.h"
#include "SimulatorProcess.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "ui_TForm1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace zarvik;

namespace {

constexpr int kExchangeTimeoutMs = 10000;

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

int openDescriptors()
{
    // The listing's own descriptor is among them, at every count alike.
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

void printRow(int done, const TForm1 &form)
{
    std::printf("%9d %11ld %9d %9lld\n", done, residentKiB(), openDescriptors(),
                static_cast<long long>(form.exchangeControls().receiveLog().size()));
}

struct Times
{
    std::vector<double> ms;
    void print(const char *name) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / sorted.size();
        std::printf("%-12s %4zu runs: median %6.2f ms, mean %6.2f ms, min %6.2f ms, max %6.2f ms\n",
                    name, sorted.size(), sorted[sorted.size() / 2], mean, sorted.front(),
                    sorted.back());
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int total = 1000;
    const QStringList args = app.arguments();
    const int at = args.indexOf(QStringLiteral("--exchanges"));
    if (at > 0 && at + 1 < args.size())
        total = std::max(2, args.at(at + 1).toInt());
    const bool clearLog = args.contains(QStringLiteral("--clear-mm"));
    const bool showTraffic = args.contains(QStringLiteral("--protokoll"));

    CellImage cells;
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(i * 37 + 11);
    cells[92] = 0; // normal mode: a read-out changes nothing the next programming sends back
    SimulatorProcess sim({}, cells);
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorText()));
        return 1;
    }

    TForm1 form;
    form.startupTimer().stop();
    form.port().setPort(sim.terminalPath());
    form.show();
    auto *lese = form.findChild<QPushButton *>(QStringLiteral("LeseButton"));
    auto *prog = form.findChild<QPushButton *>(QStringLiteral("ProgButton"));
    if (!lese || !prog)
        return 1;
    if (showTraffic)
        form.form()->Protokoll1->trigger();

    std::printf("%d exchanges through the main window's buttons on zarvik-sim (unpaced), "
                "read-out and programming in turn%s%s\n",
                total, clearLog ? ", MM emptied after each" : "",
                showTraffic ? ", Protokoll window open" : "");
    std::printf("%9s %11s %9s %9s\n", "exchanges", "RSS KiB", "open fds", "MM lines");
    printRow(0, form);

    Times readouts;
    Times programmings;
    int failures = 0;
    for (int done = 0; done < total;) {
        const bool programming = done % 2 == 1;
        QEventLoop loop;
        bool ok = false;
        const auto connection =
            QObject::connect(&form.exchange(), &Exchange::finished, &loop, [&](const Outcome &o) {
                ok = o.ok();
                loop.quit();
            });
        QTimer::singleShot(kExchangeTimeoutMs, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        (programming ? prog : lese)->click();
        loop.exec();
        (programming ? programmings : readouts).ms.push_back(timer.nsecsElapsed() / 1e6);
        QObject::disconnect(connection);
        if (clearLog)
            form.exchangeControls().clearReceiveLog();
        if (!ok) {
            ++failures;
            std::fprintf(stderr, "exchange %d failed: %s\n", done,
                         qPrintable(form.status().text()));
        }
        ++done;
        if (done == total / 2 || done == total)
            printRow(done, form);
    }
    readouts.print("read-out");
    programmings.print("programming");

    if (failures > 0)
        std::printf("%d exchanges failed\n", failures);
    return failures == 0 ? 0 : 1;
}
