/*
 * Names, reads, prints and stores a setting of a device, whichever kind of field row it stands
 * for. The functions ask for the number field first, then the list, then the choice, and use the
 * first pointer that is set. The mode is treated apart from the other choices, since it is a pair
 * of buttons rather than a check box. siteFixText and fixAdvice build their German sentences from
 * the label and value functions.
 */
#include "SiteSettings.h"

#include "CellMeanings.h"
#include "SiteModel.h"

namespace zarvik {

QString settingLabel(const SiteSetting &setting)
{
    if (setting.number)
        return QString::fromUtf8(setting.number->label);
    if (setting.list)
        return QString::fromUtf8(setting.list->label);
    // The label of the choice names just one of the two modes, so the row gets a name of its own.
    if (setting.choice && setting.choice->rule == ChoiceField::Rule::Mode)
        return QStringLiteral("Betriebsart");
    return setting.choice ? QString::fromUtf8(setting.choice->label) : QString();
}

QString settingValueText(const SiteSetting &setting, int value)
{
    if (setting.number)
        return fieldValueText(*setting.number, value);
    if (setting.list)
        return relayBehaviourText(value);
    if (setting.choice && setting.choice->rule == ChoiceField::Rule::Mode)
        return QString::fromUtf8(value ? choicefield::kBroadcastMode.label
                                       : choicefield::kNormalMode.label);
    return value ? QStringLiteral("ein") : QStringLiteral("aus");
}

int settingValue(const CellImage &cells, const SiteSetting &setting)
{
    if (setting.number)
        return fieldValue(cells, *setting.number);
    if (setting.list)
        return listEntry(cells, *setting.list);
    // kMode points to kBroadcastMode, so 1 means broadcast mode. A setting with no pointer set
    // reads as 0.
    return setting.choice && choiceChecked(cells, *setting.choice) ? 1 : 0;
}

void applySiteFix(CellImage &cells, const SiteFix &fix)
{
    const SiteSetting &s = fix.setting;
    if (s.number) {
        storeFieldValue(cells, *s.number, fix.value);
    } else if (s.list) {
        storeListEntry(cells, *s.list, fix.value);
    } else if (s.choice && s.choice->rule == ChoiceField::Rule::Mode) {
        // A radio button is set, never cleared: normal mode is the other button.
        storeChoice(cells, fix.value ? choicefield::kBroadcastMode : choicefield::kNormalMode,
                    true);
    } else if (s.choice) {
        storeChoice(cells, *s.choice, fix.value != 0);
    }
}

// Reads the old value from the device's cells, so it must run before the change is stored there;
// afterwards both sides of the arrow would be equal. fix.device must be a valid index.
QString siteFixText(const QList<SiteDevice> &devices, const SiteFix &fix)
{
    const CellImage &cells = devices.at(fix.device).cells;
    return QStringLiteral("%1: %2 %3 → %4")
        .arg(devices.at(fix.device).name, settingLabel(fix.setting),
             settingValueText(fix.setting, settingValue(cells, fix.setting)),
             settingValueText(fix.setting, fix.value));
}

QString fixAdvice(const QList<SiteDevice> &devices, const SiteFix &fix)
{
    const QString &name = devices.at(fix.device).name;
    const SiteSetting &s = fix.setting;
    const auto quoted = [](const QString &text) { return QLatin1Char('"') + text + '"'; };
    // Must come before the general choice below, which would say "einschalten" instead of naming
    // the mode.
    if (s.choice && s.choice->rule == ChoiceField::Rule::Mode)
        return QStringLiteral("%1 auf %2 stellen")
            .arg(name, quoted(settingValueText(s, fix.value)));
    if (s.choice)
        return QStringLiteral("bei %1 %2 %3")
            .arg(name, quoted(settingLabel(s)),
                 fix.value ? QStringLiteral("einschalten") : QStringLiteral("ausschalten"));
    // A list entry is quoted because it is wording from the window; a number stands bare.
    return QStringLiteral("bei %1 %2 auf %3 stellen")
        .arg(name, quoted(settingLabel(s)),
             s.list ? quoted(settingValueText(s, fix.value)) : settingValueText(s, fix.value));
}

} // namespace zarvik
