// Developer tool: builds the main window as the program does and saves a picture of it.
//   zarvik-screenshot OUT.png [--dark] [--broadcast] [--timers] [--gauge PERCENT]
//                     [--menu MENU.png] [--port P --traffic TRAFFIC.png] [--check CHECK.png]
//                     [--port-name NAME] [--tip TIP.png] [--screen SCREEN.png]
//                     [--file-dialog OPEN.png] [--save-dialog SAVE.png]
//                     [--folder-dialog FOLDER.png]
// --dark puts a dark palette on the whole application after the program's own appearance,
// as a dark desktop theme that wins would; the window must stay readable.
// --broadcast shows an image in broadcast mode; --timers both relays with the timer function
// (the timer boxes over their notes); --gauge shows the progress gauge. --port-name sets
// the port's name; --tip also saves the screen around the status bar with the port panel's
// tool tip (needs a real display, e.g. xvfb-run).
// --menu also saves the open "Kommunikation" menu; --traffic reads out the device at P
// (e.g. zarvik-sim's terminal) and saves the "Protokoll" window showing that traffic;
// --screen saves the whole screen with all windows shown (needs a real display);
// --check saves the "Verbindung prüfen" dialog for the window's port once its check is done.
// --restore saves "Sicherung zurückspielen…" with three backups in a folder of its own, the
// newest chosen, against a window image that differs from it in a few settings.
// --file-dialog and --save-dialog save the dialogs of "Datei → Laden" and "Datei → Speichern",
// --folder-dialog that of "Anlage öffnen…" in "Anlage prüfen" with the current folder opened as
// the system: each lists the folder the tool is started in, with Qt's German texts as the
// program has them.
#include "Appearance.h"
#include "Backups.h"
#include "BytePort.h"
#include "ConfigImage.h"
#include "ConnectionCheck.h"
#include "ConnectionCheckDialog.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "QtGerman.h"
#include "RestoreDialog.h"
#include "SiteCheckWindow.h"
#include "TForm1.h"
#include "Thelpform.h"
#include "TrafficRecorder.h"
#include "TrafficWindow.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <functional>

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

// Opens a modal dialog with `open`, which returns once it is closed, and saves it to `out`
// when its folder has been listed and drawn. False if none opened or it was not saved.
bool grabModalDialog(const QString &out, const std::function<void()> &open)
{
    bool saved = false;
    int waited = 0;
    int shown = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        waited += 100;
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (waited > 10000)
                poll.stop();
            return;
        }
        if ((shown += 100) < 1000)
            return;
        saved = dialog->grab().save(out);
        poll.stop();
        dialog->reject();
    });
    poll.start(100);
    open();
    poll.stop();
    return saved;
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: zarvik-screenshot OUT.png [--dark] [--broadcast] [--timers] "
                             "[--gauge PERCENT] [--menu MENU.png] [--port P --traffic TRAFFIC.png] "
                             "[--check CHECK.png] [--port-name NAME] [--tip TIP.png] "
                             "[--screen SCREEN.png] [--file-dialog OPEN.png] "
                             "[--save-dialog SAVE.png] [--folder-dialog FOLDER.png] "
                             "[--restore RESTORE.png]\n");
        return 2;
    }
    zarvik::installAppearance();
    zarvik::installQtGerman();
    if (args.contains(QStringLiteral("--dark")))
        QApplication::setPalette(darkPalette());

    const auto value = [&args](const char *option) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };

    // The system folder "Anlage prüfen" remembers goes into a folder of its own, not into the
    // user's settings.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    TForm1 form;
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);
    if (const QString name = value("--port-name"); !name.isEmpty())
        form.port().setPort(name);
    zarvik::CellImage image = form.image();
    if (args.contains(QStringLiteral("--broadcast")))
        image[zarvik::cell::kMode] = 5;
    if (args.contains(QStringLiteral("--timers"))) {
        image[zarvik::cell::kRelay1] |= zarvik::relay::kTimerFunction;
        image[zarvik::cell::kRelay2] |= zarvik::relay::kTimerFunction;
    }
    form.loadImage(image);
    if (const qsizetype at = args.indexOf(QStringLiteral("--gauge"));
        at > 0 && at + 1 < args.size()) {
        form.form()->Gauge->setProgress(args.at(at + 1).toInt());
        form.form()->Gauge->show();
    }
    form.show();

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
        if (const QString tipOut = value("--tip"); !tipOut.isEmpty()) {
            // A tool tip is a window of its own: the screen is grabbed around the status bar.
            QLabel *panel = form.form()->SB1Panel0;
            const QPoint at = panel->mapToGlobal(panel->rect().center());
            QToolTip::showText(at, panel->toolTip(), panel);
            QEventLoop shown;
            QTimer::singleShot(300, &shown, &QEventLoop::quit);
            shown.exec();
            const QRect around(form.form()->SB1->mapToGlobal(QPoint(0, -60)), QSize(400, 120));
            status |=
                form.screen()
                        ->grabWindow(0, around.x(), around.y(), around.width(), around.height())
                        .save(tipOut)
                    ? 0
                    : 1;
            QToolTip::hideText();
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
        if (const QString openOut = value("--file-dialog"); !openOut.isEmpty())
            status |= grabModalDialog(openOut, [&] { form.form()->Laden1->trigger(); }) ? 0 : 1;
        if (const QString saveOut = value("--save-dialog"); !saveOut.isEmpty())
            status |= grabModalDialog(saveOut, [&] { form.form()->Speichern1->trigger(); }) ? 0 : 1;
        if (const QString folderOut = value("--folder-dialog"); !folderOut.isEmpty()) {
            form.form()->Anlagepruefen1->trigger();
            zarvik::SiteCheckWindow *site = form.siteCheckWindow();
            site->openFolder(QDir::currentPath());
            auto *open = site->findChild<QPushButton *>(QStringLiteral("OpenFolderButton"));
            status |= grabModalDialog(folderOut, [open] { open->click(); }) ? 0 : 1;
            site->close();
        }
        if (const QString restoreOut = value("--restore"); !restoreOut.isEmpty()) {
            using namespace zarvik;
            QTemporaryDir backups;
            form.exchangeControls().setBackupFolder(backups.path());
            CellImage device = form.image();
            device[cell::kFirmwareMajor] = 2;
            device[cell::kFirmwareMinor] = 10;
            device[cell::kOwnAddress] = 12;
            device[cell::kTargetAddress] = 21;
            device[cell::kReceiveFrom] = 7;
            device[cell::kRelay1] |= relay::kTimerFunction | relay::kUnitSeconds;
            setPair(device, cell::kOnTimeRelay1, 5);
            const auto keep = [&](const QString &port, const QDateTime &when,
                                  const CellImage &cells) {
                rt1::writeBackup(rt1::backupPath(backups.path(), port, when), cells, port);
            };
            CellImage other = device;
            other[cell::kOwnAddress] = 3;
            other[cell::kMode] = 4;
            keep(QStringLiteral("COM1"), QDateTime(QDate(2026, 12, 9), QTime(16, 2, 41)), other);
            keep(QStringLiteral("/dev/ttyUSB0"), QDateTime(QDate(2026, 12, 11), QTime(8, 15, 0)),
                 device);
            keep(QStringLiteral("/dev/ttyUSB0"), QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)),
                 device);
            // What a programming that failed part-way was to write.
            CellImage shown = device;
            shown[cell::kOwnAddress] = 14;
            setPair(shown, cell::kReportInterval, 30);
            setPair(shown, cell::kOnTimeRelay1, 10);
            form.loadImage(shown);
            form.form()->Sichern1->setChecked(true);
            RestoreDialog *dialog = form.showRestore();
            QApplication::processEvents();
            status |= dialog->grab().save(restoreOut) ? 0 : 1;
            dialog->close();
        }
        if (const QString screenOut = value("--screen"); !screenOut.isEmpty())
            status |= form.screen()->grabWindow(0).save(screenOut) ? 0 : 1;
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
