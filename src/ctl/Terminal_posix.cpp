#include "Terminal.h"

#include <unistd.h>

namespace zarvik::ctl {

void writeText(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE *stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

void clearLine(std::FILE *stream)
{
    std::fputs("\r\033[K", stream);
    std::fflush(stream);
}

} // namespace zarvik::ctl
