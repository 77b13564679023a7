#include "SiteCheck.h"

#include "CellMeanings.h"
#include "VisibleText.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace zarvik {

// Who has which own address, and every device's facts, for all rules at once.
struct SiteFacts
{
    explicit SiteFacts(const QList<SiteDevice> &list) : devices(list)
    {
        facts.reserve(list.size());
        for (int i = 0; i < list.size(); ++i) {
            facts << deviceFacts(list.at(i).cells);
            byOwnAddress[facts.last().ownAddress] << i;
        }
    }

    const QString &name(int i) const { return devices.at(i).name; }
    const DeviceFacts &at(int i) const { return facts.at(i); }
    int size() const { return int(devices.size()); }

    // The devices other than `except` whose own address B is `address`.
    QList<int> withOwnAddress(int address, int except = -1) const
    {
        QList<int> found = byOwnAddress.value(address);
        found.removeAll(except);
        return found;
    }
    // x sends and its C is y's B.
    bool reaches(int x, int y) const
    {
        return x != y && at(x).sends() && at(x).targetAddress == at(y).ownAddress;
    }
    // y is in normal mode and its A is x's B (a broadcast device's A is not in use).
    bool listensTo(int y, int x) const
    {
        return x != y && !at(y).broadcast() && at(y).receiveFrom == at(x).ownAddress;
    }
    QList<int> reachedBy(int x) const
    {
        return at(x).sends() ? withOwnAddress(at(x).targetAddress, x) : QList<int>{};
    }
    QList<int> heardBy(int y) const
    {
        return at(y).broadcast() ? QList<int>{} : withOwnAddress(at(y).receiveFrom, y);
    }

    const QList<SiteDevice> &devices;
    QList<DeviceFacts> facts;
    QHash<int, QList<int>> byOwnAddress;
};

namespace {

constexpr int kFieldMaximum = 65535;

QString quoted(const char *label)
{
    return QLatin1Char('"') + QString::fromUtf8(label) + QLatin1Char('"');
}

QString namesOf(const SiteFacts &site, const QList<int> &devices)
{
    QStringList names;
    for (int d : devices)
        names << site.name(d);
    return names.join(QStringLiteral(", "));
}

// A time in 10 ms as the help text gives it, in seconds: "12 s", "1,5 s", "0,05 s".
QString centiseconds(int value)
{
    QString text = QString::number(value / 100);
    if (const int rest = value % 100; rest != 0) {
        text += QLatin1Char(',') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    return text + QStringLiteral(" s");
}

// Calls check(d, e) for every device e in normal mode that requires cyclic messages and every
// other device d whose own address is e's A.
template <typename Check> void forEachSupervision(const SiteFacts &site, Check check)
{
    for (int e = 0; e < site.size(); ++e) {
        if (!site.at(e).cyclicRequired)
            continue;
        for (int d : site.heardBy(e))
            check(d, e);
    }
}

SiteFinding supervisionFinding(int d, int e, const QString &text, std::optional<SiteFix> fix)
{
    return {-1, Level::Note, text, {e, d}, {{d, e, LinkKind::Supervises}}, {}, fix};
}

// The fix for a supervisor e whose time without a message from d is too short for d's
// report interval: three times the interval where the field holds it, otherwise a shorter
// interval for d.
std::pair<QString, std::optional<SiteFix>> supervisionFix(const SiteFacts &site, int d, int e)
{
    const int interval = site.at(d).reportInterval;
    const int timeout = site.at(e).timeoutFromA;
    const QString timeoutLabel = quoted("Fehlerzustand nach … ohne Nachricht von A");
    const QString intervalLabel = quoted("autom. Meldeintervall B");
    if (interval > 0 && 3 * interval <= kFieldMaximum) {
        return {QStringLiteral("Abhilfe: bei %1 %2 auf mindestens %3 s stellen (das 3-fache "
                               "Meldeintervall).")
                    .arg(site.name(e), timeoutLabel)
                    .arg(3 * interval),
                SiteFix{e, SettingKind::TimeoutFromA, 3 * interval}};
    }
    QString text;
    if (interval > 0)
        text = QStringLiteral("Das 3-fache Meldeintervall (%1 s) ist mehr, als das Feld fassen "
                              "kann (höchstens %2 s): das Meldeintervall muss kürzer werden. ")
                   .arg(3 * interval)
                   .arg(kFieldMaximum);
    if (timeout >= 3) {
        return {text + QStringLiteral("Abhilfe: bei %1 %2 auf höchstens %3 s stellen (ein Drittel "
                                      "der Zeit von %4).")
                           .arg(site.name(d), intervalLabel)
                           .arg(timeout / 3)
                           .arg(site.name(e)),
                SiteFix{d, SettingKind::ReportInterval, timeout / 3}};
    }
    return {text + QStringLiteral("Abhilfe: bei %1 %2 auf mindestens 3 s und bei %3 %4 auf 1 s "
                                  "stellen.")
                       .arg(site.name(e), timeoutLabel, site.name(d), intervalLabel),
            std::nullopt};
}

// 1: e waits for cyclic messages from d, which never sends on its own.
void silentSource(const SiteFacts &site, FindingList &findings)
{
    forEachSupervision(site, [&](int d, int e) {
        if (site.at(d).sends())
            return;
        findings << supervisionFinding(
            d, e,
            QStringLiteral("%1 erwartet zyklische Meldungen von %2 (Adresse %3), aber %2 sendet "
                           "nicht selbst: %1 geht nach %4 s in den Fehlerzustand. Abhilfe: bei "
                           "%2 %5 einschalten.")
                .arg(site.name(e), site.name(d))
                .arg(site.at(e).receiveFrom)
                .arg(site.at(e).timeoutFromA)
                .arg(quoted("selbst senden")),
            SiteFix{d, SettingKind::TransmitSelf, 1});
    });
}

// 2: the time without a message from A must be longer than A's report interval.
void timeoutNotAboveInterval(const SiteFacts &site, FindingList &findings)
{
    forEachSupervision(site, [&](int d, int e) {
        const DeviceFacts &fd = site.at(d);
        const DeviceFacts &fe = site.at(e);
        if (!fd.sends() || (fd.reportInterval != 0 && fe.timeoutFromA > fd.reportInterval))
            return;
        const auto [fixText, fix] = supervisionFix(site, d, e);
        QString text =
            fd.reportInterval == 0
                ? QStringLiteral("%1 erwartet zyklische Meldungen von %2 (Adresse %3), aber %2 "
                                 "hat kein automatisches Meldeintervall (0 s) und sendet nur bei "
                                 "einer Zustandsänderung: %1 geht nach %4 s in den "
                                 "Fehlerzustand.")
                      .arg(site.name(e), site.name(d))
                      .arg(fe.receiveFrom)
                      .arg(fe.timeoutFromA)
                : QStringLiteral("%1 geht nach %2 s ohne Nachricht von %3 in den Fehlerzustand, "
                                 "%3 meldet sich aber nur alle %4 s: die Zeit muss größer sein "
                                 "als das Meldeintervall.")
                      .arg(site.name(e))
                      .arg(fe.timeoutFromA)
                      .arg(site.name(d))
                      .arg(fd.reportInterval);
        findings << supervisionFinding(d, e, text + QLatin1Char(' ') + fixText, fix);
    });
}

// 3: recommended is at least three times A's report interval.
void timeoutBelowThreeIntervals(const SiteFacts &site, FindingList &findings)
{
    forEachSupervision(site, [&](int d, int e) {
        const DeviceFacts &fd = site.at(d);
        const int timeout = site.at(e).timeoutFromA;
        if (!fd.sends() || fd.reportInterval == 0 || timeout <= fd.reportInterval ||
            timeout >= 3 * fd.reportInterval)
            return;
        const auto [fixText, fix] = supervisionFix(site, d, e);
        findings << supervisionFinding(
            d, e,
            QStringLiteral("%1 geht nach %2 s ohne Nachricht von %3 in den Fehlerzustand, %3 "
                           "meldet sich alle %4 s: empfohlen ist mindestens der 3-fache Wert. ")
                    .arg(site.name(e))
                    .arg(timeout)
                    .arg(site.name(d))
                    .arg(fd.reportInterval) +
                fixText,
            fix);
    });
}

// The own addresses that three or more devices share, two or more of them sending in normal
// mode: parallel systems on one address, or one sender to many in normal mode.
QList<int> crowdedAddresses(const SiteFacts &site)
{
    QList<int> crowded;
    for (auto it = site.byOwnAddress.begin(); it != site.byOwnAddress.end(); ++it) {
        const auto normalSenders = std::count_if(it->begin(), it->end(), [&](int d) {
            return site.at(d).sends() && !site.at(d).broadcast();
        });
        if (it->size() >= 3 && normalSenders >= 2)
            crowded << it.key();
    }
    std::sort(crowded.begin(), crowded.end(), [&](int a, int b) {
        return site.byOwnAddress.value(a).first() < site.byOwnAddress.value(b).first();
    });
    return crowded;
}

// 4a: in normal mode every receiver answers: two or more answers at once collide.
void severalAnswering(const SiteFacts &site, FindingList &findings)
{
    const QList<int> crowded = crowdedAddresses(site);
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        const QList<int> receivers = site.reachedBy(x);
        if (fx.broadcast() || receivers.size() < 2 || crowded.contains(fx.ownAddress) ||
            crowded.contains(fx.targetAddress))
            continue;
        if (std::any_of(receivers.begin(), receivers.end(),
                        [&](int y) { return site.reaches(y, x); }))
            continue;
        SiteFinding finding{
            -1, Level::Note, {}, {x}, {}, {}, SiteFix{x, SettingKind::Broadcast, 1}};
        for (int y : receivers) {
            finding.devices << y;
            finding.links << SiteLink{x, y, LinkKind::SendsTo};
        }
        finding.text = QStringLiteral("%1 sendet im Normalbetrieb an Adresse %2, die %3 Geräte "
                                      "haben (%4): ihre Antworten überlagern sich. Abhilfe: für "
                                      "einen Sender mit mehreren Empfängern bei %1 %5 wählen.")
                           .arg(site.name(x))
                           .arg(fx.targetAddress)
                           .arg(receivers.size())
                           .arg(namesOf(site, receivers), quoted("Broadcastbetrieb"));
        findings << finding;
    }
}

// 4b: one own address for three or more devices, two or more of them sending in normal mode.
void sharedAddress(const SiteFacts &site, FindingList &findings)
{
    for (int address : crowdedAddresses(site)) {
        const QList<int> holders = site.withOwnAddress(address);
        QList<int> senders;
        for (int d : holders) {
            if (site.at(d).sends() && !site.at(d).broadcast())
                senders << d;
        }
        SiteFinding finding{-1, Level::Note, {}, holders, {}, {}, std::nullopt};
        for (int x = 0; x < site.size(); ++x) {
            for (int y : site.reachedBy(x)) {
                if (site.at(y).ownAddress == address)
                    finding.links << SiteLink{x, y, LinkKind::SendsTo};
            }
        }
        finding.text =
            QStringLiteral("%1 Geräte haben die eigene Adresse %2 (%3), %4 davon senden im "
                           "Normalbetrieb (%5): ihre Sendungen und Antworten überlagern sich. "
                           "Abhilfe: sind es getrennte Anlagen, braucht jede ihre eigene "
                           "Adresse (%6, %7, %8); soll ein Sender mehrere Empfänger schalten, "
                           "bei ihm %9 wählen.")
                .arg(holders.size())
                .arg(address)
                .arg(namesOf(site, holders))
                .arg(senders.size())
                .arg(namesOf(site, senders), quoted("eigene Adresse"), quoted("Ziel-Adresse"),
                     quoted("Empfang von Adresse"), quoted("Broadcastbetrieb"));
        findings << finding;
    }
}

// 5: nobody of the selection has the address a device sends to.
void receiverOutside(const SiteFacts &site, FindingList &findings)
{
    for (int d = 0; d < site.size(); ++d) {
        if (!site.at(d).sends() || !site.reachedBy(d).isEmpty())
            continue;
        findings << SiteFinding{
            -1,
            Level::Note,
            QStringLiteral("%1 sendet an Adresse %2, die kein anderes Gerät der Auswahl hat; der "
                           "Empfänger ist vielleicht nicht dabei.")
                .arg(site.name(d))
                .arg(site.at(d).targetAddress),
            {d},
            {},
            {},
            std::nullopt};
    }
}

// 6: nobody of the selection has the address a device in normal mode receives from.
void senderOutside(const SiteFacts &site, FindingList &findings)
{
    for (int e = 0; e < site.size(); ++e) {
        if (site.at(e).broadcast() || !site.heardBy(e).isEmpty())
            continue;
        findings << SiteFinding{
            -1,
            Level::Note,
            QStringLiteral("%1 empfängt von Adresse %2, die kein anderes Gerät der Auswahl hat; "
                           "der Sender ist vielleicht nicht dabei.")
                .arg(site.name(e))
                .arg(site.at(e).receiveFrom),
            {e},
            {},
            {},
            std::nullopt};
    }
}

// 7: x's switching signal reaches y, which listens to another address and ignores it.
void receiverListensElsewhere(const SiteFacts &site, FindingList &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        for (int y : site.reachedBy(x)) {
            const DeviceFacts &fy = site.at(y);
            if (fy.broadcast() || site.listensTo(y, x))
                continue;
            // Changing y's A is the fix only where no other sender reaches y on its A today.
            const QList<int> heard = site.heardBy(y);
            const bool reachedByItsA =
                std::any_of(heard.begin(), heard.end(), [&](int z) { return site.reaches(z, y); });
            const int bx = site.at(x).ownAddress;
            findings << SiteFinding{
                -1,
                Level::Note,
                QStringLiteral("%1 sendet an %2 (Adresse %3), aber %2 empfängt von Adresse %4, "
                               "nicht von %1 (Adresse %5): %2 ignoriert das Schaltsignal von "
                               "%1. Abhilfe: bei %2 %6 auf %5 stellen oder bei %1 die %7 "
                               "ändern.")
                    .arg(site.name(x), site.name(y))
                    .arg(fy.ownAddress)
                    .arg(fy.receiveFrom)
                    .arg(bx)
                    .arg(quoted("Empfang von Adresse"), quoted("Ziel-Adresse")),
                {x, y},
                {{x, y, LinkKind::SendsTo}},
                QStringLiteral("empfängt von %1").arg(fy.receiveFrom),
                reachedByItsA ? std::nullopt
                              : std::optional(SiteFix{y, SettingKind::ReceiveFrom, bx})};
        }
    }
}

// 8: y listens to x, but x sends to another address; a Fehler where y supervises x.
template <bool Supervising> void listenerMissed(const SiteFacts &site, FindingList &findings)
{
    for (int y = 0; y < site.size(); ++y) {
        const DeviceFacts &fy = site.at(y);
        if (fy.cyclicRequired != Supervising)
            continue;
        for (int x : site.heardBy(y)) {
            const DeviceFacts &fx = site.at(x);
            if (!fx.sends() || site.reaches(x, y))
                continue;
            QString text = QStringLiteral("%1 empfängt von Adresse %2 (%3), aber %3 sendet an "
                                          "Adresse %4, nicht an %1 (Adresse %5)")
                               .arg(site.name(y))
                               .arg(fy.receiveFrom)
                               .arg(site.name(x))
                               .arg(fx.targetAddress)
                               .arg(fy.ownAddress);
            if (Supervising)
                text += QStringLiteral(": %1 geht nach %2 s ohne Nachricht von A in den "
                                       "Fehlerzustand")
                            .arg(site.name(y))
                            .arg(fy.timeoutFromA);
            text += QStringLiteral(". Abhilfe: bei %1 die %2 auf %3 stellen oder bei %4 die %5 "
                                   "auf %6.")
                        .arg(site.name(x), quoted("Ziel-Adresse"))
                        .arg(fy.ownAddress)
                        .arg(site.name(y), quoted("eigene Adresse"))
                        .arg(fx.targetAddress);
            // x's C is the fix only where it reaches nobody else of the selection today.
            const bool reachesOthers = !site.reachedBy(x).isEmpty();
            findings << SiteFinding{
                -1,
                Level::Note,
                text,
                {y, x},
                {{x, y, Supervising ? LinkKind::Supervises : LinkKind::Listens}},
                QStringLiteral("sendet an %1").arg(fx.targetAddress),
                reachesOthers
                    ? std::nullopt
                    : std::optional(SiteFix{x, SettingKind::TargetAddress, fy.ownAddress})};
        }
    }
}

// 9: x in normal mode requires an answer from y, which cannot answer.
void answerImpossible(const SiteFacts &site, FindingList &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        if (fx.broadcast() || !fx.ackRequired)
            continue;
        for (int y : site.reachedBy(x)) {
            const DeviceFacts &fy = site.at(y);
            if (fy.canAcknowledge())
                continue;
            const QString why =
                fy.broadcast() ? QStringLiteral("%1 ist im %2 und antwortet nicht")
                                     .arg(site.name(y), quoted("Broadcastbetrieb"))
                               : QStringLiteral("%1 sendet nicht selbst und agiert nur als Zuhörer")
                                     .arg(site.name(y));
            const QString other = fy.broadcast() ? QStringLiteral("%1 auf %2 mit %3 stellen")
                                                       .arg(site.name(y), quoted("Normalbetrieb"),
                                                            quoted("selbst senden"))
                                                 : QStringLiteral("bei %1 %2 einschalten")
                                                       .arg(site.name(y), quoted("selbst senden"));
            findings << SiteFinding{
                -1,
                Level::Note,
                QStringLiteral("%1 verlangt eine Rückmeldung von %2 (%3), aber %4: %1 geht nach "
                               "%5 ohne Antwort von C in den Fehlerzustand. Abhilfe: bei %1 %3 "
                               "ausschalten oder %6.")
                    .arg(site.name(x), site.name(y), quoted("Rückmeldung erforderlich"), why,
                         centiseconds(fx.timeoutFromC), other),
                {x, y},
                {{x, y, LinkKind::SendsTo}},
                QStringLiteral("ohne Rückmeldung"),
                SiteFix{x, SettingKind::AckRequired, 0}};
        }
    }
}

// 10: a relay set to react to link errors on a device that supervises no link.
void relayWithoutSupervision(const SiteFacts &site, FindingList &findings)
{
    for (int d = 0; d < site.size(); ++d) {
        const DeviceFacts &fd = site.at(d);
        if (fd.broadcast() || fd.supervises())
            continue;
        for (int relay = 0; relay < 2; ++relay) {
            if (fd.relayBehaviour.at(relay) == 0)
                continue;
            findings << SiteFinding{
                -1,
                Level::Note,
                QStringLiteral("%1: %2 steht auf \"%3\", aber %1 überwacht keine Verbindung "
                               "(weder %4 beim Senden noch %5): das Relais fällt nie wegen "
                               "eines Fehlers ab. Abhilfe: eine der beiden Überwachungen "
                               "einschalten oder \"%6\" wählen.")
                    .arg(site.name(d), QStringLiteral("\"Funktion Relais %1\"").arg(relay + 1),
                         relayBehaviourText(fd.relayBehaviour.at(relay)),
                         quoted("Rückmeldung erforderlich"), quoted("zykl. Meldung erforderlich"),
                         relayBehaviourText(0)),
                {d},
                {},
                {},
                std::nullopt};
        }
    }
}

const std::array<SiteRule, 12> kRules{{
    {"1", Level::Error, "34, 44-47", silentSource},
    {"2", Level::Error, "48", timeoutNotAboveInterval},
    {"3", Level::Warning, "48", timeoutBelowThreeIntervals},
    {"4a", Level::Warning, "55-61", severalAnswering},
    {"4b", Level::Error, "25, 55-61", sharedAddress},
    {"5", Level::Note, "", receiverOutside},
    {"6", Level::Note, "", senderOutside},
    {"7", Level::Error, "9-10, 16", receiverListensElsewhere},
    {"8a", Level::Error, "13, 16, 44-47", listenerMissed<true>},
    {"8b", Level::Warning, "13, 16", listenerMissed<false>},
    {"9", Level::Error, "34, 37-41", answerImpossible},
    {"10", Level::Note, "37-47, 69", relayWithoutSupervision},
}};

} // namespace

DeviceFacts deviceFacts(const CellImage &cells)
{
    DeviceFacts facts;
    facts.ownAddress = cells[cell::kOwnAddress];
    facts.targetAddress = cells[cell::kTargetAddress];
    facts.receiveFrom = cells[cell::kReceiveFrom];
    facts.transmitSelf = hasBit(cells, cell::kFlags, flag::kTransmitSelf);
    facts.ackRequired = hasBit(cells, cell::kFlags, flag::kAckRequired);
    facts.cyclicRequired = hasBit(cells, cell::kFlags, flag::kCyclicRequired);
    facts.reportInterval = pairValue(cells, cell::kReportInterval);
    facts.timeoutFromC = pairValue(cells, cell::kErrorAfterNoAck);
    facts.timeoutFromA = pairValue(cells, cell::kErrorAfterNoMsgA);
    facts.repetitions = cells[cell::kMode];
    facts.relayBehaviour = {relayBehaviourIndex(cells[cell::kRelay1]),
                            relayBehaviourIndex(cells[cell::kRelay2])};
    return facts;
}

QList<SiteLink> siteLinks(const QList<SiteDevice> &devices)
{
    const SiteFacts site(devices);
    QList<SiteLink> links;
    for (int x = 0; x < site.size(); ++x) {
        for (int y : site.reachedBy(x))
            links << SiteLink{x, y, LinkKind::SendsTo};
    }
    for (int y = 0; y < site.size(); ++y) {
        for (int x : site.heardBy(y)) {
            if (site.at(y).cyclicRequired)
                links << SiteLink{x, y, LinkKind::Supervises};
            else if (site.at(x).sends() && !site.reaches(x, y))
                links << SiteLink{x, y, LinkKind::Listens};
        }
    }
    return links;
}

bool linkWithAck(const QList<SiteDevice> &devices, const SiteLink &link)
{
    const DeviceFacts f = deviceFacts(devices.at(link.from).cells);
    return link.kind == LinkKind::SendsTo && f.ackRequired && !f.broadcast();
}

QString linkSentence(const QList<SiteDevice> &devices, const SiteLink &link)
{
    const QString &from = devices.at(link.from).name;
    const QString &to = devices.at(link.to).name;
    const int fromAddress = deviceFacts(devices.at(link.from).cells).ownAddress;
    switch (link.kind) {
    case LinkKind::Supervises:
        return QStringLiteral("%1 überwacht die zyklischen Meldungen von %2 (Adresse %3)")
            .arg(to, from)
            .arg(fromAddress);
    case LinkKind::Listens:
        return QStringLiteral("%1 empfängt von %2 (Adresse %3)").arg(to, from).arg(fromAddress);
    case LinkKind::SendsTo:
        break;
    }
    QString sentence = QStringLiteral("%1 sendet an %2 (Adresse %3)")
                           .arg(from, to)
                           .arg(deviceFacts(devices.at(link.to).cells).ownAddress);
    if (linkWithAck(devices, link))
        sentence += QStringLiteral(", mit Rückmeldung");
    return sentence;
}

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

QString settingLabel(SettingKind setting)
{
    switch (setting) {
    case SettingKind::ReceiveFrom:
        return QStringLiteral("Empfang von Adresse");
    case SettingKind::TargetAddress:
        return QStringLiteral("Ziel-Adresse");
    case SettingKind::TransmitSelf:
        return QStringLiteral("selbst senden");
    case SettingKind::AckRequired:
        return QStringLiteral("Rückmeldung erforderlich");
    case SettingKind::ReportInterval:
        return QStringLiteral("autom. Meldeintervall B");
    case SettingKind::TimeoutFromA:
        return QStringLiteral("Fehlerzustand nach … ohne Nachricht von A");
    case SettingKind::Broadcast:
        break;
    }
    return QStringLiteral("Betriebsart");
}

QString settingValueText(SettingKind setting, int value)
{
    switch (setting) {
    case SettingKind::TransmitSelf:
    case SettingKind::AckRequired:
        return value ? QStringLiteral("ein") : QStringLiteral("aus");
    case SettingKind::ReportInterval:
    case SettingKind::TimeoutFromA:
        return QStringLiteral("%1 s").arg(value);
    case SettingKind::Broadcast:
        return value ? QStringLiteral("Broadcastbetrieb") : QStringLiteral("Normalbetrieb");
    case SettingKind::ReceiveFrom:
    case SettingKind::TargetAddress:
        break;
    }
    return QString::number(value);
}

int settingValue(const CellImage &cells, SettingKind setting)
{
    switch (setting) {
    case SettingKind::ReceiveFrom:
        return cells[cell::kReceiveFrom];
    case SettingKind::TargetAddress:
        return cells[cell::kTargetAddress];
    case SettingKind::TransmitSelf:
        return hasBit(cells, cell::kFlags, flag::kTransmitSelf);
    case SettingKind::AckRequired:
        return hasBit(cells, cell::kFlags, flag::kAckRequired);
    case SettingKind::ReportInterval:
        return pairValue(cells, cell::kReportInterval);
    case SettingKind::TimeoutFromA:
        return pairValue(cells, cell::kErrorAfterNoMsgA);
    case SettingKind::Broadcast:
        break;
    }
    return isBroadcastMode(cells) ? 1 : 0;
}

void applySiteFix(CellImage &cells, const SiteFix &fix)
{
    switch (fix.setting) {
    case SettingKind::ReceiveFrom:
        cells[cell::kReceiveFrom] = std::uint8_t(fix.value);
        break;
    case SettingKind::TargetAddress:
        cells[cell::kTargetAddress] = std::uint8_t(fix.value);
        break;
    case SettingKind::TransmitSelf:
        setBit(cells, cell::kFlags, flag::kTransmitSelf, fix.value != 0);
        break;
    case SettingKind::AckRequired:
        setBit(cells, cell::kFlags, flag::kAckRequired, fix.value != 0);
        break;
    case SettingKind::ReportInterval:
        setPair(cells, cell::kReportInterval, fix.value);
        applyReportIntervalRule(cells);
        break;
    case SettingKind::TimeoutFromA:
        setPair(cells, cell::kErrorAfterNoMsgA, fix.value);
        break;
    case SettingKind::Broadcast:
        if (fix.value)
            applyBroadcastMode(cells);
        else
            applyNormalMode(cells);
        break;
    }
}

QString siteFixText(const QList<SiteDevice> &devices, const SiteFix &fix)
{
    const CellImage &cells = devices.at(fix.device).cells;
    return QStringLiteral("%1: %2 %3 → %4")
        .arg(devices.at(fix.device).name, settingLabel(fix.setting),
             settingValueText(fix.setting, settingValue(cells, fix.setting)),
             settingValueText(fix.setting, fix.value));
}

const std::array<SiteRule, 12> &siteRules()
{
    return kRules;
}

QString ruleReference(const SiteFinding &finding)
{
    if (finding.rule < 0 || finding.rule >= int(kRules.size()))
        return {};
    const SiteRule &rule = kRules.at(std::size_t(finding.rule));
    QString text = QStringLiteral("Regel ") + QLatin1String(rule.number);
    if (*rule.helpLines)
        text += QStringLiteral(", nach der Hilfe Zeile ") + QLatin1String(rule.helpLines);
    return text;
}

QList<SiteFinding> checkSite(const QList<SiteDevice> &devices, const QList<SiteFinding> &inputNotes)
{
    const SiteFacts site(devices);
    QList<SiteFinding> findings;
    for (std::size_t r = 0; r < kRules.size(); ++r) {
        const qsizetype first = findings.size();
        kRules[r].apply(site, findings);
        for (qsizetype i = first; i < findings.size(); ++i) {
            findings[i].rule = int(r);
            findings[i].level = kRules[r].level;
        }
    }
    for (SiteFinding note : inputNotes) {
        note.level = Level::Note;
        findings << note;
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const SiteFinding &a, const SiteFinding &b) { return a.level < b.level; });
    return findings;
}

bool hasProblems(const QList<SiteFinding> &findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const SiteFinding &f) { return f.level != Level::Note; });
}

QString siteSummary(int deviceCount, const QList<SiteFinding> &findings, int uncheckedFiles)
{
    int counts[3] = {0, 0, 0};
    for (const SiteFinding &f : findings)
        ++counts[static_cast<int>(f.level)];
    const auto counted = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    QString checked = counted(deviceCount, "Gerät", "Geräte") + QStringLiteral(" geprüft");
    if (uncheckedFiles > 0)
        checked +=
            QStringLiteral(", %1 nicht geprüft").arg(counted(uncheckedFiles, "Datei", "Dateien"));
    return QStringLiteral("%1: %2, %3, %4.")
        .arg(checked, counted(counts[int(Level::Error)], "Fehler", "Fehler"),
             counted(counts[int(Level::Warning)], "Warnung", "Warnungen"),
             counted(counts[int(Level::Note)], "Hinweis", "Hinweise"));
}

SiteFinding repeatedFileNote(int device, const QString &name, const QStringList &otherSpellings)
{
    QStringList shown;
    for (const QString &spelling : otherSpellings)
        shown << visiblePath(spelling);
    return {-1,
            Level::Note,
            QStringLiteral("%1 ist mehrfach angegeben (auch als %2) und zählt als ein Gerät.")
                .arg(name, shown.join(QStringLiteral(", "))),
            {device},
            {},
            {},
            std::nullopt};
}

QStringList siteDeviceNames(const QStringList &paths)
{
    QHash<QString, QStringList> pathsByFileName;
    for (const QString &path : paths) {
        QStringList &same = pathsByFileName[QFileInfo(path).fileName()];
        if (!same.contains(path))
            same << path;
    }
    QStringList names;
    QHash<QString, int> seen;
    for (const QString &path : paths) {
        const QString fileName = QFileInfo(path).fileName();
        QString name = pathsByFileName.value(fileName).size() > 1 ? path : fileName;
        const int nth = ++seen[name];
        if (nth > 1)
            name += QStringLiteral(" (%1)").arg(nth);
        names << visibleText(name);
    }
    return names;
}

} // namespace zarvik
