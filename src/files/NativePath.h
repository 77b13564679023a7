#pragma once

#include <QByteArray>
#include <QString>

// File names on POSIX systems are bytes, not always UTF-8. A name from outside (the command
// line, a folder's listing) keeps each byte that is no UTF-8 as the code unit U+DC80 + byte,
// a lone surrogate that no text holds, so the name can be shown ("\xFF", see visibleText)
// and handed back to the system byte for byte. On Windows names are UTF-16 already.
namespace zarvik {

QString pathFromNative(const QByteArray &bytes);
QByteArray nativePath(const QString &path);
// Whether the path holds such a byte, which Qt's own file classes cannot pass on.
bool hasRawBytes(const QString &path);

} // namespace zarvik
