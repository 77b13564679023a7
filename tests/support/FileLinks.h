#pragma once

#include <QString>

// Further names for a file, as a user or another program makes them: false when the system
// refuses (Windows grants symbolic links to some accounts only).
namespace testsupport {

bool makeHardLink(const QString &target, const QString &link);
bool makeSymbolicLink(const QString &target, const QString &link);

} // namespace testsupport
