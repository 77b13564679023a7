#include "VisibleText.h"

#include <QDir>

namespace zarvik {

namespace {
// Characters that change how the text around them reads without showing themselves: zero
// widths, the marks and overrides of the writing direction, the isolates.
bool isInvisibleFormat(char16_t c)
{
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString hex(unsigned value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}
} // namespace

QString visibleText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t unit = c.unicode();
        const bool paired =
            (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ||
            (c.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate());
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x") + hex(unit, 2);
        else if (c.isSurrogate() && !paired && unit >= 0xDC80 && unit <= 0xDCFF)
            shown += QStringLiteral("\\x") + hex(unit - 0xDC00, 2); // a byte of a file name
        else if (isInvisibleFormat(unit) || (c.isSurrogate() && !paired))
            shown += QStringLiteral("\\u") + hex(unit, 4);
        else
            shown += c;
    }
    return shown;
}

QString visiblePath(const QString &path)
{
    return visibleText(QDir::toNativeSeparators(path));
}

} // namespace zarvik
