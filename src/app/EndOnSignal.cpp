#include "EndOnSignal.h"

#include "StopSignals.h"
#include "TForm1.h"

#include <QCoreApplication>

#include <utility>

namespace zarvik {

void endOnStopSignal(StopSignals &stopSignals, TForm1 &form, std::FILE *messages,
                     std::function<void()> quit)
{
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &form,
                     [&form, messages, quit = std::move(quit)] {
                         form.shutDown([messages, quit](const QString &what) {
                             if (!what.isEmpty()) {
                                 const QByteArray line =
                                     (QCoreApplication::applicationName() + QStringLiteral(": ") +
                                      what + QLatin1Char('\n'))
                                         .toLocal8Bit();
                                 std::fputs(line.constData(), messages);
                                 std::fflush(messages);
                             }
                             quit();
                         });
                     });
}

} // namespace zarvik
