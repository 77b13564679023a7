#pragma once

#include "SiteRules.h"

#include <QList>
#include <QString>

// The changes the site check offers, each proven by the model before it is offered.
namespace zarvik {

// "9:ignored:3": a finding's rule and cause, the same before and after a change that leaves it.
QString causeKey(const RuleFinding &finding);

// For each of `findings` (ruleFindings of `devices`) the single changes that mend it: its own
// proposals first, then those of other findings of its devices. A change mends where the
// system with it has fewer Fehler and Warnungen (each as often as the devices it names), no
// finding nor device in one that the system did not have, and this finding smaller or gone.
// Notes get none.
QList<QList<SiteFix>> provenFixes(const QList<SiteDevice> &devices,
                                  const QList<RuleFinding> &findings);

} // namespace zarvik
