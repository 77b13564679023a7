#include "FileLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!CreateSymbolicLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(link).utf16()),
                             reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                             kUnprivileged))
        return false;
    // Wine says yes and makes a link that leads nowhere: that is no link to test with.
    QFile through(link);
    if (through.open(QIODevice::ReadOnly) && through.size() == QFileInfo(target).size())
        return true;
    through.close();
    QFile::remove(link);
    return false;
}

} // namespace testsupport
