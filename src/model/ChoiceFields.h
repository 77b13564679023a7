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
    // The control's name as the help text and the window give it: "selbst senden".
    const char *label = "";
};

namespace choicefield {
using Rule = ChoiceField::Rule;
// Any bit of cell 92: a repetition count means broadcast mode.
inline constexpr std::uint8_t kWholeCell = 0xFF;
inline constexpr ChoiceField kTransmitSelf{cell::kFlags, flag::kTransmitSelf, true, Rule::None,
                                           "selbst senden"};
inline constexpr ChoiceField kAckRequired{cell::kFlags, flag::kAckRequired, true, Rule::None,
                                          "Rückmeldung erforderlich"};
inline constexpr ChoiceField kCyclicRequired{cell::kFlags, flag::kCyclicRequired, true, Rule::None,
                                             "zykl. Meldung erforderlich"};
inline constexpr ChoiceField kNormalMode{cell::kMode, kWholeCell, false, Rule::Mode,
                                         "Normalbetrieb"};
inline constexpr ChoiceField kBroadcastMode{cell::kMode, kWholeCell, true, Rule::Mode,
                                            "Broadcastbetrieb"};
inline constexpr ChoiceField kRelay1Momentary{cell::kRelay1, relay::kTimerFunction, false,
                                              Rule::None, "Tast-Funktion"};
inline constexpr ChoiceField kRelay1Timer{cell::kRelay1, relay::kTimerFunction, true, Rule::None,
                                          "Timer-Funktion"};
inline constexpr ChoiceField kRelay2Momentary{cell::kRelay2, relay::kTimerFunction, false,
                                              Rule::None, "Tast-Funktion"};
inline constexpr ChoiceField kRelay2Timer{cell::kRelay2, relay::kTimerFunction, true, Rule::None,
                                          "Timer-Funktion"};
inline constexpr ChoiceField kRelay1Hundredths{cell::kRelay1, relay::kUnitSeconds, false,
                                               Rule::None, "0.01s"};
inline constexpr ChoiceField kRelay1Seconds{cell::kRelay1, relay::kUnitSeconds, true, Rule::None,
                                            "1sec"};
inline constexpr ChoiceField kRelay2Hundredths{cell::kRelay2, relay::kUnitSeconds, false,
                                               Rule::None, "0.01s"};
inline constexpr ChoiceField kRelay2Seconds{cell::kRelay2, relay::kUnitSeconds, true, Rule::None,
                                            "1sec"};
} // namespace choicefield

// A relay's behaviour on link errors, one of the entries of its list in the window
// ("Betriebsart mit überwachter Funkstrecke"), bits 0-1 of its cell.
struct ListField
{
    int cell;
    const char *label; // the relay's group: "Funktion Relais 1"
};

namespace listfield {
inline constexpr ListField kRelay1Behaviour{cell::kRelay1, "Funktion Relais 1"};
inline constexpr ListField kRelay2Behaviour{cell::kRelay2, "Funktion Relais 2"};
} // namespace listfield

// The entry the list shows, and the store of a chosen one (as the window's list does).
int listEntry(const CellImage &image, const ListField &field);
void storeListEntry(CellImage &image, const ListField &field, int entry);

// Whether the control shows as checked for this image.
bool choiceChecked(const CellImage &image, const ChoiceField &field);
// The control was clicked and is now `checked`: its bit takes the value that stands for,
// by the row's rule. False when the image held that value already, e.g. a click on the
// radio button that was checked: nothing changes then.
bool storeChoice(CellImage &image, const ChoiceField &field, bool checked);

} // namespace zarvik
