/*
 * Holds the table of checks and runs it over a model. ruleFindings calls the rows in order, each
 * appends to one shared list, and the row's index is stamped on what it added, so that number and
 * level can be looked up again through siteRules().
 */
#include "SiteRules.h"

#include "SiteRuleTools.h"

namespace zarvik {

using namespace siterules;

namespace {
// kSiteRuleCount must match the rows: a larger count would leave a row with a null apply for
// ruleFindings to call.
const std::array<SiteRule, kSiteRuleCount> kRules{{
    {"1", Level::Error, "1.d, 1.f", silentSource},
    {"2", Level::Error, "1.f", timeoutNotAboveInterval},
    {"3", Level::Warning, "1.f", timeoutBelowThreeIntervals},
    {"4", Level::Error, "1.a, 1.c", sharedSenderAddress},
    {"5", Level::Warning, "1.c", addressAcrossSystems},
    {"6", Level::Error, "1.e, 1.g", severalAnswers},
    {"7", Level::Warning, "1.g", severalReceivers},
    {"8", Level::Error, "1.d, 1.g", broadcastReceiver},
    {"9", Level::Error, "1.a, 1.c", signalIgnored},
    {"10", Level::Error, "1.b, 1.c, 1.f", supervisedSenderElsewhere},
    {"11", Level::Warning, "1.b, 1.c", listenedSenderElsewhere},
    {"12", Level::Error, "1.d, 1.e", answerImpossible},
    {"13", Level::Error, "1.e", answerTimeZero},
    {"14", Level::Warning, "1.d, 1.e", answerTimeShort},
    {"15", Level::Warning, "1.e, 1.f, 2", relayWithoutSupervision},
    {"16", Level::Note, "2", timerWithoutTime},
    {"17", Level::Note, "", receiverOutside},
    {"18", Level::Note, "", senderOutside},
}};
} // namespace

QString levelText(Level level)
{
    switch (level) {
    case Level::Error:
        return QStringLiteral("Fehler");
    case Level::Warning:
        return QStringLiteral("Warnung");
    case Level::Note:
        break;
    }
    return QStringLiteral("Hinweis");
}

const std::array<SiteRule, kSiteRuleCount> &siteRules()
{
    return kRules;
}

QList<RuleFinding> ruleFindings(const SiteModel &site)
{
    QList<RuleFinding> findings;
    for (int r = 0; r < kSiteRuleCount; ++r) {
        const qsizetype first = findings.size();
        kRules.at(std::size_t(r)).apply(site, findings);
        // Stamps only the new tail: with 2 findings present and 3 added, indices 2 to 4 get r.
        // This relies on rules appending at the end.
        for (qsizetype i = first; i < findings.size(); ++i)
            findings[i].rule = r;
    }
    return findings;
}

} // namespace zarvik
