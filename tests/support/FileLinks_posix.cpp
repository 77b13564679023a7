/*
 * Makes both links through the POSIX calls, which fail when `link` already exists; a symbolic
 * link's target need not exist.
 */
#include "FileLinks.h"

#include <QFile>

#include <unistd.h>

namespace testsupport {

bool makeHardLink(const QString &target, const QString &link)
{
    return ::link(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0;
}

bool makeSymbolicLink(const QString &target, const QString &link)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) ==
           0;
}

} // namespace testsupport
