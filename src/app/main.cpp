#include "Appearance.h"
#include "TForm1.h"
#include "Thelpform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    zarvik::installAppearance(app);

    TForm1 form;
    // Created once, hidden, after the main window; the main window owns it.
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);

    form.show();
    return app.exec();
}
