#include "Answer.h"

#include <windows.h>

namespace zarvik {

namespace {
void writeBytes(HANDLE handle, const QByteArray &bytes)
{
    DWORD written = 0;
    WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
}
} // namespace

void writeAnswer(const QString &text, bool error)
{
    // Redirected to a file or a pipe: UTF-8 with Windows' line ends.
    const HANDLE redirected = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    const DWORD type = redirected && redirected != INVALID_HANDLE_VALUE ? GetFileType(redirected)
                                                                        : FILE_TYPE_UNKNOWN;
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
        QByteArray bytes = text.toUtf8();
        bytes.replace("\n", "\r\n");
        writeBytes(redirected, bytes);
        return;
    }
    // Started from cmd.exe or PowerShell: that console, as wide characters, whatever its
    // code page. From Explorer there is none, and nothing to write to.
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
        const QString shown = QString(text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
        DWORD written = 0;
        WriteConsoleW(console, reinterpret_cast<const wchar_t *>(shown.utf16()),
                      DWORD(shown.size()), &written, nullptr);
        CloseHandle(console);
    }
    FreeConsole();
}

} // namespace zarvik
