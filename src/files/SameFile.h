#pragma once

#include <QString>

namespace zarvik {

// Whether two paths name one file or folder: where both exist, the same device and inode,
// so that links and other spellings count; otherwise the same name in the same folder.
bool sameFile(const QString &a, const QString &b);

} // namespace zarvik
