#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>

namespace zarvik {

enum class IntWidth { Bits32, Bits64 };

// Reads an integer the way number fields and configuration files write them:
// leading blanks, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x" or "0x" (either case). Nothing may follow the digits. Decimal values must
// fit the signed width; hexadecimal values are the width's bit pattern (at most
// 8 or 16 digits), so "$FFFFFFFF" reads as -1 at 32 bits.
std::optional<std::int64_t> readInteger(QStringView text, IntWidth width);

// Reads a number field's text and clamps it into 0..max. Beeps once for each call
// that had to correct the value: unreadable text gives 0, above max gives max,
// negative gives 0.
std::int64_t checkin(std::int64_t max, QStringView text);

} // namespace zarvik
