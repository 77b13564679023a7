#include "Zarvikctl.h"

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "PortList.h"
#include "Terminal.h"
#include "ZarvikVersion.h"

namespace zarvik::ctl {

namespace {

const char kHelp[] = R"(Aufruf: zarvikctl BEFEHL [OPTIONEN]
Konfiguration von Zarvik-Funkrelais über die serielle Schnittstelle.

Befehle:
  ports                          %1
  read --port P [-o DATEI.rt1]   Gerät auslesen; in eine Datei oder als Text
  program --port P DATEI.rt1     Datei in das Gerät programmieren; --backup ORDNER
                                 sichert vorher, --verify prüft danach, mehrere
                                 --port programmieren gleichzeitig
  show DATEI.rt1                 Konfiguration einer Datei in Worten
  diff A.rt1 B.rt1               Zellen, in denen sich zwei Dateien unterscheiden
  check DATEI.rt1...             Geräte einer Anlage gegeneinander prüfen; --image
                                 BILD.png oder BILD.pdf zeichnet, wer an wen sendet
  report -o BERICHT.pdf ORDNER   Anlagenbericht als PDF: Bild der Anlage, Befunde
                                 und die Einstellungen jedes Geräts
  doctor [--port P]              Verbindung prüfen: was zwischen Rechner und Gerät
                                 im Weg ist, und ob das Gerät antwortet

read und program: --trace DATEI schreibt jedes Byte auf der Leitung mit Zeit mit.
Hilfe zu einem Befehl: zarvikctl BEFEHL --help

Optionen:
  -h, --help                     Zeigt diese Hilfe.
  --version                      Zeigt die Version.
  --utf8                         %2

Exit-Status: 0 Erfolg; 1 Gerät, Schnittstelle oder Ausgabedatei gescheitert, bei
diff: Dateien verschieden, bei check: Fehler oder Warnung, bei report: Fehler,
bei doctor: kein Gerät hat geantwortet; 2 falsche Angaben oder Eingabedatei
nicht lesbar.
)";

QString helpText()
{
    // --utf8's words fill a line of their own, at the column of the others.
    QString utf8 = utf8OptionHelp();
    QStringList lines;
    while (!utf8.isEmpty()) {
        constexpr qsizetype kWidth = 79 - 33;
        qsizetype cut = utf8.size() <= kWidth ? utf8.size() : utf8.lastIndexOf(' ', kWidth);
        lines << utf8.left(cut);
        utf8 = utf8.mid(cut).trimmed();
    }
    return QString::fromUtf8(kHelp)
        .arg(hasStableNames() ? QStringLiteral("serielle Schnittstellen und ihre stabilen Namen")
                              : QStringLiteral("serielle Schnittstellen und ihre Namen im "
                                               "Geräte-Manager"),
             lines.join(QLatin1Char('\n') + QString(33, QLatin1Char(' '))))
        .trimmed();
}

} // namespace

int runZarvikctl(QStringList arguments)
{
    // Before the command as after it.
    while (!arguments.isEmpty() && arguments.first() == QLatin1String("--utf8")) {
        setUtf8Output(true);
        arguments.removeFirst();
    }
    if (arguments.isEmpty()) {
        printErr(helpText());
        return kExitUsage;
    }
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        printOut(helpText());
        return kExitOk;
    }
    if (command == QLatin1String("--version")) {
        printOut(QStringLiteral("zarvikctl ") + QLatin1String(kToolVersionText));
        return kExitOk;
    }
    struct Entry
    {
        const char *name;
        int (*run)(const QStringList &);
    };
    const Entry commands[] = {
        {"ports", cmdPorts}, {"read", cmdRead},   {"program", cmdProgram}, {"show", cmdShow},
        {"diff", cmdDiff},   {"check", cmdCheck}, {"report", cmdReport},   {"doctor", cmdDoctor},
    };
    for (const Entry &entry : commands) {
        if (command == QLatin1String(entry.name))
            return entry.run(arguments);
    }
    printErr(QStringLiteral("zarvikctl: unbekannter Befehl \"%1\"").arg(command));
    printErr(QStringLiteral("Hilfe: zarvikctl --help"));
    return kExitUsage;
}

} // namespace zarvik::ctl
