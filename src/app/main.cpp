#include "Appearance.h"
#include "StartArguments.h"
#include "StopSignals.h"
#include "TForm1.h"
#include "Thelpform.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

namespace {

// How long the end of a session may wait for a programming under way: it takes well under a
// second, and the system allows about five before it ends a program.
constexpr int kSessionEndWaitMs = 4000;

// Prints the answer to --help, --version or wrong arguments and returns the exit status.
int answer(const zarvik::StartArguments &start)
{
    const bool error = start.action == zarvik::StartArguments::Action::Error;
    std::fputs(start.text.toLocal8Bit().constData(), error ? stderr : stdout);
    return error ? zarvik::kUsageExit : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    using Action = zarvik::StartArguments::Action;

    // --help, --version and wrong arguments are answered without a display, except where
    // QApplication may still take options off the list.
    QStringList rawArguments;
    for (int i = 0; i < argc; ++i)
        rawArguments << QString::fromLocal8Bit(argv[i]);
    if (const zarvik::StartArguments early = zarvik::parseStartArguments(rawArguments);
        early.action != Action::Run && !(early.action == Action::Error && early.otherOptions))
        return answer(early);

    QApplication app(argc, argv);
    const zarvik::StartArguments start = zarvik::parseStartArguments(QCoreApplication::arguments());
    if (start.action != Action::Run)
        return answer(start);
    // Log-off and kill end the program as "Exit" does, with the port closed first.
    zarvik::StopSignals stopSignals;
    zarvik::installAppearance(app);

    // The window speaks German; so should Qt's own dialogs (file dialogs, message boxes).
    // The installed Qt's, or on Windows the one shipped beside the program.
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qtGerman.load(QStringLiteral("qtbase_de"),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/translations")))
        app.installTranslator(&qtGerman);

    TForm1 form;
    // Created once, hidden, after the main window; the main window owns it.
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);

    // Unseen by the user, so said where the session's messages go.
    const auto say = [](const QString &what) {
        if (!what.isEmpty())
            std::fputs((QCoreApplication::applicationName() + QStringLiteral(": ") + what +
                        QLatin1Char('\n'))
                           .toLocal8Bit()
                           .constData(),
                       stderr);
    };
    QObject::connect(&stopSignals, &zarvik::StopSignals::stopRequested, &form, [&form, say] {
        form.shutDown([say](const QString &what) {
            say(what);
            QCoreApplication::exit(0); // also leaves a modal dialog's loop
        });
    });
    // On Windows a log-off or shutdown is the session's end, not a signal, and the program is
    // ended right after this request: a programming under way is finished here, bounded.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form, say](QSessionManager &) {
                         QEventLoop loop;
                         bool ended = false;
                         form.shutDown([&](const QString &what) {
                             say(what);
                             ended = true;
                             loop.quit();
                         });
                         if (!ended) {
                             QTimer::singleShot(kSessionEndWaitMs, &loop, &QEventLoop::quit);
                             loop.exec();
                         }
                         QCoreApplication::exit(0);
                     });

    form.show();
    zarvik::openStartFile(form, start.file);
    return app.exec();
}
