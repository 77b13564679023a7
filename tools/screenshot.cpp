// Developer tool: builds the main window as the program does and saves a picture of it.
//   zarvik-screenshot OUT.png [--dark] [--broadcast] [--gauge PERCENT]
// --dark puts a dark palette on the whole application after the program's own appearance,
// as a dark desktop theme that wins would; the window must stay readable.
// --broadcast shows an image in broadcast mode; --gauge shows the progress gauge.
#include "Appearance.h"
#include "ConfigImage.h"
#include "TForm1.h"
#include "Thelpform.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

namespace {
QPalette darkPalette()
{
    QPalette p(QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::ButtonText, Qt::white);
    return p;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr,
                     "usage: zarvik-screenshot OUT.png [--dark] [--broadcast] [--gauge PERCENT]\n");
        return 2;
    }
    zarvik::installAppearance(app);
    if (args.contains(QStringLiteral("--dark")))
        QApplication::setPalette(darkPalette());

    TForm1 form;
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);
    if (args.contains(QStringLiteral("--broadcast"))) {
        form.EDATA[zarvik::cell::kMode] = 5;
        form.showdata();
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--gauge"));
        at > 0 && at + 1 < args.size()) {
        form.form()->Gauge->setProgress(args.at(at + 1).toInt());
        form.form()->Gauge->show();
    }
    form.show();

    const QString out = args.first();
    int status = 1;
    // After the start-up timer: the web address and the focus are in place.
    QObject::connect(form.inittimer, &QTimer::timeout, &app, [&] {
        QTimer::singleShot(100, &app, [&] {
            status = form.grab().save(out) ? 0 : 1;
            app.quit();
        });
    });
    app.exec();
    return status;
}
