// zarvikctl: reads, programs, verifies, shows and compares Zarvik configurations from the
// command line, on one device or on several at once.

#include "Context.h"
#include "StopSignals.h"
#include "Terminal.h"
#include "ZarvikVersion.h"
#include "Zarvikctl.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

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

} // namespace

int main(int argc, char **argv)
{
    zarvik::failWritesAtFileSizeLimit();
    // Before the application exists: its kind depends on the command.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const QString command = commandOf(given);
    const std::unique_ptr<QCoreApplication> app =
        command == QLatin1String("check") || command == QLatin1String("report")
            ? drawingApplication(argc, argv)
            : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarvikctl"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(zarvik::kToolVersionText));

    Context context;
    return runZarvikctl(context, commandArguments(argc, argv));
}
