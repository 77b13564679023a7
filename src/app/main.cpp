#include "Appearance.h"
#include "StopSignals.h"
#include "TForm1.h"
#include "Thelpform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Logout and kill end the program as "Exit" does, with the port closed first.
    zarvik::StopSignals stopSignals;
    zarvik::installAppearance(app);

    // The window speaks German; so should Qt's own dialogs (file dialogs, message boxes).
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtGerman);

    TForm1 form;
    // Created once, hidden, after the main window; the main window owns it.
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);

    QObject::connect(&stopSignals, &zarvik::StopSignals::stopRequested, &form, [&form] {
        form.shutDown();
        QCoreApplication::exit(0); // also leaves a modal dialog's loop
    });

    form.show();
    return app.exec();
}
