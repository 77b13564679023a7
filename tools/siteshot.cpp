// Developer tool: opens "Anlage prüfen" from the main window as the program does, with the
// given files, and saves a picture of that window.
//   zarvik-siteshot OUT.png [FILE.rt1...] [--folder DIR] [--current] [--mark N]
//                   [--menu MENU.png] [--stay S]
// --folder opens DIR as the system; --current includes the main window's image; --mark N chooses
// finding N (from 0), whose devices the picture then marks; --menu also saves the open "Datei"
// menu; --stay keeps the windows open S seconds after the picture, e.g. for tools/atspi-tree.py.
#include "Appearance.h"
#include "QtGerman.h"
#include "SiteCheckWindow.h"
#include "TForm1.h"
#include "ui_SiteCheckWindow.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    if (args.isEmpty() || args.first().startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: zarvik-siteshot OUT.png [FILE.rt1...] [--folder DIR] "
                             "[--current] [--mark N] [--menu MENU.png] [--stay S]\n");
        return 2;
    }
    zarvik::installAppearance();
    zarvik::installQtGerman();
    const QString out = args.takeFirst();
    const auto take = [&args](const char *option) {
        const qsizetype at = args.indexOf(QLatin1String(option));
        if (at < 0 || at + 1 >= args.size())
            return QString();
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    const QString mark = take("--mark");
    const QString folder = take("--folder");
    const QString menuOut = take("--menu");
    const int staySeconds = take("--stay").toInt();
    const bool current = args.removeAll(QStringLiteral("--current")) > 0;

    TForm1 form;
    form.show();
    int status = 1;
    QTimer::singleShot(400, &app, [&] {
        if (!menuOut.isEmpty()) {
            QMenu *menu = form.form()->MDatei;
            menu->popup(form.mapToGlobal(QPoint(10, 20)));
            QApplication::processEvents();
            status = menu->grab().save(menuOut) ? 0 : 1;
            menu->hide();
        }
        form.form()->Anlagepruefen1->trigger();
        auto *window = form.siteCheckWindow();
        if (!window)
            return app.exit(1);
        if (!folder.isEmpty())
            window->openFolder(folder);
        window->addFiles(args);
        window->setCurrentIncluded(current);
        if (!mark.isEmpty())
            window->form()->FindingList->setCurrentRow(mark.toInt());
        QTimer::singleShot(300, &app, [&, window] {
            status = (menuOut.isEmpty() ? 0 : status) | (window->grab().save(out) ? 0 : 1);
            QTimer::singleShot(staySeconds * 1000, &app, &QApplication::quit);
        });
    });
    app.exec();
    return status;
}
