/*
 * Converts file names between bytes and QString so that bytes which are no UTF-8 are not lost.
 * pathFromNative() reads valid sequences as characters and gives each other byte a code unit of
 * its own; nativePath() turns those units back into single bytes and the text between them into
 * UTF-8. Both rely on utf8Sequence() rejecting encoded surrogates: otherwise the valid-looking
 * bytes 0xED 0xB2 0x80 would become U+DC80 and return as the single byte 0x80.
 */
#include "NativePath.h"

namespace zarvik {

namespace {
constexpr char16_t kRawByteBase = 0xDC00; // U+DC80..U+DCFF stand for the bytes 0x80..0xFF

bool isRawByte(char16_t unit)
{
    return unit >= kRawByteBase + 0x80 && unit <= kRawByteBase + 0xFF;
}

// The length of the UTF-8 sequence starting at `at` and its code point; 0 when the bytes
// there are no valid UTF-8 (overlong, a surrogate, beyond U+10FFFF, cut off).
int utf8Sequence(const QByteArray &bytes, qsizetype at, char32_t &codePoint)
{
    const auto byte = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards only code points beyond
    // U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        // For 0xC3 0xA9 the lead leaves 3, and 3 * 64 + 0x29 gives 0xE9.
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}
} // namespace

QString pathFromNative(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes.at(at));
        if (lead < 0x80) {
            path += QChar(lead);
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        if (const int length = utf8Sequence(bytes, at, codePoint)) {
            path += QString::fromUcs4(&codePoint, 1);
            at += length;
        } else {
            // 0xFF becomes U+DCFF. Only this one byte is passed over, as the next may start a
            // valid sequence.
            path += QChar(char16_t(kRawByteBase + lead));
            ++at;
        }
    }
    return path;
}

QByteArray nativePath(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype runStart = 0;
    // Text is converted in whole runs, so that both halves of a surrogate pair reach toUtf8()
    // together.
    const auto flushRun = [&](qsizetype end) {
        bytes += path.mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (!isRawByte(unit))
            continue;
        // A raw byte stands alone only where it is no part of a surrogate pair.
        if (i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode()))
            continue;
        flushRun(i);
        bytes += char(unit - kRawByteBase);
        runStart = i + 1;
    }
    flushRun(path.size());
    return bytes;
}

bool hasRawBytes(const QString &path)
{
    // Must agree with the test in nativePath(): U+1F480 is the pair U+D83D U+DC80, whose second
    // half is no raw byte.
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isRawByte(path.at(i).unicode()) &&
            !(i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode())))
            return true;
    }
    return false;
}

} // namespace zarvik
