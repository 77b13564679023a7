#pragma once

#include <QString>

namespace zarvik {

// A folder of a pseudo file system (/proc, /sys, /dev and their kind): its files are the
// kernel's, reading one may never end, and no configuration belongs there. Decided by the
// file system, and for /dev by the path (its file system looks like any memory one).
bool isPseudoFolder(const QString &folder);

} // namespace zarvik
