// Times the site check with its picture for 40 and for 200 devices, in one run:
//   zarvik-bench-site [--runs N]
// For each size, in this process, the median of N rounds of each step: reading the files, the
// rules, the layout (the picture's construction), the PNG and the PDF, each also as a ratio to
// reading that size's files; then the whole `zarvikctl check --image` with a PNG and with a
// PDF, each as a ratio to `zarvikctl diff` of two files, the same program's start and end
// without checking or drawing. The last column gives each figure for 200 devices as a ratio
// to the one for 40.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SitePicture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

using namespace zarvik;

namespace {

constexpr int kRunMs = 60000;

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

// Blocks of 40 devices, each on addresses of its own: a chain of ten with supervising
// repeaters, a broadcast sender with 14 supervising receivers (one with too short a time), a
// ring of three (one with too short a time), six pairs sending to each other.
std::vector<CellImage> site(int blocks)
{
    std::vector<CellImage> devices;
    for (int k = 0; k < blocks; ++k) {
        const int o = 50 * k;
        for (int i = 0; i < 10; ++i)
            devices.push_back(device(o + i, o + i + 1, o + i + 2, i == 0 ? 3 : 7));
        devices.push_back(device(o + 22, o + 20, o + 21, 1, 5, 16, 10));
        for (int i = 0; i < 14; ++i)
            devices.push_back(device(o + 20, o + 21, o + 20, 4, 5, i == 3 ? 10 : 16));
        for (int i = 0; i < 3; ++i)
            devices.push_back(device(o + 30 + (i + 2) % 3, o + 30 + i, o + 30 + (i + 1) % 3,
                                     i == 2 ? 7 : 3, 5, 5));
        for (int i = 0; i < 6; ++i) {
            devices.push_back(device(o + 40 + i, o + 40 + i, o + 40 + i, 3));
            devices.push_back(device(o + 40 + i, o + 40 + i, o + 40 + i, 3));
        }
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

struct Figures
{
    double read = 0, rules = 0, layout = 0, png = 0, pdf = 0;
    double checkPng = 0, checkPdf = 0, diff = 0;
    QString summary;
    QSizeF picture;
    QSize pngPixels;
    qsizetype pngBytes = 0, pdfBytes = 0, pdfPages = 0;
};

std::optional<Figures> measure(int blocks, int runs)
{
    QTemporaryDir dir;
    QStringList files;
    const std::vector<CellImage> cells = site(blocks);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QString path =
            dir.filePath(QStringLiteral("geraet%1.rt1").arg(i + 1, 3, 10, QLatin1Char('0')));
        if (!rt1::saveFile(path, rt1::encodeLines(rt1::buildLines(cells[i], "COM1", "0.0"))).ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return std::nullopt;
        }
        files << path;
    }

    Figures f;
    QList<SiteDevice> devices;
    const QStringList names = siteDeviceNames(files);
    f.read = medianMs(runs, [&] {
        devices.clear();
        for (int i = 0; i < files.size(); ++i)
            devices << SiteDevice{names.at(i), rt1::loadFile(files.at(i)).cells};
    });
    QList<SiteFinding> findings;
    f.rules = medianMs(runs, [&] { findings = checkSite(devices); });
    std::optional<SitePicture> picture;
    f.layout = medianMs(runs, [&] { picture.emplace(devices, findings); });
    QByteArray png, pdf;
    f.png = medianMs(runs, [&] { png = picture->png(); });
    f.pdf = medianMs(runs, [&] { pdf = picture->pdf(); });
    f.summary = siteSummary(int(devices.size()), findings);
    f.picture = picture->size();
    f.pngPixels = QImage::fromData(png, "PNG").size();
    f.pngBytes = png.size();
    f.pdfBytes = pdf.size();
    f.pdfPages = pdf.count("/Type /Page\n");

    const auto check = [&](const char *image) {
        QStringList arguments{QStringLiteral("check"), QStringLiteral("--image"),
                              dir.filePath(QLatin1String(image))};
        return arguments << files;
    };
    std::vector<double> checkPngRuns, checkPdfRuns, diffRuns;
    for (int i = 0; i < runs; ++i) {
        checkPngRuns.push_back(timeCtl(check("anlage.png"), 1));
        checkPdfRuns.push_back(timeCtl(check("anlage.pdf"), 1));
        diffRuns.push_back(timeCtl({QStringLiteral("diff"), files.at(0), files.at(0)}, 0));
    }
    for (const auto *runsOf : {&checkPngRuns, &checkPdfRuns, &diffRuns}) {
        if (*std::min_element(runsOf->begin(), runsOf->end()) < 0)
            return std::nullopt;
    }
    f.checkPng = median(checkPngRuns);
    f.checkPdf = median(checkPdfRuns);
    f.diff = median(diffRuns);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    const int runs = at > 0 && at + 1 < args.size() ? std::max(1, args.at(at + 1).toInt()) : 11;

    const std::optional<Figures> small = measure(1, runs);
    const std::optional<Figures> large = small ? measure(5, runs) : std::nullopt;
    if (!large)
        return 1;
    const Figures &s = *small, &l = *large;

    std::printf("site check with its picture, median of %d runs\n", runs);
    for (const Figures *f : {&s, &l}) {
        std::printf("  %s picture %.0f x %.0f; PNG %d x %d, %lld bytes; PDF %lld page(s), "
                    "%lld bytes\n",
                    qPrintable(f->summary), f->picture.width(), f->picture.height(),
                    f->pngPixels.width(), f->pngPixels.height(), qlonglong(f->pngBytes),
                    qlonglong(f->pdfPages), qlonglong(f->pdfBytes));
    }
    std::printf("  %-30s %-24s %-24s %s\n", "", "40 devices", "200 devices", "200 / 40");
    const auto row = [](const char *what, double small, double smallBase, double large,
                        double largeBase, const char *base) {
        std::printf("  %-30s %8.2f ms %6.2f x %-7s %8.2f ms %6.2f x %-7s %6.2f\n", what, small,
                    small / smallBase, base, large, large / largeBase, base, large / small);
    };
    row("reading the files", s.read, s.read, l.read, l.read, "reading");
    row("rules", s.rules, s.read, l.rules, l.read, "reading");
    row("layout", s.layout, s.read, l.layout, l.read, "reading");
    row("PNG", s.png, s.read, l.png, l.read, "reading");
    row("PDF", s.pdf, s.read, l.pdf, l.read, "reading");
    row("zarvikctl diff (start, end)", s.diff, s.diff, l.diff, l.diff, "diff");
    row("zarvikctl check --image .png", s.checkPng, s.diff, l.checkPng, l.diff, "diff");
    row("zarvikctl check --image .pdf", s.checkPdf, s.diff, l.checkPdf, l.diff, "diff");
    return 0;
}
