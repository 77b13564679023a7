#include "Console.h"

#include "Terminal.h"
#include "VisibleText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>

namespace zarvik::ctl {

namespace {
ConsoleSink &sink()
{
    static ConsoleSink taken;
    return taken;
}

bool quiet = false;
bool verbose = false;

void write(std::FILE *stream, const QString &text)
{
    if (sink())
        sink()(stream == stderr, text);
    else
        writeText(stream, text);
}

void print(std::FILE *stream, const QString &line)
{
    // Our own texts hold no control character but the line end.
    QStringList parts = line.split(QLatin1Char('\n'));
    for (QString &part : parts)
        part = visibleText(part);
    write(stream, parts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}
} // namespace

void printOut(const QString &line)
{
    if (!quiet)
        print(stdout, line);
}

void printErr(const QString &line)
{
    print(stderr, line);
}

void printNote(const QString &line)
{
    if (!quiet)
        print(stderr, line);
}

void printText(const QString &text)
{
    if (!quiet)
        write(stdout, text);
}

void printJson(const QJsonObject &object)
{
    // QJsonDocument escapes every control character: nothing in it can steer a terminal.
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    if (sink())
        sink()(false, text);
    else
        writeUtf8(stdout, text);
}

bool stderrIsTerminal()
{
    return !sink() && !quiet && isTerminal(stderr);
}

void setQuiet(bool on)
{
    quiet = on;
}

void setVerbose(bool on)
{
    verbose = on;
}

bool isVerbose()
{
    return verbose;
}

void setConsoleSink(ConsoleSink taken)
{
    sink() = std::move(taken);
}

} // namespace zarvik::ctl
