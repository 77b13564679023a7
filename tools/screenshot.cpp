// Developer tool: builds the main window as the program does and saves a picture of it.
//   zarvik-screenshot OUT.png [--dark] [--broadcast] [--gauge PERCENT] [--menu MENU.png]
//                     [--port P --traffic TRAFFIC.png] [--check CHECK.png]
// --dark puts a dark palette on the whole application after the program's own appearance,
// as a dark desktop theme that wins would; the window must stay readable.
// --broadcast shows an image in broadcast mode; --gauge shows the progress gauge.
// --menu also saves the open "Kommunikation" menu; --traffic reads out the device at P
// (e.g. zarvik-sim's terminal) and saves the "Protokoll" window showing that traffic;
// --check saves the "Verbindung prüfen" dialog for the window's port once its check is done.
#include "Appearance.h"
#include "BytePort.h"
#include "ConfigImage.h"
#include "ConnectionCheck.h"
#include "ConnectionCheckDialog.h"
#include "Exchange.h"
#include "TForm1.h"
#include "Thelpform.h"
#include "TrafficRecorder.h"
#include "TrafficWindow.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QMenu>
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
                     "usage: zarvik-screenshot OUT.png [--dark] [--broadcast] [--gauge PERCENT] "
                     "[--menu MENU.png] [--port P --traffic TRAFFIC.png] [--check CHECK.png]\n");
        return 2;
    }
    zarvik::installAppearance();
    if (args.contains(QStringLiteral("--dark")))
        QApplication::setPalette(darkPalette());

    TForm1 form;
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);
    if (args.contains(QStringLiteral("--broadcast"))) {
        zarvik::CellImage image = form.image();
        image[zarvik::cell::kMode] = 5;
        form.loadImage(image);
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--gauge"));
        at > 0 && at + 1 < args.size()) {
        form.form()->Gauge->setProgress(args.at(at + 1).toInt());
        form.form()->Gauge->show();
    }
    form.show();
    const auto value = [&args](const char *option) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };

    const QString out = args.first();
    int status = 1;
    const auto grabAll = [&] {
        status = form.grab().save(out) ? 0 : 1;
        if (const QString menuOut = value("--menu"); !menuOut.isEmpty()) {
            QMenu *menu = form.form()->MKommunikation;
            menu->popup(form.mapToGlobal(QPoint(40, 20)));
            QApplication::processEvents();
            status |= menu->grab().save(menuOut) ? 0 : 1;
            menu->hide();
        }
        if (const QString trafficOut = value("--traffic"); !trafficOut.isEmpty()) {
            form.form()->Protokoll1->trigger();
            QApplication::processEvents();
            status |= form.traffic().window()->grab().save(trafficOut) ? 0 : 1;
        }
        if (const QString checkOut = value("--check"); !checkOut.isEmpty()) {
            form.findChild<QAction *>(QStringLiteral("VerbindungPruefen1"))->trigger();
            auto *dialog = form.findChild<zarvik::ConnectionCheckDialog *>();
            const auto grabCheck = [&, dialog, checkOut] {
                status |= dialog->grab().save(checkOut) ? 0 : 1;
                app.quit();
            };
            if (!dialog->check().isRunning())
                QTimer::singleShot(100, &app, grabCheck);
            QObject::connect(&dialog->check(), &zarvik::ConnectionCheck::finished, &app,
                             [&app, grabCheck] { QTimer::singleShot(100, &app, grabCheck); });
            return;
        }
        app.quit();
    };
    // After the start-up timer: the web address and the focus are in place.
    QObject::connect(&form.startupTimer(), &QTimer::timeout, &app, [&] {
        if (const QString port = value("--port"); !port.isEmpty()) {
            form.port().setPort(port);
            QObject::connect(&form.exchange(), &zarvik::Exchange::finished, &app,
                             [&] { QTimer::singleShot(100, &app, grabAll); });
            form.LeseButtonClick();
            return;
        }
        QTimer::singleShot(100, &app, grabAll);
    });
    app.exec();
    return status;
}
