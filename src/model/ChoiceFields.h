#pragma once

#include "ConfigImage.h"

#include <QString>
#include <cstdint>

namespace zarvik {

// A choice the configuration holds, as one bit of a cell: what a check box or radio button
// of the window stands for (src/ui/ControlBindings binds them). Two choices of one group
// share a bit and differ in its value while they are checked.
struct ChoiceField
{
    enum class Rule { None, Mode };

    int cell;          // the cell that holds the bit
    std::uint8_t mask; // the bit; a mask of several bits reads as set when any of them is
    bool whenChecked;  // the bit's value while the control is checked
    // Mode: the bit is cell 92 as a whole, and it changes by the mode rules.
    Rule rule = Rule::None;
};

namespace choicefield {
using Rule = ChoiceField::Rule;
// Any bit of cell 92: a repetition count means broadcast mode.
inline constexpr std::uint8_t kWholeCell = 0xFF;
inline constexpr ChoiceField kTransmitSelf{cell::kFlags, flag::kTransmitSelf, true};
inline constexpr ChoiceField kAckRequired{cell::kFlags, flag::kAckRequired, true};
inline constexpr ChoiceField kCyclicRequired{cell::kFlags, flag::kCyclicRequired, true};
inline constexpr ChoiceField kNormalMode{cell::kMode, kWholeCell, false, Rule::Mode};
inline constexpr ChoiceField kBroadcastMode{cell::kMode, kWholeCell, true, Rule::Mode};
inline constexpr ChoiceField kRelay1Momentary{cell::kRelay1, relay::kTimerFunction, false};
inline constexpr ChoiceField kRelay1Timer{cell::kRelay1, relay::kTimerFunction, true};
inline constexpr ChoiceField kRelay2Momentary{cell::kRelay2, relay::kTimerFunction, false};
inline constexpr ChoiceField kRelay2Timer{cell::kRelay2, relay::kTimerFunction, true};
inline constexpr ChoiceField kRelay1Hundredths{cell::kRelay1, relay::kUnitSeconds, false};
inline constexpr ChoiceField kRelay1Seconds{cell::kRelay1, relay::kUnitSeconds, true};
inline constexpr ChoiceField kRelay2Hundredths{cell::kRelay2, relay::kUnitSeconds, false};
inline constexpr ChoiceField kRelay2Seconds{cell::kRelay2, relay::kUnitSeconds, true};
} // namespace choicefield

// Whether the control shows as checked for this image.
bool choiceChecked(const CellImage &image, const ChoiceField &field);
// The control was clicked and is now `checked`: its bit takes the value that stands for,
// by the row's rule. False when the image held that value already, e.g. a click on the
// radio button that was checked: nothing changes then.
bool storeChoice(CellImage &image, const ChoiceField &field, bool checked);

} // namespace zarvik
