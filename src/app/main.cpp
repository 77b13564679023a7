#include "Answer.h"
#include "Appearance.h"
#include "EndOnSignal.h"
#include "QtGerman.h"
#include "StartArguments.h"
#include "StopSignals.h"
#include "TForm1.h"

#include <QApplication>

#include <cstdio>

namespace {

// Prints the answer to --help, --version or wrong arguments and returns the exit status.
int answer(const zarvik::StartArguments &start)
{
    const bool error = start.action == zarvik::StartArguments::Action::Error;
    zarvik::writeAnswer(start.text, error);
    return error ? zarvik::kUsageExit : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    using Action = zarvik::StartArguments::Action;

    // --help, --version and wrong arguments are answered without a display, except where
    // QApplication may still take options off the list.
    zarvik::failWritesAtFileSizeLimit();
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
    zarvik::installAppearance();

    // The window speaks German; so do Qt's own dialogs (file dialogs, message boxes).
    zarvik::installQtGerman();

    TForm1 form; // makes the help window when it is first asked for

    zarvik::endOnStopSignal(stopSignals, form, stderr, [] {
        QCoreApplication::exit(0); // also leaves a modal dialog's loop
    });
    zarvik::endWithSession(app, form, stderr);

    form.show();
    zarvik::openStartFile(form, start.file);
    return app.exec();
}
