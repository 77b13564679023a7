/*
 * Finds Qt's German translation on disk and hooks it into the running application. The lookup is
 * separate from the installation, which uses its result.
 */
#include "QtGerman.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zarvik {

namespace {
const QString kName = QStringLiteral("qtbase_de.qm");
} // namespace

QString qtGermanTranslationFile()
{
    // The folder of the running Qt comes first, so the one beside the program counts only when
    // that has no such file.
    for (const QString &folder :
         {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
          QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}) {
        const QFileInfo file(folder + QLatin1Char('/') + kName);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool installQtGerman()
{
    // Set before the lookup, so the locale is German even when false is returned.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString file = qtGermanTranslationFile();
    // Owned by the application: it translates as long as there is one.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (file.isEmpty() || !translator->load(file)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace zarvik
