#pragma once

#include "ConfigImage.h"

#include <QString>
#include <cstdint>

namespace zarvik {

// A number the configuration holds: the cells it shows and edits, and the rule a stored
// value brings with it. The window binds its fields to these (src/ui/ControlBindings).
struct NumberField
{
    enum class Rule { None, ReportInterval, Mode };

    int cell;  // the cell, or the low cell of a pair
    bool pair; // 16-bit little-endian pair
    Rule rule = Rule::None;

    int digits() const { return pair ? 5 : 3; }
    std::int64_t maximum() const { return pair ? 65535 : 255; }
};

namespace numberfield {
using Rule = NumberField::Rule;
inline constexpr NumberField kOwnAddress{cell::kOwnAddress, false};
inline constexpr NumberField kReceiveFrom{cell::kReceiveFrom, false};
inline constexpr NumberField kTargetAddress{cell::kTargetAddress, false};
inline constexpr NumberField kRadioTimeout{cell::kRadioTimeout, false};
inline constexpr NumberField kRetryDelay{cell::kRetryDelay, false};
inline constexpr NumberField kRetryCount{cell::kRetryCount, false};
inline constexpr NumberField kReportInterval{cell::kReportInterval, true, Rule::ReportInterval};
inline constexpr NumberField kErrorAfterNoAck{cell::kErrorAfterNoAck, true};
inline constexpr NumberField kErrorAfterNoMsgA{cell::kErrorAfterNoMsgA, true};
inline constexpr NumberField kRepetitions{cell::kMode, false, Rule::Mode};
inline constexpr NumberField kOnTimeRelay1{cell::kOnTimeRelay1, true};
inline constexpr NumberField kOnTimeRelay2{cell::kOnTimeRelay2, true};
} // namespace numberfield

int fieldValue(const CellImage &image, const NumberField &field);
// Stores an already clamped value and applies the field's dependent cell rule.
void storeFieldValue(CellImage &image, const NumberField &field, std::int64_t value);

// Decimal text padded with blanks in front to at least `digits` characters.
QString setString(int digits, int data);

} // namespace zarvik
