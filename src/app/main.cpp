#include "Appearance.h"
#include "TForm1.h"
#include "Thelpform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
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

    form.show();
    return app.exec();
}
