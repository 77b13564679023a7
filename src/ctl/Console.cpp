#include "Console.h"

#include "Terminal.h"
#include "VisibleText.h"

#include <QStringList>

#include <cstdio>

namespace zarvik::ctl {

namespace {
void print(std::FILE *stream, const QString &line)
{
    // Our own texts hold no control character but the line end.
    QStringList parts = line.split(QLatin1Char('\n'));
    for (QString &part : parts)
        part = visibleText(part);
    writeText(stream, parts.join(QLatin1Char('\n')) + QLatin1Char('\n'));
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

bool stderrIsTerminal()
{
    return isTerminal(stderr);
}

} // namespace zarvik::ctl
