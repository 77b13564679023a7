/*
 * Both directions share one table of 32 characters for the bytes 0x80..0x9F: decoding indexes it
 * by the byte, encoding searches it, and the other bytes equal their character's number.
 */
#include "Cp1252.h"

#include <array>

namespace zarvik {

namespace {

// Characters of the bytes 0x80..0x9F; everything else is the byte's Latin-1 character.
constexpr std::array<char16_t, 32> kHighControlRange = {
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr char kUnmappable = '?';

char encodeUnit(char16_t u)
{
    // U+0080..U+009F are left to the search: U+0081 is in the table and becomes 0x81, while U+0080
    // is not and becomes "?".
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<char>(u);
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == u)
            return static_cast<char>(0x80 + i);
    }
    return kUnmappable;
}

} // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        // char may be signed; the byte 0x80 would then be negative and miss the table's range.
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kHighControlRange[b - 0x80] : char16_t(b));
    }
    return text;
}

QByteArray encodeCp1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The low half is skipped and the high half left in c is not in the table, so the pair
        // yields a single "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes.append(encodeUnit(c.unicode()));
    }
    return bytes;
}

} // namespace zarvik
