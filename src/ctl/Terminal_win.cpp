#include "Terminal.h"

#include <QCoreApplication>

#include <io.h>
#include <string>
#include <windows.h>

namespace zarvik::ctl {

namespace {
// The console behind a stream; null when it goes to a file or a pipe.
HANDLE consoleOf(std::FILE *stream)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

constexpr int kLineWidth = 79;
} // namespace

void writeText(std::FILE *stream, const QString &text)
{
    std::fflush(stream);
    if (HANDLE console = consoleOf(stream)) {
        // The console's code page (850 in a German cmd.exe) knows no "ü" of ours as such:
        // wide characters reach it whatever it is set to.
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        WriteConsoleW(console, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

bool isTerminal(std::FILE *stream)
{
    return consoleOf(stream) != nullptr;
}

void clearLine(std::FILE *stream)
{
    // Older consoles know no escape sequences: overwrite with blanks.
    writeText(stream,
              QLatin1Char('\r') + QString(kLineWidth, QLatin1Char(' ')) + QLatin1Char('\r'));
}

// Windows hands the command line over as UTF-16: Qt's list is exact.
QStringList commandArguments(int, char **)
{
    return QCoreApplication::arguments().mid(1);
}

// Windows always has its window system, display or not.
void drawWithoutDisplay() {}

} // namespace zarvik::ctl
