#include "CommandLine.h"

#include "Console.h"
#include "Terminal.h"
#include "VisibleText.h"

#include <QRegularExpression>

#include <cstdio>

namespace zarvik::ctl {

namespace {
// Breaks each paragraph into lines of at most `width` characters at blanks.
QString wrapped(const QString &text, int width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

constexpr int kHelpWidth = 79;
// The argument that named an option, "-x.rt1" or "--port=1" as typed.
QString givenAs(const QStringList &arguments, const QString &name)
{
    for (const QString &argument : arguments) {
        for (const QString &dashes : {QStringLiteral("-"), QStringLiteral("--")}) {
            if (argument == dashes + name || argument.startsWith(dashes + name + QLatin1Char('=')))
                return argument;
        }
    }
    return QStringLiteral("--") + name;
}
} // namespace

CommandLine::CommandLine(const QString &commandName, const QString &usageText,
                         const QString &description)
    : command(commandName), usage(usageText)
{
    parser.setApplicationDescription(wrapped(description, kHelpWidth));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{"h", "help"}, "Zeigt diese Hilfe."});
    parser.addOption({"utf8", utf8OptionHelp()});
}

QString CommandLine::helpText() const
{
    // The parser's own synopsis line and headings are English; ours are German.
    QString text = parser.helpText();
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    text = QStringLiteral("Aufruf: zarvikctl %1 %2").arg(command, usage).trimmed() +
           text.mid(firstBreak);
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptionen:\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArgumente:\n"));
    return text;
}

std::optional<int> CommandLine::parse(const QStringList &arguments)
{
    if (!parser.parse(QStringList{QStringLiteral("zarvikctl")} + arguments)) {
        // The parser's own messages are English: said again in German, with the argument
        // as it was given.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return usageError(QStringLiteral("unbekannte Option: %1")
                                  .arg(visibleText(givenAs(arguments, unknown.first()))));
        static const QRegularExpression missingValue(QStringLiteral("^Missing value after '(.*)'"));
        if (const auto match = missingValue.match(parser.errorText()); match.hasMatch())
            return usageError(
                QStringLiteral("%1 braucht einen Wert").arg(visibleText(match.captured(1))));
        return usageError(QStringLiteral("fehlerhafte Angaben"));
    }
    if (parser.isSet(QStringLiteral("utf8")))
        setUtf8Output(true);
    if (parser.isSet(QStringLiteral("help"))) {
        printText(helpText());
        return kExitOk;
    }
    return std::nullopt;
}

int CommandLine::usageError(const QString &message) const
{
    printErr(QStringLiteral("zarvikctl %1: %2").arg(command, message));
    printErr(QStringLiteral("Hilfe: zarvikctl %1 --help").arg(command));
    return kExitUsage;
}

void CommandLine::addSiteArguments()
{
    parser.addPositionalArgument(
        QStringLiteral("ORDNER|DATEI.rt1"),
        QStringLiteral("Der Ordner der Anlage oder die Konfigurationsdateien der Geräte."),
        QStringLiteral("ORDNER|DATEI.rt1..."));
}

std::optional<int> CommandLine::siteArgumentsMissing() const
{
    if (parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("einen Ordner oder mindestens eine Datei angeben"));
    return std::nullopt;
}

} // namespace zarvik::ctl
