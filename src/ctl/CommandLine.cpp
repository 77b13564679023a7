#include "CommandLine.h"

#include "Console.h"
#include "Terminal.h"
#include "VisibleText.h"

#include <QRegularExpression>

#include <algorithm>

#include <cstdio>

namespace zarvik::ctl {

namespace {
// Breaks each paragraph into lines of at most `width` characters at blanks; a word longer
// than that stands alone on its line.
QStringList wrappedLines(const QString &text, qsizetype width)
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
    return lines;
}

QString wrapped(const QString &text, qsizetype width)
{
    return wrappedLines(text, width).join(QLatin1Char('\n'));
}

constexpr int kHelpWidth = 79;
// The options' and arguments' names stand in a column at most this wide; a longer name gets
// its description on the next line.
constexpr qsizetype kNameColumn = 30;

struct HelpEntry
{
    QString names;
    QString description;
};

// The entries of a section of Qt's help ("  -p, --port <P>  Serielle ..."), each with its
// description in one line again. Qt puts two blanks or more between a name and its text.
QList<HelpEntry> helpEntries(const QStringList &lines)
{
    QList<HelpEntry> entries;
    for (const QString &line : lines) {
        if (line.size() > 2 && line.at(2) != QLatin1Char(' ')) {
            const qsizetype gap = line.indexOf(QStringLiteral("  "), 2);
            entries << HelpEntry{line.mid(2, gap < 0 ? -1 : gap - 2),
                                 gap < 0 ? QString() : line.mid(gap).trimmed()};
        } else if (!entries.isEmpty()) {
            entries.last().description += QLatin1Char(' ') + line.trimmed();
        }
    }
    return entries;
}

// The lines of a section of Qt's help below `heading`, up to the next empty line.
QStringList helpSection(const QStringList &lines, const QString &heading)
{
    const qsizetype at = lines.indexOf(heading);
    QStringList section;
    for (qsizetype i = at + 1; at >= 0 && i < lines.size() && !lines.at(i).isEmpty(); ++i)
        section << lines.at(i);
    return section;
}

// "  NAMES  description", the description wrapped at words in its column.
QStringList entryLines(const HelpEntry &entry, qsizetype column)
{
    const QString indent(2 + column + 2, QLatin1Char(' '));
    QStringList lines;
    QStringList text = wrappedLines(entry.description, kHelpWidth - indent.size());
    if (entry.names.size() > column)
        lines << QStringLiteral("  ") + entry.names;
    else
        lines << QStringLiteral("  ") + entry.names.leftJustified(column + 2) + text.takeFirst();
    for (const QString &line : text)
        lines << indent + line;
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}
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

CommandLine::CommandLine(Console &out, const QString &commandName, const QString &usageText,
                         const QString &description)
    : console(out), command(commandName), usage(usageText)
{
    parser.setApplicationDescription(wrapped(description, kHelpWidth));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{"h", "help"}, "Zeigt diese Hilfe."});
    parser.addOption({"utf8", utf8OptionHelp()});
    parser.addOption({{"q", "quiet"},
                      "Nur Fehler melden, auf der Standardfehlerausgabe; das Ergebnis sagt der "
                      "Exit-Status."});
    parser.addOption({{"v", "verbose"},
                      "Jedes Byte auf der Leitung mit Zeit auf der Standardfehlerausgabe, wie "
                      "--trace es in eine Datei schreibt."});
}

void CommandLine::addArgument(const QString &name, const QString &description,
                              const QString &syntax)
{
    // Qt's help would cut a name wider than the options' column: ours lays them out.
    parser.addPositionalArgument(name, QString(), syntax);
    m_arguments << Argument{name, description};
}

void CommandLine::addJsonOption()
{
    parser.addOption({"json",
                      "Das Ergebnis als ein JSON-Objekt in UTF-8 auf der Standardausgabe, auch "
                      "mit -q; seine Schlüssel beschreibt man zarvikctl."});
    m_json = true;
}

bool CommandLine::json() const
{
    return m_json && parser.isSet(QStringLiteral("json"));
}

QString CommandLine::helpText() const
{
    // The parser's own synopsis line and headings are English, and its columns break a name
    // wider than the options' column anywhere: ours are German and wrapped at words.
    const QStringList qtLines = parser.helpText().split(QLatin1Char('\n'));
    const QList<HelpEntry> options = helpEntries(helpSection(qtLines, QStringLiteral("Options:")));
    QList<HelpEntry> arguments;
    for (const Argument &argument : m_arguments)
        arguments << HelpEntry{argument.name, argument.description};
    if (m_arguments.isEmpty())
        arguments = helpEntries(helpSection(qtLines, QStringLiteral("Arguments:")));
    qsizetype column = 0;
    for (const HelpEntry &entry : options + arguments) {
        if (entry.names.size() <= kNameColumn)
            column = std::max(column, entry.names.size());
    }

    const QString call = QStringLiteral("Aufruf: zarvikctl %1 ").arg(command);
    QStringList lines = wrappedLines(call + usage, kHelpWidth);
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i].prepend(QString(call.size(), QLatin1Char(' ')));
    const QString description = parser.applicationDescription();
    if (!description.isEmpty())
        lines << description;
    lines << QString() << QStringLiteral("Optionen:");
    for (const HelpEntry &entry : options)
        lines << entryLines(entry, column);
    if (!arguments.isEmpty()) {
        lines << QString() << QStringLiteral("Argumente:");
        for (const HelpEntry &entry : arguments)
            lines << entryLines(entry, column);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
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
        console.setUtf8(true);
    if (parser.isSet(QStringLiteral("help"))) {
        console.text(helpText());
        return kExitOk;
    }
    const bool quiet = parser.isSet(QStringLiteral("quiet"));
    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    if (quiet && verbose)
        return usageError(QStringLiteral("-q und -v schließen einander aus"));
    console.setQuiet(quiet);
    console.setVerbose(verbose);
    return std::nullopt;
}

int CommandLine::usageError(const QString &message) const
{
    console.err(QStringLiteral("zarvikctl %1: %2").arg(command, message));
    console.err(QStringLiteral("Hilfe: zarvikctl %1 --help").arg(command));
    return kExitUsage;
}

void CommandLine::addSiteArguments()
{
    addArgument(QStringLiteral("ORDNER|DATEI.rt1"),
                QStringLiteral("Der Ordner der Anlage oder die Konfigurationsdateien der Geräte."),
                QStringLiteral("ORDNER|DATEI.rt1..."));
}

std::optional<int> CommandLine::siteArgumentsMissing() const
{
    if (parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("einen Ordner oder mindestens eine Datei angeben"));
    return std::nullopt;
}

bool isCommonOption(const QString &argument)
{
    static const QStringList common = {QStringLiteral("--utf8"),    QStringLiteral("-q"),
                                       QStringLiteral("--quiet"),   QStringLiteral("-v"),
                                       QStringLiteral("--verbose"), QStringLiteral("--json")};
    return common.contains(argument);
}

} // namespace zarvik::ctl
