/*
 * Maps check boxes, radio buttons and relay lists to bits of the configuration image and back.
 */
#include "ChoiceFields.h"

namespace zarvik {

bool choiceChecked(const CellImage &image, const ChoiceField &field)
{
    return hasBit(image, field.cell, field.mask) == field.whenChecked;
}

bool storeChoice(CellImage &image, const ChoiceField &field, bool checked)
{
    // Checking "Tast-Funktion" (whenChecked false) gives on = false, so the timer bit is cleared.
    const bool on = checked == field.whenChecked;
    if (hasBit(image, field.cell, field.mask) == on)
        return false;
    // Setting mask 0xFF bitwise would turn the repetition count into 255.
    if (field.rule == ChoiceField::Rule::Mode) {
        if (on)
            applyBroadcastMode(image);
        else
            applyNormalMode(image);
    } else {
        setBit(image, field.cell, field.mask, on);
    }
    return true;
}

int listEntry(const CellImage &image, const ListField &field)
{
    return relayBehaviourIndex(image[field.cell]);
}

void storeListEntry(CellImage &image, const ListField &field, int entry)
{
    // Entry 2 goes into bits 0-1 as 3, not 2.
    setRelayBehaviour(image, field.cell, entry);
}

} // namespace zarvik
