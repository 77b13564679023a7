/*
 * Sorts the command line into one action with its text or file, and hands a start file to the
 * form. The parser reads the whole list before it decides, so the order of the options does not
 * matter, and it prints nothing itself: the caller acts on the result and may parse again after Qt
 * has removed its own options.
 */
#include "StartArguments.h"

#include "FileCommands.h"
#include "TForm1.h"
#include "ZarvikVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace zarvik {

namespace {

const char kHelp[] = R"(Aufruf: zarvik-config [DATEI.rt1]
Konfiguration von Zarvik-Funkrelais über die serielle Schnittstelle, im Fenster.

Argumente:
  DATEI.rt1      wird geladen, sobald das Fenster offen ist, wie mit Datei > Laden

Optionen:
  -h, --help     Zeigt diese Hilfe.
  --version      Zeigt die Version.

Exit-Status: 0 Fenster geschlossen; 2 falsche Angaben.
)";

StartArguments answer(StartArguments::Action action, const QString &text)
{
    StartArguments start;
    start.action = action;
    start.text = text;
    return start;
}

StartArguments usageError(const QString &message, bool otherOptions)
{
    StartArguments start =
        answer(StartArguments::Action::Error,
               QStringLiteral("zarvik-config: %1\nHilfe: zarvik-config --help\n").arg(message));
    start.otherOptions = otherOptions;
    return start;
}

} // namespace

StartArguments parseStartArguments(const QStringList &arguments)
{
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    QString unknownOption;
    QStringList files;
    for (const QString &argument : arguments.mid(1)) {
        // A lone "-" counts as a file name, and so does everything after "--": with "-- -a.rt1"
        // the file is "-a.rt1".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) ||
            argument == QLatin1String("-"))
            files << argument;
        else if (argument == QLatin1String("--"))
            optionsEnded = true;
        else if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            help = true;
        else if (argument == QLatin1String("--version"))
            version = true;
        else if (unknownOption.isEmpty())
            unknownOption = argument;
    }

    if (help)
        return answer(StartArguments::Action::Help, QString::fromUtf8(kHelp));
    if (version)
        return answer(StartArguments::Action::Version,
                      QStringLiteral("zarvik-config %1\n").arg(QLatin1String(kToolVersionText)));
    // Tested before the number of files, because the value of a Qt option looks like a file here.
    // "-style fusion a.rt1" yields two files, but is reported as an unknown option with
    // otherOptions set, so the caller can let QApplication take its part first.
    if (!unknownOption.isEmpty())
        return usageError(QStringLiteral("unbekannte Option: %1").arg(unknownOption), true);
    if (files.size() > 1)
        return usageError(QStringLiteral("höchstens eine Datei angeben"), false);
    StartArguments start;
    if (files.isEmpty())
        return start;
    // An empty file in the result means that none was named, so an empty name is refused here
    // instead of being passed on.
    if (files.first().isEmpty())
        return usageError(QStringLiteral("leerer Dateiname"), false);
    // The file dialog hands over a whole path, and so the status bar shows one.
    start.file = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    return start;
}

void openStartFile(TForm1 &form, const QString &file)
{
    if (file.isEmpty())
        return;
    // The name is captured by value because the call runs after this function has returned. With
    // the form as context, it is dropped if the form is destroyed first.
    QTimer::singleShot(0, &form, [&form, file] { form.files().loadNamed(file); });
}

} // namespace zarvik
