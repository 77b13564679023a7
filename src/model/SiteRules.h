#pragma once

#include "SiteModel.h"
#include "SiteSettings.h"

#include <QList>
#include <QString>
#include <array>

// The site check's relations: each a row of one table, with its level and the lines of the
// help text it rests on, and a check that reads the model.
namespace zarvik {

enum class Level { Error, Warning, Note };
// "Fehler", "Warnung", "Hinweis".
QString levelText(Level level);

// What a rule finds, before its fixes are proven.
struct RuleFinding
{
    int rule = -1;   // index into siteRules(), set by the table
    QString cause;   // one cause, one finding: the same cause keeps its key across a change
    QString problem; // what is wrong, in the devices' names and values
    QList<int> devices;
    QList<SiteLink> links;
    QString linkLabel; // why its links fail, in a few words for the picture
    // Single changes that may mend it, in the order they are offered; the check offers those
    // that the model proves.
    QList<SiteFix> candidates;
    // What to do where none of them is proven: said as "Keine einzelne Änderung behebt das: …".
    QString otherwise;
};

struct SiteRule
{
    const char *number; // "1", "7", ...
    Level level;
    // The help text's sections it follows ("1.d, 1.f"); empty where the help says nothing.
    const char *helpSections;
    void (*apply)(const SiteModel &site, QList<RuleFinding> &findings);
};
constexpr int kSiteRuleCount = 18;
const std::array<SiteRule, kSiteRuleCount> &siteRules();

// Every rule's findings, the rule set, in table order.
QList<RuleFinding> ruleFindings(const SiteModel &site);

} // namespace zarvik
