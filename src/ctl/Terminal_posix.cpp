/*
 * The POSIX side of the terminal functions; output is flushed after each write, so that a bar
 * without a line end shows at once.
 */
#include "Terminal.h"

#include "NativePath.h"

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
    // The escape sequence erases from the cursor to the line's end, hence the return first.
    std::fputs("\r\033[K", stream);
    std::fflush(stream);
}

QStringList commandArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromNative(QByteArray(argv[i]));
    return arguments;
}

void drawWithoutDisplay()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace zarvik::ctl
