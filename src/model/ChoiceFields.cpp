#include "ChoiceFields.h"

#include <array>

namespace zarvik {

namespace {
using Rule = ChoiceField::Rule;
// Any bit of cell 92: a repetition count means broadcast mode.
constexpr std::uint8_t kWholeCell = 0xFF;

constexpr std::array kChoices{
    ChoiceField{"CBtransmit", cell::kFlags, flag::kTransmitSelf, true},
    ChoiceField{"CB_BC", cell::kFlags, flag::kAckRequired, true},
    ChoiceField{"CB_AB", cell::kFlags, flag::kCyclicRequired, true},
    ChoiceField{"RBnormal", cell::kMode, kWholeCell, false, Rule::Mode},
    ChoiceField{"RBbroadcast", cell::kMode, kWholeCell, true, Rule::Mode},
    ChoiceField{"RBF11", cell::kRelay1, relay::kTimerFunction, false},
    ChoiceField{"RBF12", cell::kRelay1, relay::kTimerFunction, true},
    ChoiceField{"RBF21", cell::kRelay2, relay::kTimerFunction, false},
    ChoiceField{"RBF22", cell::kRelay2, relay::kTimerFunction, true},
    ChoiceField{"RBT11", cell::kRelay1, relay::kUnitSeconds, false},
    ChoiceField{"RBT12", cell::kRelay1, relay::kUnitSeconds, true},
    ChoiceField{"RBT21", cell::kRelay2, relay::kUnitSeconds, false},
    ChoiceField{"RBT22", cell::kRelay2, relay::kUnitSeconds, true},
};
} // namespace

std::span<const ChoiceField> choiceFields()
{
    return kChoices;
}

const ChoiceField *findChoiceField(const QString &name)
{
    for (const ChoiceField &field : kChoices) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

bool choiceChecked(const CellImage &image, const ChoiceField &field)
{
    return hasBit(image, field.cell, field.mask) == field.whenChecked;
}

bool storeChoice(CellImage &image, const ChoiceField &field, bool checked)
{
    const bool on = checked == field.whenChecked;
    if (hasBit(image, field.cell, field.mask) == on)
        return false;
    if (field.rule == Rule::Mode) {
        if (on)
            applyBroadcastMode(image);
        else
            applyNormalMode(image);
    } else {
        setBit(image, field.cell, field.mask, on);
    }
    return true;
}

} // namespace zarvik
