#pragma once

#include "ChoiceFields.h"
#include "ConfigImage.h"
#include "NumberFields.h"

#include <QList>
#include <QString>

// What the site check may change in a device: a field row of the window, named and stored as
// the window names and stores it.
namespace zarvik {

struct SiteDevice;

// One setting: a number field, a check box, the mode (the choice kBroadcastMode: value 1
// broadcast mode, 0 normal mode), or a relay's behaviour list.
struct SiteSetting
{
    const NumberField *number = nullptr;
    const ChoiceField *choice = nullptr;
    const ListField *list = nullptr;
    bool operator==(const SiteSetting &) const = default;
};

namespace setting {
inline constexpr SiteSetting kOwnAddress{&numberfield::kOwnAddress};
inline constexpr SiteSetting kReceiveFrom{&numberfield::kReceiveFrom};
inline constexpr SiteSetting kTargetAddress{&numberfield::kTargetAddress};
inline constexpr SiteSetting kReportInterval{&numberfield::kReportInterval};
inline constexpr SiteSetting kTimeoutFromC{&numberfield::kErrorAfterNoAck};
inline constexpr SiteSetting kTimeoutFromA{&numberfield::kErrorAfterNoMsgA};
inline constexpr SiteSetting kTransmitSelf{nullptr, &choicefield::kTransmitSelf};
inline constexpr SiteSetting kAckRequired{nullptr, &choicefield::kAckRequired};
inline constexpr SiteSetting kCyclicRequired{nullptr, &choicefield::kCyclicRequired};
inline constexpr SiteSetting kMode{nullptr, &choicefield::kBroadcastMode};
inline constexpr SiteSetting kRelay1Behaviour{nullptr, nullptr, &listfield::kRelay1Behaviour};
inline constexpr SiteSetting kRelay2Behaviour{nullptr, nullptr, &listfield::kRelay2Behaviour};
} // namespace setting

// One change to one device.
struct SiteFix
{
    int device = 0;
    SiteSetting setting;
    int value = 0;
    bool operator==(const SiteFix &) const = default;
};

// The row's label: "Empfang von Adresse"; for the mode "Betriebsart".
QString settingLabel(const SiteSetting &setting);
// A value in the window's words: "7", "ein", "12 s", "Broadcastbetrieb", a relay list entry.
QString settingValueText(const SiteSetting &setting, int value);
int settingValue(const CellImage &cells, const SiteSetting &setting);
// Stores the value by the row's own store, as an edit in the window does (broadcast mode
// clears the relay functions, a report interval sets the retry count).
void applySiteFix(CellImage &cells, const SiteFix &fix);
// "pumpe.rt1: Empfang von Adresse 7 → 1".
QString siteFixText(const QList<SiteDevice> &devices, const SiteFix &fix);
// What to do, as a finding says it: "bei pumpe.rt1 \"Empfang von Adresse\" auf 1 stellen",
// "bei s.rt1 \"selbst senden\" einschalten", "s.rt1 auf \"Broadcastbetrieb\" stellen".
QString fixAdvice(const QList<SiteDevice> &devices, const SiteFix &fix);

} // namespace zarvik
