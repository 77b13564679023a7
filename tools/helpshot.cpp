// Renders the help window, filled as after start-up, to a PNG file for a look at it.
// Usage: zarvik-helpshot [file.png]   (run with QT_QPA_PLATFORM=offscreen or under Xvfb)
#include "Appearance.h"
#include "MakerSettings.h"
#include "Thelpform.h"

#include <QApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    zarvik::installAppearance();
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("helpshot.png");

    using namespace zarvik::maker;
    Thelpform help;
    help.setContacts(QString::fromUtf8(kCompany), QString::fromUtf8(kStreet),
                     QString::fromUtf8(kTown), QString::fromUtf8(kPhone), QString::fromUtf8(kFax),
                     QString::fromUtf8(kEmail), QString::fromUtf8(kWebAddress));
    help.show();
    QCoreApplication::processEvents();
    if (!help.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s\n", qPrintable(path));
    return 0;
}
