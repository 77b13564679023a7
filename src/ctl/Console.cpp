/*
 * Brings lines and texts to the standard streams, or to the sink while one is set. printOut() and
 * printErr() go through print(), which adds the line end; printText() goes straight to write().
 */
#include "Console.h"

#include "Terminal.h"
#include "VisibleText.h"

#include <QStringList>

#include <cstdio>

namespace zarvik::ctl {

namespace {
ConsoleSink &sink()
{
    // Created on first use, so it does not depend on the order of static initialisation.
    static ConsoleSink taken;
    return taken;
}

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
    print(stdout, line);
}

void printErr(const QString &line)
{
    print(stderr, line);
}

void printText(const QString &text)
{
    write(stdout, text);
}

bool stderrIsTerminal()
{
    return !sink() && isTerminal(stderr);
}

void setConsoleSink(ConsoleSink taken)
{
    sink() = std::move(taken);
}

} // namespace zarvik::ctl
