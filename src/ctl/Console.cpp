#include "Console.h"

#include "Rt1File.h"
#include "VisibleText.h"

#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace zarvik::ctl {

namespace {
void print(std::FILE *stream, const QString &line)
{
    // Our own texts hold no control character but the line end: one that comes with a name
    // from a file or a device is shown instead of steering the terminal.
    QStringList parts = line.split(QLatin1Char('\n'));
    for (QString &part : parts)
        part = visibleText(part);
    std::fputs((parts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit().constData(),
               stream);
    std::fflush(stream);
}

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
} // namespace

void printOut(const QString &line)
{
    print(stdout, line);
}

void printErr(const QString &line)
{
    print(stderr, line);
}

bool stderrIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

CommandLine::CommandLine(const QString &commandName, const QString &usageText,
                         const QString &description)
    : command(commandName), usage(usageText)
{
    parser.setApplicationDescription(wrapped(description, kHelpWidth));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption({{"h", "help"}, "Zeigt diese Hilfe."});
}

QString CommandLine::helpText() const
{
    // The parser's own synopsis line and headings are English; ours are German.
    QString text = parser.helpText();
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    text = QStringLiteral("Aufruf: zarvikctl %1 %2").arg(command, usage) + text.mid(firstBreak);
    text.replace(QStringLiteral("\nOptions:\n"), QStringLiteral("\nOptionen:\n"));
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nArgumente:\n"));
    return text;
}

std::optional<int> CommandLine::parse(const QStringList &arguments)
{
    if (!parser.parse(QStringList{QStringLiteral("zarvikctl")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return usageError(QStringLiteral("unbekannte Option: %1").arg(unknown.first()));
        return usageError(QStringLiteral("fehlerhafte Angaben (%1)").arg(parser.errorText()));
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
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

QString outputProblem(const QString &path)
{
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("Ordner %1 nicht vorhanden").arg(folder.filePath());
    if (file.isDir())
        return QStringLiteral("ist ein Ordner");
    if (file.exists()) {
        if (::access(QFile::encodeName(file.filePath()).constData(), W_OK) != 0)
            return QStringLiteral("Datei nicht beschreibbar");
        return {};
    }
    if (::access(QFile::encodeName(folder.filePath()).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("Ordner %1 nicht beschreibbar").arg(folder.filePath());
    return {};
}

QString loadErrorText(const QString &path, const QString &reason)
{
    return QStringLiteral("Fehler bei \"Datei laden!\": %1 (%2)").arg(reason, visibleText(path));
}

std::optional<LoadedFile> loadOrReport(const QString &path)
{
    const rt1::LoadResult result = rt1::loadFile(path);
    if (!result.ok) {
        printErr(loadErrorText(path, result.errorText));
        return std::nullopt;
    }
    return LoadedFile{result.cells, result.portName};
}

void refreshAsFreshWindow(CellImage &image)
{
    stampToolVersion(image);
    applyModeChangeOnShow(image, Mode::Normal);
}

} // namespace zarvik::ctl
