#pragma once

#include "ChoiceFields.h"
#include "NumberFields.h"

#include <QString>
#include <span>

// The main window's controls by object name and the numbers and choices of the
// configuration they show and edit: one table each, used by the display refresh and by
// editing. Every field and every check box and radio button of the window is in it once.
namespace zarvik {

struct NumberControl
{
    const char *name; // object name of the field in the main window
    const NumberField *field;
    // Entering the field with the keyboard selects its text; the factory settings select
    // on a click only.
    bool selectOnFocusEnter = true;
    // A double-click selects the whole text too.
    bool selectOnDoubleClick = false;
};
std::span<const NumberControl> numberControls();
const NumberControl *findNumberControl(const QString &name);

struct ChoiceControl
{
    const char *name; // object name of the check box or radio button
    const ChoiceField *field;
};
std::span<const ChoiceControl> choiceControls();
const ChoiceControl *findChoiceControl(const QString &name);

} // namespace zarvik
