#pragma once

#include "ConfigImage.h"

#include <QString>
#include <cstdint>
#include <span>

namespace zarvik {

// The number fields of the main window and the cells they show and edit: one table
// that both the display refresh and the commit of a field use.
struct NumberField
{
    enum class Rule { None, ReportInterval, Mode };

    const char *name; // object name of the field in the main window
    int cell;         // the cell, or the low cell of a pair
    bool pair;        // 16-bit little-endian pair
    Rule rule = Rule::None;
    // Entering the field with the keyboard selects its text; the factory settings select
    // on a click only.
    bool selectOnFocusEnter = true;
    // A double-click selects the whole text too.
    bool selectOnDoubleClick = false;

    int digits() const { return pair ? 5 : 3; }
    std::int64_t maximum() const { return pair ? 65535 : 255; }
};

std::span<const NumberField> numberFields();
const NumberField *findNumberField(const QString &name);

int fieldValue(const CellImage &image, const NumberField &field);
// Stores an already clamped value and applies the field's dependent cell rule.
void storeFieldValue(CellImage &image, const NumberField &field, std::int64_t value);

// Decimal text padded with blanks in front to at least `digits` characters.
QString setString(int digits, int data);

} // namespace zarvik
