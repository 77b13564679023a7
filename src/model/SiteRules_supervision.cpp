// The rules of what a device expects: cyclic messages from A, answers from C, and the relays
// that a supervision drives.
#include "CellMeanings.h"
#include "SiteRuleTools.h"

namespace zarvik::siterules {

namespace {

// Key of a finding about one device, by its index in the site: "silent:4".
QString cause(const char *rule, int d)
{
    return QStringLiteral("%1:%2").arg(QLatin1String(rule)).arg(d);
}

// Key of a finding about a pair, sender first: "interval:0>2". The direction is part of the key,
// so 0>2 and 2>0 stay apart.
QString cause(const char *rule, int x, int y)
{
    return QStringLiteral("%1:%2>%3").arg(QLatin1String(rule)).arg(x).arg(y);
}

// The changes that make y's time without a message from x long enough for x's interval:
// three times the interval at y where the field holds it, a third of y's time at x.
void supervisionCandidates(const SiteModel &site, int x, int y, RuleFinding &finding)
{
    // Both values count seconds. With an interval of 10 and a timeout of 15 the candidates are a
    // timeout of 30 at y and an interval of 5 at x.
    const int interval = site.at(x).reportInterval;
    const int timeout = site.at(y).timeoutFromA;
    if (interval > 0 && 3 * interval <= kFieldMaximum)
        finding.candidates << SiteFix{y, setting::kTimeoutFromA, 3 * interval};
    // The division rounds down, so three of the new intervals still fit into the timeout: 20 gives
    // 6, and 18 is within 20. Below 3 the result would be 0, which means no automatic messages at
    // all, so no candidate is offered.
    if (timeout >= 3 && timeout / 3 != interval)
        finding.candidates << SiteFix{x, setting::kReportInterval, timeout / 3};
    // Here the longer timeout was not offered above, which leaves only the shorter interval. The
    // sentence is appended, so the caller must have set finding.problem before.
    if (interval > 0 && 3 * interval > kFieldMaximum)
        finding.problem += QStringLiteral(" Das 3-fache Meldeintervall (%1 s) ist mehr, als das "
                                          "Feld fassen kann (höchstens %2 s): das Meldeintervall "
                                          "muss kürzer werden.")
                               .arg(3 * interval)
                               .arg(kFieldMaximum);
    // 3 s and 1 s are the smallest whole seconds that keep the threefold distance.
    finding.otherwise = QStringLiteral("bei %1 %2 auf mindestens 3 s und bei %3 %4 auf 1 s stellen")
                            .arg(site.name(y), quoted(setting::kTimeoutFromA), site.name(x),
                                 quoted(setting::kReportInterval));
}

// Common part of the two interval rules. The supervising device y comes first in the list, while
// the link runs from the sender x to y. The cause stays empty here and is set by the caller.
RuleFinding supervision(int x, int y, const QString &problem)
{
    RuleFinding finding;
    finding.problem = problem;
    finding.devices = {y, x};
    finding.links = {{x, y, LinkKind::Supervises}};
    return finding;
}

} // namespace

// Reports a y that waits for cyclic messages while devices are there to be heard and not one of
// them sends. A single sending source is enough to keep y out; whether it reports often enough is
// left to the interval rules below.
void silentSource(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int y = 0; y < site.size(); ++y) {
        if (!site.at(y).expectsMessages())
            continue;
        const QList<int> sources = site.heardBy(y);
        // The empty list needs its own test: any_of is false for it, and y would be reported with
        // no names to show.
        if (sources.isEmpty() ||
            std::any_of(sources.begin(), sources.end(), [&](int x) { return site.at(x).sends(); }))
            continue;
        RuleFinding finding;
        finding.cause = cause("silent", y);
        // Each arg() call fills the lowest place numbers still open, so the order of the chained
        // calls must follow %1 to %5.
        finding.problem =
            QStringLiteral("%1 erwartet zyklische Meldungen von %2 (Adresse %3), aber %4 "
                           "selbst: %1 geht nach %5 in den Fehlerzustand.")
                .arg(site.name(y), namesOf(site, sources))
                .arg(site.at(y).receiveFrom)
                .arg(sources.size() == 1
                         ? site.name(sources.first()) + QStringLiteral(" sendet nicht")
                         : QStringLiteral("keines von ihnen sendet"),
                     seconds(site.at(y).timeoutFromA));
        finding.devices = {y};
        // Every source gets its own candidate, because one sender among them already satisfies the
        // test above.
        for (int x : sources) {
            finding.devices << x;
            finding.links << SiteLink{x, y, LinkKind::Supervises};
            finding.candidates << SiteFix{x, setting::kTransmitSelf, 1};
        }
        finding.linkLabel = QStringLiteral("sendet nicht");
        findings << finding;
    }
}

// Judges each accepted sender of y separately, so a y with two unsuitable senders gets two
// findings. It takes the cases in which the timeout can run out between regular messages; longer
// but still tight timeouts belong to timeoutBelowThreeIntervals.
void timeoutNotAboveInterval(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int y = 0; y < site.size(); ++y) {
        const DeviceFacts &fy = site.at(y);
        if (!fy.expectsMessages())
            continue;
        for (int x : site.acceptedBy(y)) {
            const DeviceFacts &fx = site.at(x);
            // An interval of 0 must be asked for explicitly, since any positive timeout is greater
            // than 0 and would pass. Equal values are reported too: with an interval of 10, a
            // timeout of 10 is a finding and 11 is not.
            if (fx.reportInterval != 0 && fy.timeoutFromA > fx.reportInterval)
                continue;
            RuleFinding finding = supervision(
                x, y,
                fx.reportInterval == 0
                    ? QStringLiteral("%1 erwartet zyklische Meldungen von %2 (Adresse %3), aber "
                                     "%2 hat kein automatisches Meldeintervall (0 s) und sendet "
                                     "nur bei einer Zustandsänderung: %1 geht nach %4 in den "
                                     "Fehlerzustand.")
                          .arg(site.name(y), site.name(x))
                          .arg(fy.receiveFrom)
                          .arg(seconds(fy.timeoutFromA))
                    : QStringLiteral("%1 geht nach %2 ohne Nachricht von %3 in den "
                                     "Fehlerzustand, %3 meldet sich aber nur alle %4: die Zeit "
                                     "muss größer sein als das Meldeintervall.")
                          .arg(site.name(y), seconds(fy.timeoutFromA), site.name(x),
                               seconds(fx.reportInterval)));
            finding.cause = cause("interval", x, y);
            // For an interval of 0 and a timeout of 12 the only candidate is an interval of 4 at
            // x. With a timeout of 2 there is none, and only the advice in finding.otherwise
            // remains.
            supervisionCandidates(site, x, y, finding);
            findings << finding;
        }
    }
}

// Covers the band between working and recommended: with an interval of 10, timeouts from 11 to 29
// are reported and 30 passes.
void timeoutBelowThreeIntervals(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int y = 0; y < site.size(); ++y) {
        const DeviceFacts &fy = site.at(y);
        if (!fy.expectsMessages())
            continue;
        for (int x : site.acceptedBy(y)) {
            const int interval = site.at(x).reportInterval;
            // The first two conditions leave to timeoutNotAboveInterval what it reports itself.
            // Both rules use the "interval" key, and this split keeps a pair from getting two
            // findings under it.
            if (interval == 0 || fy.timeoutFromA <= interval || fy.timeoutFromA >= 3 * interval)
                continue;
            RuleFinding finding = supervision(
                x, y,
                QStringLiteral("%1 geht nach %2 ohne Nachricht von %3 in den Fehlerzustand, %3 "
                               "meldet sich alle %4: empfohlen ist mindestens der 3-fache Wert.")
                    .arg(site.name(y), seconds(fy.timeoutFromA), site.name(x), seconds(interval)));
            finding.cause = cause("interval", x, y);
            supervisionCandidates(site, x, y, finding);
            findings << finding;
        }
    }
}

// Reports an x that demands an answer although none of the devices accepting its messages can give
// one. One receiver able to acknowledge is enough to keep x out.
void answerImpossible(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        if (!fx.expectsAnswer())
            continue;
        const QList<int> receivers = site.acceptersOf(x);
        // Without any accepting device there is nobody to name or to change, so x is passed over.
        if (receivers.isEmpty() || std::any_of(receivers.begin(), receivers.end(),
                                               [&](int y) { return site.at(y).canAcknowledge(); }))
            continue;
        RuleFinding finding;
        finding.cause = cause("answer", x);
        finding.problem =
            QStringLiteral("%1 verlangt eine Rückmeldung von %2 (%3), aber %4 nicht selbst und "
                           "%5 nur als Zuhörer: %1 geht nach %6 ohne Antwort von C in den "
                           "Fehlerzustand.")
                .arg(site.name(x), namesOf(site, receivers), quoted(setting::kAckRequired),
                     namesOf(site, receivers) + (receivers.size() == 1 ? QStringLiteral(" sendet")
                                                                       : QStringLiteral(" senden")),
                     receivers.size() == 1 ? QStringLiteral("agiert") : QStringLiteral("agieren"),
                     hundredths(fx.timeoutFromC));
        finding.devices = {x};
        // Switching on sending is proposed for each receiver on its own, as one answering device
        // is enough.
        for (int y : receivers) {
            finding.devices << y;
            finding.links << SiteLink{x, y, LinkKind::SendsTo};
            finding.candidates << SiteFix{y, setting::kTransmitSelf, 1};
        }
        // The alternative at x itself gives up the demand for an answer, and with it the
        // supervision, instead of making the answer possible.
        finding.candidates << SiteFix{x, setting::kAckRequired, 0};
        finding.linkLabel = QStringLiteral("ohne Rückmeldung");
        findings << finding;
    }
}

// Shares the "answer time" key with answerTimeShort, which skips a time of 0, so a device gets at
// most one of the two findings.
void answerTimeZero(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        if (!fx.expectsAnswer() || fx.timeoutFromC != 0)
            continue;
        RuleFinding finding;
        finding.cause = cause("answer time", x);
        finding.problem =
            QStringLiteral("%1 verlangt eine Rückmeldung (%2), geht aber ohne "
                           "Antwort von C sofort in den Fehlerzustand: %3 ist 0.")
                .arg(site.name(x), quoted(setting::kAckRequired), quoted(setting::kTimeoutFromC));
        finding.devices = {x};
        // The start value of a fresh image, or the report interval where that is longer.
        constexpr int kStartValue = 1200;
        // timeoutFromC counts hundredths of a second and reportInterval whole seconds, hence the
        // factor 100. Intervals up to 12 give 1200, an interval of 20 gives 2000, and
        // kFieldMaximum caps the result so that the field can hold it.
        finding.candidates << SiteFix{
            x, setting::kTimeoutFromC,
            std::min(kFieldMaximum, std::max(kStartValue, 100 * fx.reportInterval))};
        findings << finding;
    }
}

// Compares the answer time with the distance between two test messages: an interval of 5 needs at
// least 500, so 499 is reported and 500 is not.
void answerTimeShort(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        const int interval = fx.reportInterval;
        // An interval of 0 makes the limit 0, so a device without automatic messages is not
        // reported here.
        if (!fx.expectsAnswer() || fx.timeoutFromC == 0 || fx.timeoutFromC >= 100 * interval)
            continue;
        RuleFinding finding;
        finding.cause = cause("answer time", x);
        finding.problem = QStringLiteral("%1 geht nach %2 ohne Antwort von C in den "
                                         "Fehlerzustand, sendet seine Testbotschaft aber nur alle "
                                         "%3: zwischen zwei Testbotschaften kann %1 in den "
                                         "Fehlerzustand gehen.")
                              .arg(site.name(x), hundredths(fx.timeoutFromC), seconds(interval));
        finding.devices = {x};
        // With an interval of 20 and a time of 750, raising the time needs 2000, offered only if
        // the field can hold it.
        if (100 * interval <= kFieldMaximum)
            finding.candidates << SiteFix{x, setting::kTimeoutFromC, 100 * interval};
        // The same 750 allows an interval of 7, rounded down so that 700 stays within the time.
        // Under 100 the quotient would be 0 and would switch the automatic messages off. The
        // finding is listed even if neither candidate applies.
        if (fx.timeoutFromC / 100 >= 1)
            finding.candidates << SiteFix{x, setting::kReportInterval, fx.timeoutFromC / 100};
        findings << finding;
    }
}

// Looks at each relay on its own, so a device with both relays set this way gets two findings,
// such as "relay:3:0" and "relay:3:1".
void relayWithoutSupervision(const SiteModel &site, QList<RuleFinding> &findings)
{
    // The order must match the index r of relayBehaviour, because relays[r] both names the row in
    // the text and receives the change.
    const SiteSetting relays[2] = {setting::kRelay1Behaviour, setting::kRelay2Behaviour};
    for (int d = 0; d < site.size(); ++d) {
        const DeviceFacts &fd = site.at(d);
        if (fd.broadcast() || fd.supervises())
            continue;
        for (int r = 0; r < 2; ++r) {
            // Entries 1 and 2 both drop the relay on a link error.
            if (fd.relayBehaviour.at(r) == 0)
                continue;
            RuleFinding finding;
            finding.cause = QStringLiteral("relay:%1:%2").arg(d).arg(r);
            finding.problem =
                QStringLiteral("%1: %2 steht auf \"%3\", aber %1 überwacht keine Verbindung "
                               "(weder %4 beim Senden noch %5): das Relais fällt nie wegen eines "
                               "Fehlers ab.")
                    .arg(site.name(d), quoted(relays[r]),
                         relayBehaviourText(fd.relayBehaviour.at(r)), quoted(setting::kAckRequired),
                         quoted(setting::kCyclicRequired));
            finding.devices = {d};
            // A supervision only where the selection holds its partner: one that answers, or
            // one that reports to d on its own.
            const QList<int> receivers = site.acceptersOf(d);
            const QList<int> sources = site.acceptedBy(d);
            if (std::any_of(receivers.begin(), receivers.end(),
                            [&](int y) { return site.at(y).canAcknowledge(); }))
                finding.candidates << SiteFix{d, setting::kAckRequired, 1};
            if (std::any_of(sources.begin(), sources.end(),
                            [&](int x) { return site.at(x).sendsPeriodically(); }))
                finding.candidates << SiteFix{d, setting::kCyclicRequired, 1};
            // This candidate needs no partner, so the finding has at least one; entry 0 is the
            // value that the test at the top of the loop lets pass.
            finding.candidates << SiteFix{d, relays[r], 0};
            findings << finding;
        }
    }
}

// Reports a relay whose timer is on while its on time is 0. The finding names the device but
// brings no candidate and no link.
void timerWithoutTime(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int d = 0; d < site.size(); ++d) {
        const DeviceFacts &fd = site.at(d);
        if (fd.broadcast())
            continue;
        for (int r = 0; r < 2; ++r) {
            // Entry 2 leaves no room for the momentary or timer function.
            if (fd.relayBehaviour.at(r) == 2 || !fd.relayTimer.at(r) || fd.relayOnTime.at(r) != 0)
                continue;
            RuleFinding finding;
            finding.cause = QStringLiteral("timer:%1:%2").arg(d).arg(r);
            // The cause counts relays from 0 and the text from 1: "timer:2:0" speaks of "Relais
            // 1".
            finding.problem = QStringLiteral("%1: Relais %2 hat die %3 mit %4 0: es zieht bei "
                                             "einem Schaltsignal nicht an.")
                                  .arg(site.name(d))
                                  .arg(r + 1)
                                  .arg(quoted(r == 0 ? choicefield::kRelay1Timer.label
                                                     : choicefield::kRelay2Timer.label),
                                       quoted(r == 0 ? numberfield::kOnTimeRelay1.label
                                                     : numberfield::kOnTimeRelay2.label));
            finding.devices = {d};
            findings << finding;
        }
    }
}

} // namespace zarvik::siterules
