// Times the site check of 30 devices with its picture, in one run:
//   zarvik-bench-site [--runs N]
// In this process, the median of N rounds of each step: reading the 30 files, the rules, the
// layout, the PNG and the PDF; then the whole `zarvikctl check ... --image` against
// `zarvikctl diff` of two files, the same program's start and end without drawing. Each step
// is also given as a ratio to reading the files.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SitePicture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace zarvik;

namespace {

constexpr int kRunMs = 20000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        step();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(ms);
}

CellImage device(int a, int b, int c, int flags, int interval = 5, int timeout = 16, int mode = 0)
{
    CellImage cells;
    initdata(cells);
    cells[cell::kReceiveFrom] = std::uint8_t(a);
    cells[cell::kOwnAddress] = std::uint8_t(b);
    cells[cell::kTargetAddress] = std::uint8_t(c);
    cells[cell::kFlags] = std::uint8_t(flags);
    setPair(cells, cell::kReportInterval, interval);
    setPair(cells, cell::kErrorAfterNoMsgA, timeout);
    cells[cell::kMode] = std::uint8_t(mode);
    return cells;
}

// A chain of ten with supervising repeaters, a broadcast sender with eight receivers (one
// with too short a time), a ring of three, four pairs: 30 devices.
std::vector<CellImage> site()
{
    std::vector<CellImage> devices;
    for (int i = 0; i < 10; ++i)
        devices.push_back(device(10 + i, 11 + i, 12 + i, i == 0 ? 3 : 7));
    devices.push_back(device(50, 40, 41, 1, 5, 16, 10));
    for (int i = 0; i < 8; ++i)
        devices.push_back(device(40, 41, 40, 4, 5, i == 3 ? 10 : 16));
    devices.push_back(device(92, 90, 91, 3));
    devices.push_back(device(90, 91, 92, 3));
    devices.push_back(device(91, 92, 90, 7, 5, 5));
    for (int i = 0; i < 4; ++i) {
        devices.push_back(device(60 + i, 60 + i, 60 + i, 3));
        devices.push_back(device(60 + i, 60 + i, 60 + i, 3));
    }
    return devices;
}

double timeCtl(const QStringList &arguments, int expectedExit)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral(ZARVIKCTL_PATH), arguments);
    if (!process.waitForFinished(kRunMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != expectedExit) {
        std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    const int runs = at > 0 && at + 1 < args.size() ? std::max(1, args.at(at + 1).toInt()) : 21;

    QTemporaryDir dir;
    QStringList files;
    const std::vector<CellImage> cells = site();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QString path =
            dir.filePath(QStringLiteral("geraet%1.rt1").arg(i + 1, 2, 10, QLatin1Char('0')));
        if (!rt1::saveFile(path, rt1::encodeLines(rt1::buildLines(cells[i], "COM1", "0.0"))).ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 2;
        }
        files << path;
    }

    QList<SiteDevice> devices;
    const QStringList names = siteDeviceNames(files);
    const double readMs = medianMs(runs, [&] {
        devices.clear();
        for (int i = 0; i < files.size(); ++i)
            devices << SiteDevice{names.at(i), rt1::loadFile(files.at(i)).cells};
    });
    QList<SiteFinding> findings;
    const double rulesMs = medianMs(runs, [&] { findings = checkSite(devices); });
    std::optional<SitePicture> picture;
    const double layoutMs = medianMs(runs, [&] { picture.emplace(devices, findings); });
    QByteArray png, pdf;
    const double pngMs = medianMs(runs, [&] { png = picture->png(); });
    const double pdfMs = medianMs(runs, [&] { pdf = picture->pdf(); });

    QStringList check{QStringLiteral("check"), QStringLiteral("--image"),
                      dir.filePath(QStringLiteral("anlage.png"))};
    check << files;
    std::vector<double> checkRuns, diffRuns;
    for (int i = 0; i < runs; ++i) {
        checkRuns.push_back(timeCtl(check, 1));
        diffRuns.push_back(timeCtl({QStringLiteral("diff"), files.at(0), files.at(0)}, 0));
    }
    if (*std::min_element(checkRuns.begin(), checkRuns.end()) < 0 ||
        *std::min_element(diffRuns.begin(), diffRuns.end()) < 0)
        return 1;
    const double checkMs = median(checkRuns);
    const double diffMs = median(diffRuns);

    std::printf("site check of %lld devices, %lld findings (%s), median of %d runs\n",
                qlonglong(devices.size()), qlonglong(findings.size()),
                qPrintable(siteSummary(int(devices.size()), findings)), runs);
    std::printf("picture %.0f x %.0f, PNG %lld bytes, PDF %lld bytes\n", picture->size().width(),
                picture->size().height(), qlonglong(png.size()), qlonglong(pdf.size()));
    const auto row = [readMs](const char *what, double ms) {
        std::printf("  %-34s %8.2f ms  %7.1f x reading\n", what, ms, ms / readMs);
    };
    row("reading 30 files", readMs);
    row("rules", rulesMs);
    row("layout", layoutMs);
    row("PNG", pngMs);
    row("PDF (A4 landscape)", pdfMs);
    row("check + PNG in process", rulesMs + layoutMs + pngMs);
    std::printf("zarvikctl check --image PNG, 30 files: %.1f ms; zarvikctl diff: %.1f ms; "
                "ratio %.2f\n",
                checkMs, diffMs, checkMs / diffMs);
    return 0;
}
