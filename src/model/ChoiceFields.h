#pragma once

#include "ConfigImage.h"

#include <QString>
#include <cstdint>
#include <span>

namespace zarvik {

// The check boxes and radio buttons of the main window and the bit each one stands for:
// one table that both the display refresh and the click use. Two radio buttons of one
// group share a bit and differ in its value while they are checked.
struct ChoiceField
{
    enum class Rule { None, Mode };

    const char *name;  // object name of the control in the main window
    int cell;          // the cell that holds the bit
    std::uint8_t mask; // the bit; a mask of several bits reads as set when any of them is
    bool whenChecked;  // the bit's value while the control is checked
    // Mode: the bit is cell 92 as a whole, and it changes by the mode rules.
    Rule rule = Rule::None;
};

std::span<const ChoiceField> choiceFields();
const ChoiceField *findChoiceField(const QString &name);

// Whether the control shows as checked for this image.
bool choiceChecked(const CellImage &image, const ChoiceField &field);
// The control was clicked and is now `checked`: its bit takes the value that stands for,
// by the row's rule. False when the image held that value already, e.g. a click on the
// radio button that was checked: nothing changes then.
bool storeChoice(CellImage &image, const ChoiceField &field, bool checked);

} // namespace zarvik
