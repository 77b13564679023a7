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
    // What one step of the value is, for saying a value in words.
    enum class Unit { None, Seconds, Hundredths, HalfMilliseconds };

    int cell;  // the cell, or the low cell of a pair
    bool pair; // 16-bit little-endian pair
    Rule rule = Rule::None;
    // The setting's name as the help text and the window give it, for the site check's
    // findings and fixes: "Empfang von Adresse".
    const char *label = "";
    Unit unit = Unit::None;

    int digits() const { return pair ? 5 : 3; }
    std::int64_t maximum() const { return pair ? 65535 : 255; }
};

namespace numberfield {
using Rule = NumberField::Rule;
using Unit = NumberField::Unit;
inline constexpr NumberField kOwnAddress{cell::kOwnAddress, false, Rule::None, "eigene Adresse"};
inline constexpr NumberField kReceiveFrom{cell::kReceiveFrom, false, Rule::None,
                                          "Empfang von Adresse"};
inline constexpr NumberField kTargetAddress{cell::kTargetAddress, false, Rule::None,
                                            "Ziel-Adresse"};
inline constexpr NumberField kRadioTimeout{cell::kRadioTimeout, false, Rule::None, "HF-Timeout",
                                           Unit::HalfMilliseconds};
inline constexpr NumberField kRetryDelay{cell::kRetryDelay, false, Rule::None, "nächster Versuch",
                                         Unit::HalfMilliseconds};
inline constexpr NumberField kRetryCount{cell::kRetryCount, false, Rule::None, "Anzahl Versuche"};
inline constexpr NumberField kReportInterval{cell::kReportInterval, true, Rule::ReportInterval,
                                             "autom. Meldeintervall B", Unit::Seconds};
inline constexpr NumberField kErrorAfterNoAck{cell::kErrorAfterNoAck, true, Rule::None,
                                              "Fehlerzustand nach … ohne Antwort von C",
                                              Unit::Hundredths};
inline constexpr NumberField kErrorAfterNoMsgA{cell::kErrorAfterNoMsgA, true, Rule::None,
                                               "Fehlerzustand nach … ohne Nachricht von A",
                                               Unit::Seconds};
inline constexpr NumberField kRepetitions{cell::kMode, false, Rule::Mode, "Wiederholungen"};
inline constexpr NumberField kOnTimeRelay1{cell::kOnTimeRelay1, true, Rule::None, "Timer Relais 1"};
inline constexpr NumberField kOnTimeRelay2{cell::kOnTimeRelay2, true, Rule::None, "Timer Relais 2"};
} // namespace numberfield

int fieldValue(const CellImage &image, const NumberField &field);
// Stores an already clamped value and applies the field's dependent cell rule.
void storeFieldValue(CellImage &image, const NumberField &field, std::int64_t value);

// The value in the window's words with its unit: "7", "12 s", "0,5 s" (of 10 ms steps).
QString fieldValueText(const NumberField &field, int value);

// Decimal text padded with blanks in front to at least `digits` characters.
QString setString(int digits, int data);

} // namespace zarvik
