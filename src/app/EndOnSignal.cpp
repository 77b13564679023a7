/*
 * Routes a stop signal and the end of a session into the form's shutDown, whose callback reports
 * the outcome. The signal route returns to the running event loop and quits from the callback; the
 * session route waits inside its handler in a nested loop with a time limit.
 */
#include "EndOnSignal.h"

#include "StopSignals.h"
#include "TForm1.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <utility>

namespace zarvik {

namespace {
// How long the end of a session may wait for a programming under way: it takes well under a
// second, and the system allows about five before it ends a program.
constexpr int kSessionEndWaitMs = 4000;

void say(std::FILE *messages, const QString &what)
{
    if (what.isEmpty())
        return;
    const QByteArray line =
        (QCoreApplication::applicationName() + QStringLiteral(": ") + what + QLatin1Char('\n'))
            .toLocal8Bit();
    std::fputs(line.constData(), messages);
    std::fflush(messages);
}
} // namespace

void endOnStopSignal(StopSignals &stopSignals, TForm1 &form, std::FILE *messages,
                     std::function<void()> quit)
{
    // With the form as context, the connection ends when the form is destroyed, so the captured
    // reference is not used after that.
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &form,
                     [&form, messages, quit = std::move(quit)] {
                         form.shutDown([messages, quit](const QString &what) {
                             say(messages, what);
                             quit();
                         });
                     });
}

void endWithSession(QGuiApplication &app, TForm1 &form, std::FILE *messages)
{
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &form,
                     [&form, messages](QSessionManager &) {
                         QEventLoop loop;
                         bool ended = false;
                         form.shutDown([&](const QString &what) {
                             say(messages, what);
                             ended = true;
                             loop.quit();
                         });
                         // shutDown may have called back already. A quit before exec has no
                         // effect, so entering the loop then would wait the full 4000 ms for
                         // nothing.
                         if (!ended) {
                             QTimer::singleShot(kSessionEndWaitMs, &loop, &QEventLoop::quit);
                             loop.exec();
                         }
                         // Reached after the callback or after the time limit, so the program ends
                         // with status 0 either way.
                         QCoreApplication::exit(0);
                     });
}

} // namespace zarvik
