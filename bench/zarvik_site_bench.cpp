// Times the site check with its picture and report for 40, 200 and 1,000 devices, in one run:
//   zarvik-bench-site [--runs N]
// For each size, in this process, the median of N rounds of each step: reading the files, the
// rules with the proofs of their fixes (checkSite), the layout (the picture's construction),
// the PNG, the PDF and the Anlagenbericht, each also as a ratio to reading that size's files;
// then the whole `zarvikctl check --image` with a PNG and with a PDF and `zarvikctl report`,
// each as a ratio to `zarvikctl diff` of two files, the same program's start and end without
// checking or drawing. The last columns give each figure as a ratio to the size before.
// A picture too large for a PNG (beyond PngBounds) is refused: its row times the refusal.

#include "ConfigImage.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SitePicture.h"
#include "SiteReport.h"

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

// Blocks of 40 devices: a chain of ten with supervising repeaters, a broadcast sender with 14
// supervising receivers (one with too short a time), a ring of three (one with too short a
// time), six pairs sending to each other. A block takes 24 addresses: ten blocks on addresses
// of their own, as many as 1 to 240 hold; beyond that a block shares the addresses of the
// tenth before it, as a site of more devices than addresses must.
std::vector<CellImage> site(int blocks)
{
    std::vector<CellImage> devices;
    for (int k = 0; k < blocks; ++k) {
        const int o = 1 + 24 * (k % 10);
        for (int i = 0; i < 10; ++i)
            devices.push_back(device(o + i, o + i + 1, o + i + 2, i == 0 ? 3 : 7));
        devices.push_back(device(o + 14, o + 12, o + 13, 1, 5, 16, 10));
        for (int i = 0; i < 14; ++i)
            devices.push_back(device(o + 12, o + 13, o + 12, 4, 5, i == 3 ? 10 : 16));
        for (int i = 0; i < 3; ++i)
            devices.push_back(device(o + 15 + (i + 2) % 3, o + 15 + i, o + 15 + (i + 1) % 3,
                                     i == 2 ? 7 : 3, 5, 5));
        for (int i = 0; i < 6; ++i) {
            devices.push_back(device(o + 18 + i, o + 18 + i, o + 18 + i, 3));
            devices.push_back(device(o + 18 + i, o + 18 + i, o + 18 + i, 3));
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
    int devices = 0;
    double read = 0, rules = 0, layout = 0, png = 0, pdf = 0, report = 0;
    double checkPng = 0, checkPdf = 0, ctlReport = 0, diff = 0;
    QString summary;
    QSizeF picture;
    QSize pngPixels;
    QString pngRefused; // why there is no PNG; empty where there is one
    qsizetype pngBytes = 0, pdfBytes = 0, pdfPages = 0, reportBytes = 0, reportPages = 0;
};

std::optional<Figures> measure(int blocks, int runs)
{
    QTemporaryDir dir;
    QStringList files;
    const std::vector<CellImage> cells = site(blocks);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const QString path =
            dir.filePath(QStringLiteral("geraet%1.rt1").arg(i + 1, 4, 10, QLatin1Char('0')));
        if (!rt1::saveFile(path, rt1::encodeLines(rt1::buildLines(cells[i], "COM1", "0.0"))).ok) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return std::nullopt;
        }
        files << path;
    }

    Figures f;
    f.devices = int(cells.size());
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
    QByteArray png, pdf, report;
    f.pngRefused = pngProblem(*picture);
    f.png = medianMs(runs, [&] { png = picture->png(); });
    f.pdf = medianMs(runs, [&] { pdf = picture->pdf(); });
    SiteReport site;
    site.siteName = QStringLiteral("Bench");
    site.made = QDateTime::currentDateTime();
    for (int i = 0; i < devices.size(); ++i)
        site.devices << ReportDevice{devices.at(i).name, devices.at(i).cells, files.at(i), {}, {}};
    site.findings = findings;
    f.report = medianMs(runs, [&] { report = siteReportPdf(site); });
    if (pdf.isEmpty() || report.isEmpty() || (f.pngRefused.isEmpty() && png.isEmpty())) {
        std::fprintf(stderr, "a picture or the report was not drawn\n");
        return std::nullopt;
    }
    f.summary = siteSummary(int(devices.size()), findings);
    f.picture = picture->size();
    if (f.pngRefused.isEmpty())
        f.pngPixels = QImage::fromData(png, "PNG").size();
    f.pngBytes = png.size();
    f.pdfBytes = pdf.size();
    f.pdfPages = pdf.count("/Type /Page\n");
    f.reportBytes = report.size();
    f.reportPages = report.count("/Type /Page\n");

    const auto check = [&](const char *image) {
        QStringList arguments{QStringLiteral("check"), QStringLiteral("--image"),
                              dir.filePath(QLatin1String(image))};
        return arguments << files;
    };
    const QStringList reportArguments = QStringList{QStringLiteral("report"), QStringLiteral("-o"),
                                                    dir.filePath(QStringLiteral("bericht.pdf"))}
                                        << dir.path();
    std::vector<double> checkPngRuns, checkPdfRuns, reportRuns, diffRuns;
    for (int i = 0; i < runs; ++i) {
        // A PNG refused is exit status 2; the sites have Fehler and Warnungen otherwise.
        checkPngRuns.push_back(timeCtl(check("anlage.png"), f.pngRefused.isEmpty() ? 1 : 2));
        checkPdfRuns.push_back(timeCtl(check("anlage.pdf"), 1));
        reportRuns.push_back(timeCtl(reportArguments, 1));
        diffRuns.push_back(timeCtl({QStringLiteral("diff"), files.at(0), files.at(0)}, 0));
    }
    for (const auto *runsOf : {&checkPngRuns, &checkPdfRuns, &reportRuns, &diffRuns}) {
        if (*std::min_element(runsOf->begin(), runsOf->end()) < 0)
            return std::nullopt;
    }
    f.checkPng = median(checkPngRuns);
    f.checkPdf = median(checkPdfRuns);
    f.ctlReport = median(reportRuns);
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

    std::vector<Figures> sizes;
    for (const int blocks : {1, 5, 25}) {
        const std::optional<Figures> f = measure(blocks, runs);
        if (!f)
            return 1;
        sizes.push_back(*f);
    }

    std::printf("site check with its picture and report, median of %d runs\n", runs);
    for (const Figures &f : sizes) {
        std::printf("  %s picture %.0f x %.0f; ", qPrintable(f.summary), f.picture.width(),
                    f.picture.height());
        if (f.pngRefused.isEmpty())
            std::printf("PNG %d x %d, %lld bytes; ", f.pngPixels.width(), f.pngPixels.height(),
                        qlonglong(f.pngBytes));
        else
            std::printf("no PNG (%s); ", qPrintable(f.pngRefused));
        std::printf("PDF %lld page(s), %lld bytes; report %lld pages, %lld bytes\n",
                    qlonglong(f.pdfPages), qlonglong(f.pdfBytes), qlonglong(f.reportPages),
                    qlonglong(f.reportBytes));
    }
    std::printf("  %-30s", "");
    for (const Figures &f : sizes)
        std::printf(" %-24s", qPrintable(QStringLiteral("%1 devices").arg(f.devices)));
    for (std::size_t i = 1; i < sizes.size(); ++i)
        std::printf(
            " %-10s",
            qPrintable(QStringLiteral("%1/%2").arg(sizes[i].devices).arg(sizes[i - 1].devices)));
    std::printf("\n");
    // A PNG refused is no figure to compare: "refused" with the time the refusal took.
    const auto row = [&](const char *what, double Figures::*value, double Figures::*base,
                         const char *baseName, bool png = false) {
        std::printf("  %-30s", what);
        for (const Figures &f : sizes) {
            if (png && !f.pngRefused.isEmpty())
                std::printf(" %8.2f ms %-16s", f.*value, "refused");
            else
                std::printf(" %8.2f ms %6.2f x %-7s", f.*value, f.*value / (f.*base), baseName);
        }
        for (std::size_t i = 1; i < sizes.size(); ++i) {
            if (png && (!sizes[i].pngRefused.isEmpty() || !sizes[i - 1].pngRefused.isEmpty()))
                std::printf(" %-10s", "-");
            else
                std::printf(" %6.2f    ", sizes[i].*value / (sizes[i - 1].*value));
        }
        std::printf("\n");
    };
    row("reading the files", &Figures::read, &Figures::read, "reading");
    row("rules (checkSite)", &Figures::rules, &Figures::read, "reading");
    row("layout", &Figures::layout, &Figures::read, "reading");
    row("PNG", &Figures::png, &Figures::read, "reading", true);
    row("PDF", &Figures::pdf, &Figures::read, "reading");
    row("report", &Figures::report, &Figures::read, "reading");
    row("zarvikctl diff (start, end)", &Figures::diff, &Figures::diff, "diff");
    row("zarvikctl check --image .png", &Figures::checkPng, &Figures::diff, "diff", true);
    row("zarvikctl check --image .pdf", &Figures::checkPdf, &Figures::diff, "diff");
    row("zarvikctl report", &Figures::ctlReport, &Figures::diff, "diff");
    return 0;
}
