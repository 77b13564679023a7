#include "SiteRules.h"

#include "SiteRuleTools.h"

namespace zarvik {

using namespace siterules;

namespace {
const std::array<SiteRule, kSiteRuleCount> kRules{{
    {"1", Level::Error, "34, 44-47", silentSource},
    {"2", Level::Error, "48", timeoutNotAboveInterval},
    {"3", Level::Warning, "48", timeoutBelowThreeIntervals},
    {"4", Level::Error, "9-10, 25", sharedSenderAddress},
    {"5", Level::Warning, "25", addressAcrossSystems},
    {"6", Level::Error, "38, 53, 57-61", severalAnswers},
    {"7", Level::Warning, "57-58", severalReceivers},
    {"8", Level::Error, "33, 51-63", broadcastReceiver},
    {"9", Level::Error, "9-10, 16", signalIgnored},
    {"10", Level::Error, "13, 16, 44-47", supervisedSenderElsewhere},
    {"11", Level::Warning, "13, 16", listenedSenderElsewhere},
    {"12", Level::Error, "34, 37-41", answerImpossible},
    {"13", Level::Error, "37-42", answerTimeZero},
    {"14", Level::Warning, "29-32, 37-42", answerTimeShort},
    {"15", Level::Warning, "37-47, 69", relayWithoutSupervision},
    {"16", Level::Note, "69", timerWithoutTime},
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
        for (qsizetype i = first; i < findings.size(); ++i)
            findings[i].rule = r;
    }
    return findings;
}

} // namespace zarvik
