/*
 * Turns text into integers in one pass: blanks, sign, hexadecimal prefix, then digits up to the
 * end. readInteger reports unreadable text as an empty optional and knows no limit but the width;
 * checkin builds on it at 64 bits, turns a failure into 0 and applies the field's own limits.
 */
#include "NumberReader.h"

#include "Beep.h"

#include <limits>

namespace zarvik {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int64_t> readInteger(QStringView text, IntWidth width)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, a lone sign and a bare prefix such as "0x" all end here.
    if (i >= n)
        return std::nullopt;

    const int bits = width == IntWidth::Bits32 ? 32 : 64;
    std::uint64_t magnitude = 0;
    if (hex) {
        // At most as many digits as the width has nibbles, leading zeros included.
        if (n - i > bits / 4)
            return std::nullopt;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            magnitude = magnitude << 4 | static_cast<std::uint64_t>(d);
        }
        // The digits give the bit pattern of the width.
        std::int64_t value = bits == 32 ? static_cast<std::int64_t>(static_cast<std::int32_t>(
                                              static_cast<std::uint32_t>(magnitude)))
                                        : static_cast<std::int64_t>(magnitude);
        if (negative)
            value = static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(value));
        // Negation can leave the 32-bit range: "-$80000000" gives 2147483648 and has to wrap back
        // to -2147483648.
        if (bits == 32)
            value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        return value;
    }

    // Largest magnitude allowed: 2^(bits-1) for negative numbers, one less otherwise.
    const std::uint64_t maxMagnitude = (std::uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return std::nullopt;
        const std::uint64_t d = u - u'0';
        // Tested before multiplying, so magnitude cannot pass the limit: at 32 bits 214748364
        // takes a further 7, but an 8 only after a minus sign.
        if (magnitude > (maxMagnitude - d) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + d;
    }
    // Negated as unsigned, because the lowest value has no positive counterpart in the signed
    // type.
    if (negative)
        return static_cast<std::int64_t>(0ull - magnitude);
    return static_cast<std::int64_t>(magnitude);
}

std::int64_t checkin(std::int64_t max, QStringView text)
{
    // At 64 bits an oversized 70000 still arrives intact and is cut to max; a decimal number
    // beyond 64 bits counts as unreadable and gives 0.
    const std::optional<std::int64_t> read = readInteger(text, IntWidth::Bits64);
    if (!read) {
        beep();
        return 0;
    }
    std::int64_t value = *read;
    if (value > max) {
        beep();
        value = max;
    }
    if (value < 0) {
        beep();
        value = 0;
    }
    return value;
}

} // namespace zarvik
