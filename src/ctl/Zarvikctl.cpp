/*
 * Dispatches a command line to the function of its command. The common options before the command
 * are set aside, the next argument is taken as the command, and its function gets the set-aside
 * options followed by the remaining arguments; what it returns is the exit status. Help, version,
 * and a missing or unknown command are answered here without any command function. commandOf finds
 * the same command beforehand, because main must know it before it creates the application.
 */
#include "Zarvikctl.h"

#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "PortList.h"
#include "Terminal.h"
#include "ZarvikVersion.h"

namespace zarvik::ctl {

namespace {

// A template for helpText, which fills %1 and %2 with texts that differ by system. Their
// continuation lines are indented by inColumn, so its column has to match the one used here.
const char kHelp[] = R"(Aufruf: zarvikctl BEFEHL [OPTIONEN]
Konfiguration von Zarvik-Funkrelais über die serielle Schnittstelle.

Befehle:
  ports                          %1
  read --port P [-o DATEI.rt1]   Gerät auslesen; in eine Datei oder als Text
  program --port P DATEI.rt1     Datei in das Gerät programmieren; --backup
                                 ORDNER sichert vorher, --verify prüft danach,
                                 mehrere --port programmieren gleichzeitig
  show DATEI.rt1                 Konfiguration einer Datei in Worten
  diff A.rt1 B.rt1               Einstellungen, in denen sich zwei Dateien
                                 unterscheiden, mit ihren Zellen
  check DATEI.rt1...             Geräte einer Anlage gegeneinander prüfen;
                                 --image BILD.png oder BILD.pdf zeichnet, wer
                                 an wen sendet
  report -o BERICHT.pdf ORDNER   Anlagenbericht als PDF: Bild der Anlage,
                                 Befunde und die Einstellungen jedes Geräts
  doctor [--port P]              Verbindung prüfen: was zwischen Rechner und
                                 Gerät im Weg ist, und ob das Gerät antwortet
  backups [ORDNER]               Sicherungen, die neueste zuerst; program DATEI
                                 spielt eine davon zurück

read und program: --trace DATEI schreibt jedes Byte auf der Leitung mit Zeit
mit.
Hilfe zu einem Befehl: zarvikctl BEFEHL --help

Optionen:
  -h, --help                     Zeigt diese Hilfe.
  --version                      Zeigt die Version.
  --utf8                         %2
  -q, --quiet                    Nur Fehler melden; das Ergebnis sagt der
                                 Exit-Status.
  -v, --verbose                  Jedes Byte auf der Leitung mit Zeit auf der
                                 Standardfehlerausgabe, wie --trace.
  --json                         (show, diff, check, doctor, ports) Das
                                 Ergebnis als ein JSON-Objekt in UTF-8.
--utf8, -q, -v und --json stehen vor oder nach dem Befehl.

Exit-Status: 0 Erfolg; 1 Gerät, Schnittstelle oder Ausgabedatei gescheitert,
bei diff: Dateien verschieden, bei check: Fehler oder Warnung, bei report:
Fehler, bei doctor: kein Gerät hat geantwortet; 2 falsche Angaben oder
Eingabedatei nicht lesbar.
)";

// Words that differ by system, wrapped at blanks in the column of the others' texts.
QString inColumn(QString text)
{
    constexpr qsizetype kColumn = 33;
    constexpr qsizetype kWidth = 79 - kColumn;
    QStringList lines;
    while (!text.isEmpty()) {
        // A blank at index kWidth itself still counts, since the 46 characters before it fill the
        // line exactly. The 47 characters of "serielle Schnittstellen und ihre stabilen Namen" are
        // cut at the blank at index 41, which leaves "Namen" for a second line.
        const qsizetype cut = text.size() <= kWidth ? text.size() : text.lastIndexOf(' ', kWidth);
        lines << text.left(cut);
        // Drops the blank at the cut, so that the next line starts in the column.
        text = text.mid(cut).trimmed();
    }
    return lines.join(QLatin1Char('\n') + QString(kColumn, QLatin1Char(' ')));
}

QString helpText()
{
    // Both texts go into one arg call, so a percent sign in the first is not taken for a
    // placeholder. The trim removes the line break that ends the raw string.
    return QString::fromUtf8(kHelp)
        .arg(inColumn(hasStableNames()
                          ? QStringLiteral("serielle Schnittstellen und ihre stabilen Namen")
                          : QStringLiteral("serielle Schnittstellen und ihre Namen im "
                                           "Geräte-Manager")),
             inColumn(utf8OptionHelp()))
        .trimmed();
}

} // namespace

// Has to skip the same options as the loop in runZarvikctl; otherwise main could create the wrong
// kind of application for the command that is run. Empty when there are only common options.
QString commandOf(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (!isCommonOption(argument))
            return argument;
    }
    return {};
}

int runZarvikctl(Context &context, QStringList arguments)
{
    Console &console = context.console;
    // The options every command takes may stand before it: the command's own parser reads
    // them, after its name.
    QStringList common;
    while (!arguments.isEmpty() && isCommonOption(arguments.first())) {
        // Set here already, since the help and the messages below are written without a command's
        // parser ever running.
        if (arguments.first() == QLatin1String("--utf8"))
            console.setUtf8(true);
        common << arguments.takeFirst();
    }
    if (arguments.isEmpty()) {
        // Without a command the help is an error message: it goes to standard error with the usage
        // status, while a requested help goes to the normal output with kExitOk.
        console.err(helpText());
        return kExitUsage;
    }
    const QString command = arguments.takeFirst();
    // "-v read --port P" reaches cmdRead as "-v --port P".
    arguments = common + arguments;
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        console.out(helpText());
        return kExitOk;
    }
    if (command == QLatin1String("--version")) {
        console.out(QStringLiteral("zarvikctl ") + QLatin1String(kToolVersionText));
        return kExitOk;
    }
    struct Entry
    {
        const char *name;
        int (*run)(Context &, const QStringList &);
    };
    // main compares against "check" and "report" by name to create a GUI application, so renaming
    // them or adding another command that draws needs a change there too.
    const Entry commands[] = {
        {"ports", cmdPorts},   {"read", cmdRead},     {"program", cmdProgram},
        {"show", cmdShow},     {"diff", cmdDiff},     {"check", cmdCheck},
        {"report", cmdReport}, {"doctor", cmdDoctor}, {"backups", cmdBackups},
    };
    for (const Entry &entry : commands) {
        if (command == QLatin1String(entry.name))
            return entry.run(context, arguments);
    }
    // An option that is not a common one also ends here when it stands before the command, as it
    // is then taken for the command's name.
    console.err(QStringLiteral("zarvikctl: unbekannter Befehl \"%1\"").arg(command));
    console.err(QStringLiteral("Hilfe: zarvikctl --help"));
    return kExitUsage;
}

} // namespace zarvik::ctl
