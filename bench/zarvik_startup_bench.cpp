// Start-up cost of the main window against a bare QMainWindow, in one run.
//   zarvik-bench-startup [--runs N]
// Starts itself N times in each mode (a child process that builds the window, shows it,
// lets the first paint through and quits) and prints the median wall time and peak
// memory of each, and their ratios.
#include "Appearance.h"
#include "TForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

enum class Mode { Bare, Label, Tool };

int child(int argc, char *argv[], Mode mode)
{
    QApplication app(argc, argv);
    std::unique_ptr<QMainWindow> window;
    if (mode == Mode::Bare) {
        window = std::make_unique<QMainWindow>();
    } else if (mode == Mode::Label) {
        // The least a window with text costs: the font database is loaded once.
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QLabel(QStringLiteral("Zarvik")));
    } else {
        zarvik::installAppearance();
        window = std::make_unique<TForm1>(); // as the program starts it
    }
    window->show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}

struct Sample
{
    double ms;
    double peakMiB;
};

Sample runChild(const char *self, const char *mode)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, mode, static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {clock.nsecsElapsed() / 1e6, usage.ru_maxrss / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "--child-bare") == 0)
        return child(argc, argv, Mode::Bare);
    if (argc >= 2 && std::strcmp(argv[1], "--child-label") == 0)
        return child(argc, argv, Mode::Label);
    if (argc >= 2 && std::strcmp(argv[1], "--child-tool") == 0)
        return child(argc, argv, Mode::Tool);

    int runs = 10;
    if (argc >= 3 && std::strcmp(argv[1], "--runs") == 0)
        runs = std::max(1, std::atoi(argv[2]));

    std::vector<double> bareMs, bareMiB, labelMs, labelMiB, toolMs, toolMiB;
    for (int i = 0; i < runs; ++i) {
        // Interleaved, so all modes see the same machine.
        const Sample bare = runChild(argv[0], "--child-bare");
        const Sample label = runChild(argv[0], "--child-label");
        const Sample tool = runChild(argv[0], "--child-tool");
        bareMs.push_back(bare.ms);
        bareMiB.push_back(bare.peakMiB);
        labelMs.push_back(label.ms);
        labelMiB.push_back(label.peakMiB);
        toolMs.push_back(tool.ms);
        toolMiB.push_back(tool.peakMiB);
    }
    const double bm = median(bareMs), lm = median(labelMs), tm = median(toolMs);
    const double bk = median(bareMiB), lk = median(labelMiB), tk = median(toolMiB);
    std::printf(
        "start-up, %d runs each, median (platform %s)\n", runs,
        qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("default")).toUtf8().constData());
    std::printf("  bare QMainWindow: %7.1f ms  %6.1f MiB peak\n", bm, bk);
    std::printf("  ... with a label: %7.1f ms  %6.1f MiB peak\n", lm, lk);
    std::printf("  zarvik-config:    %7.1f ms  %6.1f MiB peak\n", tm, tk);
    std::printf("  ratio to bare:       time %.2f, memory %.2f (limit 1.3 each)\n", tm / bm,
                tk / bk);
    std::printf("  ratio to label only: time %.2f, memory %.2f\n", tm / lm, tk / lk);
    return 0;
}
