#include "FileLinks.h"

#include <QDir>

#include <windows.h>

namespace testsupport {

bool makeHardLink(const QString &target, const QString &link)
{
    return CreateHardLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(link).utf16()),
                           reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                           nullptr) != 0;
}

bool makeSymbolicLink(const QString &target, const QString &link)
{
    // Without developer mode an ordinary account may not make one.
    constexpr DWORD kUnprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(link).utf16()),
                               reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                               kUnprivileged) != 0;
}

} // namespace testsupport
