// libFuzzer target: any text given to the number reader behind the number fields and the
// file lines. Checks what must hold for every input, whatever it reads as.
#include "Beep.h"
#include "NumberReader.h"

#include <QString>
#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace zarvik;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

int g_beeps = 0;

// A value read once reads the same again from its decimal text, at both widths.
void requireRoundTrip(std::int64_t value, IntWidth width)
{
    const std::optional<std::int64_t> again = readInteger(QString::number(value), width);
    require(again && *again == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool handlerSet = [] {
        setBeepHandler([] { ++g_beeps; });
        return true;
    }();
    (void)handlerSet;

    // Field texts are typed, file lines decoded: take the bytes as UTF-16 code units, so
    // that every character, lone surrogates included, can occur.
    const QString text(reinterpret_cast<const QChar *>(data),
                       static_cast<qsizetype>(size / sizeof(QChar)));

    const std::optional<std::int64_t> wide = readInteger(text, IntWidth::Bits64);
    const std::optional<std::int64_t> narrow = readInteger(text, IntWidth::Bits32);
    if (narrow) {
        require(*narrow >= std::numeric_limits<std::int32_t>::min() &&
                *narrow <= std::numeric_limits<std::int32_t>::max());
        requireRoundTrip(*narrow, IntWidth::Bits32);
        requireRoundTrip(*narrow, IntWidth::Bits64);
    }
    if (wide)
        requireRoundTrip(*wide, IntWidth::Bits64);
    // Decimal text is no bit pattern: a number both widths read is the same number.
    const bool hex = text.contains(u'$') || text.contains(u'x') || text.contains(u'X');
    if (narrow && wide && !hex)
        require(*narrow == *wide);
    if (!hex && wide && *wide >= std::numeric_limits<std::int32_t>::min() &&
        *wide <= std::numeric_limits<std::int32_t>::max())
        require(narrow && *narrow == *wide);

    // The field's commit: always in range, with one beep exactly when it had to correct.
    for (const std::int64_t max : {std::int64_t{255}, std::int64_t{65535}}) {
        g_beeps = 0;
        const std::int64_t value = checkin(max, text);
        require(value >= 0 && value <= max);
        const bool asRead = wide && *wide == value;
        require(g_beeps == (asRead ? 0 : 1));
    }
    return 0;
}
