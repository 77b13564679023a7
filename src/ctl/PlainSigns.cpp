/*
 * Rewrites a text for a reader with a limited character set. Each character is tried as itself,
 * then by its table entry, then by the first part of its decomposition, and becomes a question
 * mark when all of these fail.
 */
#include "PlainSigns.h"

#include <QList>

#include <algorithm>
#include <iterator>

namespace zarvik::ctl {

namespace {
struct Plain
{
    char32_t sign;
    const char *text;
};
// The signs of our own texts, and their kin.
constexpr Plain kPlain[] = {
    {U'…', "..."}, {U'„', "\""}, {U'“', "\""},     {U'”', "\""}, {U'‚', "'"},  {U'‘', "'"},
    {U'’', "'"},   {U'–', "-"},  {U'—', "-"},      {U'→', "->"}, {U'←', "<-"}, {U'✔', "+"},
    {U'✓', "+"},   {U'✗', "x"},  {U'✘', "x"},      {U'ℹ', "i"},  {U'≤', "<="}, {U'≥', ">="},
    {U'€', "EUR"}, {U'•', "*"},  {U'\u00A0', " "},
};
} // namespace

QString withPlainSigns(const QString &text, const std::function<bool(char32_t)> &known)
{
    QString out;
    out.reserve(text.size());
    // Goes by whole code points, so a character that takes two UTF-16 units gives one "?" and not
    // two.
    for (const char32_t c : text.toUcs4()) {
        const QString sign = QString::fromUcs4(&c, 1);
        if (known(c)) {
            out += sign;
            continue;
        }
        const auto plain = std::find_if(std::begin(kPlain), std::end(kPlain),
                                        [c](const Plain &p) { return p.sign == c; });
        if (plain != std::end(kPlain)) {
            // The table's replacements are plain ASCII and go out without asking known.
            out += QString::fromUtf8(plain->text);
            continue;
        }
        // A letter with a mark: its first part, where the reader knows that one.
        const QString decomposed = sign.normalized(QString::NormalizationForm_KD);
        const char32_t base = decomposed.isEmpty() ? 0 : decomposed.toUcs4().first();
        // "ė" decomposes to "e" and a dot, so base is "e". A character that does not decompose has
        // base equal to c and ends as "?".
        out += base != c && base >= 0x20 && known(base) ? QString::fromUcs4(&base, 1)
                                                        : QStringLiteral("?");
    }
    return out;
}

} // namespace zarvik::ctl
