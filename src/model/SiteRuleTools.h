#pragma once

// What the rules of the site check share: names, labels and values in the findings' words.

#include "SiteRules.h"

#include <QStringList>

namespace zarvik::siterules {

inline constexpr int kFieldMaximum = 65535;

// A setting's label as the findings quote it: "\"Empfang von Adresse\"".
inline QString quoted(const SiteSetting &setting)
{
    return QLatin1Char('"') + settingLabel(setting) + QLatin1Char('"');
}

inline QString quoted(const char *label)
{
    return QLatin1Char('"') + QString::fromUtf8(label) + QLatin1Char('"');
}

// "a.rt1", "a.rt1 und b.rt1", "a.rt1, b.rt1 und c.rt1".
inline QString namesOf(const SiteModel &site, const QList<int> &devices)
{
    QStringList names;
    for (int d : devices)
        names << site.name(d);
    if (names.size() < 2)
        return names.value(0);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

inline QString seconds(int value)
{
    return fieldValueText(numberfield::kErrorAfterNoMsgA, value);
}

inline QString hundredths(int value)
{
    return fieldValueText(numberfield::kErrorAfterNoAck, value);
}

// The rules of the supervision times and answers, and of the addresses and links.
void silentSource(const SiteModel &site, QList<RuleFinding> &findings);
void timeoutNotAboveInterval(const SiteModel &site, QList<RuleFinding> &findings);
void timeoutBelowThreeIntervals(const SiteModel &site, QList<RuleFinding> &findings);
void answerImpossible(const SiteModel &site, QList<RuleFinding> &findings);
void answerTimeZero(const SiteModel &site, QList<RuleFinding> &findings);
void answerTimeShort(const SiteModel &site, QList<RuleFinding> &findings);
void relayWithoutSupervision(const SiteModel &site, QList<RuleFinding> &findings);
void timerWithoutTime(const SiteModel &site, QList<RuleFinding> &findings);

void signalIgnored(const SiteModel &site, QList<RuleFinding> &findings);
void supervisedSenderElsewhere(const SiteModel &site, QList<RuleFinding> &findings);
void listenedSenderElsewhere(const SiteModel &site, QList<RuleFinding> &findings);
void broadcastReceiver(const SiteModel &site, QList<RuleFinding> &findings);
void sharedSenderAddress(const SiteModel &site, QList<RuleFinding> &findings);
void addressAcrossSystems(const SiteModel &site, QList<RuleFinding> &findings);
void severalAnswers(const SiteModel &site, QList<RuleFinding> &findings);
void severalReceivers(const SiteModel &site, QList<RuleFinding> &findings);
void receiverOutside(const SiteModel &site, QList<RuleFinding> &findings);
void senderOutside(const SiteModel &site, QList<RuleFinding> &findings);

} // namespace zarvik::siterules
