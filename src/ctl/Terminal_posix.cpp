/*
 * Terminal access for POSIX systems: output goes out as UTF-8 and is flushed at once, and the
 * arguments come from argv itself.
 */
#include "Terminal.h"

#include "NativePath.h"

#include <unistd.h>

namespace zarvik::ctl {

// Qt takes the locale's encoding for UTF-8 on these systems, as their terminals are.
void writeText(std::FILE *stream, const QString &text, bool)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

QString utf8OptionHelp()
{
    return QStringLiteral("Ausgabe in UTF-8, wie hier ohnehin; für Skripte, die auch unter "
                          "Windows laufen.");
}

bool isTerminal(std::FILE *stream)
{
    return ::isatty(::fileno(stream)) == 1;
}

void clearLine(std::FILE *stream)
{
    // The carriage return must come first: the escape sequence erases only from the cursor to the
    // line's end.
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
    // Takes effect only if set before the QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace zarvik::ctl
