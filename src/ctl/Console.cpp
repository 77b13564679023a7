#include "Console.h"

#include "VisibleText.h"

#include <QStringList>

#include <cstdio>
#include <unistd.h>

namespace zarvik::ctl {

namespace {
void print(std::FILE *stream, const QString &line)
{
    // Our own texts hold no control character but the line end.
    QStringList parts = line.split(QLatin1Char('\n'));
    for (QString &part : parts)
        part = visibleText(part);
    std::fputs((parts.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit().constData(),
               stream);
    std::fflush(stream);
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
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace zarvik::ctl
