#include "Terminal.h"

#include "PlainSigns.h"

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

// The code page in which cmd.exe's type and find read a file or a pipe: the console's (850
// in a German one, or what chcp set), else the system's for consoles.
UINT readersCodePage()
{
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}

QByteArray inCodePage(const QString &text, UINT codePage)
{
    if (codePage == CP_UTF8)
        return text.toUtf8();
    const auto known = [codePage](char32_t c) {
        const QString sign = QString::fromUcs4(&c, 1);
        char bytes[8];
        BOOL lacking = FALSE;
        const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS,
                                          reinterpret_cast<const wchar_t *>(sign.utf16()),
                                          int(sign.size()), bytes, sizeof bytes, nullptr, &lacking);
        return n > 0 && !lacking;
    };
    const std::wstring wide = withPlainSigns(text, known).toStdWString();
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(codePage, 0, wide.data(), int(wide.size()), bytes.data(), size, nullptr,
                        nullptr);
    return bytes;
}
} // namespace

void writeText(std::FILE *stream, const QString &text, bool utf8)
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
    const QByteArray bytes = utf8 ? text.toUtf8() : inCodePage(text, readersCodePage());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString utf8OptionHelp()
{
    return QStringLiteral("Umgeleitete Ausgabe (Datei, Pipe) in UTF-8 statt in der Codepage "
                          "der Konsole, die type und find lesen.");
}

bool isTerminal(std::FILE *stream)
{
    return consoleOf(stream) != nullptr;
}

void clearLine(std::FILE *stream)
{
    // Older consoles know no escape sequences: overwrite with blanks.
    writeText(stream, QLatin1Char('\r') + QString(kLineWidth, QLatin1Char(' ')) + QLatin1Char('\r'),
              false);
}

// Windows hands the command line over as UTF-16: Qt's list is exact.
QStringList commandArguments(int, char **)
{
    return QCoreApplication::arguments().mid(1);
}

// Windows always has its window system, display or not.
void drawWithoutDisplay() {}

} // namespace zarvik::ctl
