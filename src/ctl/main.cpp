// zarvikctl: reads, programs, verifies, shows and compares Zarvik configurations from the
// command line, on one device or on several at once.

#include "StopSignals.h"
#include "Terminal.h"
#include "ZarvikVersion.h"
#include "Zarvikctl.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

using namespace zarvik::ctl;

namespace {

QtMessageHandler g_qtMessages = nullptr;

// Qt's GUI start-up looks for the user's runtime folder and says so on standard error where
// none is set (root, cron). zarvikctl keeps nothing there, so that notice is not passed on.
void quietAboutRuntimeFolder(QtMsgType type, const QMessageLogContext &context,
                             const QString &message)
{
    if (!message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) && g_qtMessages)
        g_qtMessages(type, context, message);
}

// check and report draw with fonts, which only a GUI application has. They show no window,
// so they need no display.
std::unique_ptr<QCoreApplication> drawingApplication(int &argc, char **argv)
{
    drawWithoutDisplay();
    g_qtMessages = qInstallMessageHandler(quietAboutRuntimeFolder);
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(g_qtMessages);
    return app;
}

// The command: the first argument after any --utf8 ahead of it.
const char *commandOf(int argc, char **argv)
{
    int i = 1;
    while (i < argc && std::strcmp(argv[i], "--utf8") == 0)
        ++i;
    return i < argc ? argv[i] : "";
}

} // namespace

int main(int argc, char **argv)
{
    zarvik::failWritesAtFileSizeLimit();
    const char *command = commandOf(argc, argv);
    const std::unique_ptr<QCoreApplication> app =
        std::strcmp(command, "check") == 0 || std::strcmp(command, "report") == 0
            ? drawingApplication(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvikctl"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zarvik::kToolVersionText));

    return runZarvikctl(commandArguments(argc, argv));
}
