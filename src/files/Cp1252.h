#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zarvik {

// Windows-1252, the 8-bit code page of configuration files. Qt 6.4 has no converter for it.
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same number, so every byte survives a decode and encode.
QString decodeCp1252(QByteArrayView bytes);
// A character the code page cannot hold becomes one "?" (a surrogate pair counts as one).
QByteArray encodeCp1252(QStringView text);

} // namespace zarvik
