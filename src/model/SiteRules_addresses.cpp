// The rules of who reaches, accepts and answers whom: the addresses A, B and C, the mode, and
// the parallel systems that share an address.
#include "SiteRuleTools.h"

#include <QMap>

namespace zarvik::siterules {

namespace {

// A shared address: one of its holders keeps it, the others get one of their own. A single
// change of one device's B mends it only where that device is alone in the wrong place.
RuleFinding sharedAddressFinding(const SiteModel &site, int address, const QString &problem,
                                 const QString &otherwise)
{
    RuleFinding finding;
    // The key holds the address and no device, so it stays the same when a change removes one
    // holder. With the rule's number in front, address 7 becomes "4:address:7" or "5:address:7".
    finding.cause = QStringLiteral("address:%1").arg(address);
    finding.problem = problem;
    finding.devices = site.withOwnAddress(address);
    const int free = site.freeAddress();
    // Each candidate is tried alone, so all holders can be offered the same free address. Many
    // fail the proof: if 0 and 1 share B and 2 follows both, giving 1 a new B leaves it sending to
    // 2, which no longer accepts it, and signalIgnored reports that as a new finding. `otherwise`
    // then has to carry the advice. With no free address there are no candidates and no hint.
    if (free > 0) {
        for (int h : finding.devices)
            finding.candidates << SiteFix{h, setting::kOwnAddress, free};
    }
    finding.otherwise =
        otherwise +
        (free > 0 ? QStringLiteral(" (frei ist z. B. Adresse %1)").arg(free) : QString());
    return finding;
}

RuleFinding sendsToMany(const SiteModel &site, int x, const QList<int> &receivers,
                        const QString &problem)
{
    // Leaves `cause` empty, so the caller must set it before adding the finding. x comes first in
    // the devices, then the receivers.
    RuleFinding finding;
    finding.problem = problem;
    finding.devices = QList<int>{x} + receivers;
    for (int y : receivers)
        finding.links << SiteLink{x, y, LinkKind::SendsTo};
    // Broadcast mode mends both calling rules because they skip a broadcasting x, while its
    // receivers still accept it. The proof drops the change where another device sends to x on an
    // address that isn't shared: x would then receive nothing, and broadcastReceiver would add a
    // finding.
    finding.candidates << SiteFix{x, setting::kMode, 1};
    finding.otherwise = QStringLiteral("soll %1 mehrere Empfänger schalten, %1 auf %2 stellen "
                                       "und bei den Empfängern %3 ausschalten; sonst braucht "
                                       "jeder Empfänger eine eigene Adresse")
                            .arg(site.name(x), quoted(choicefield::kBroadcastMode.label),
                                 quoted(setting::kTransmitSelf));
    return finding;
}

} // namespace

void sharedSenderAddress(const SiteModel &site, QList<RuleFinding> &findings)
{
    const QMap<int, QList<int>> &followed = site.followedTogether();
    for (auto it = followed.cbegin(); it != followed.cend(); ++it) {
        const int address = it.key();
        const QList<int> &listeners = it.value();
        // Several listeners may follow the same sender, so senders are collected without
        // duplicates. Sorting puts them in the ascending order of the listeners, which the
        // comparison below needs.
        QList<int> senders;
        for (int y : listeners) {
            for (int x : site.acceptedBy(y)) {
                if (site.at(x).ownAddress == address && !senders.contains(x))
                    senders << x;
            }
        }
        std::sort(senders.begin(), senders.end());
        const QList<int> holders = site.withOwnAddress(address);
        const QString following =
            listeners == senders
                ? QStringLiteral("jedes von ihnen empfängt von Adresse %1 und folgt damit allen "
                                 "anderen zugleich")
                      .arg(address)
                : QStringLiteral("%1 %2 von Adresse %3 und %4 damit %5 zugleich")
                      .arg(namesOf(site, listeners), listeners.size() == 1
                                                         ? QStringLiteral("empfängt")
                                                         : QStringLiteral("empfangen"))
                      .arg(address)
                      .arg(listeners.size() == 1 ? QStringLiteral("folgt")
                                                 : QStringLiteral("folgen"),
                           namesOf(site, senders));
        RuleFinding finding = sharedAddressFinding(
            site, address,
            QStringLiteral("Die eigene Adresse %1 haben %2 Geräte (%3): %4.")
                .arg(address)
                .arg(holders.size())
                .arg(namesOf(site, holders), following),
            QStringLiteral("eine Adresse darf nur ein Gerät haben, dem andere folgen; bei den "
                           "übrigen %1 ändern und bei den Geräten, die ihnen folgen sollen, %2")
                .arg(quoted(setting::kOwnAddress), quoted(setting::kReceiveFrom)));
        for (int y : listeners) {
            // The finding starts with the holders, and a listener may be one of them. Adding it
            // twice would count it twice in problemsIn, which weighs a finding by its devices.
            if (!finding.devices.contains(y))
                finding.devices << y;
            for (int x : site.acceptedBy(y)) {
                // An accepted sender transmits to y's B, so each of these links is also a SendsTo
                // arrow of siteLinks.
                if (site.at(x).ownAddress == address)
                    finding.links << SiteLink{x, y, LinkKind::SendsTo};
            }
        }
        finding.linkLabel = QStringLiteral("Adresse %1 mehrfach").arg(address);
        findings << finding;
    }
}

void addressAcrossSystems(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int address : site.heldAcrossSystems()) {
        // Takes every holder, also one that stands alone and did not help to make the address
        // shared. With systems {0, 1} and {2, 3} where 0, 2 and a lone 4 have B = 5, the finding
        // names 0, 2 and 4.
        const QList<int> holders = site.withOwnAddress(address);
        findings << sharedAddressFinding(
            site, address,
            QStringLiteral("Die eigene Adresse %1 haben Geräte verschiedener Systeme (%2): "
                           "parallele Systeme dürfen eine Adresse nicht teilen.")
                .arg(address)
                .arg(namesOf(site, holders)),
            QStringLiteral("jedes System braucht seine eigene Adresse; bei den Geräten eines "
                           "von ihnen %1, %2 und %3 umstellen, wo sie %4 sind")
                .arg(quoted(setting::kOwnAddress), quoted(setting::kTargetAddress),
                     quoted(setting::kReceiveFrom))
                .arg(address));
    }
}

void severalAnswers(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        // A shared target address is left to sharedSenderAddress or addressAcrossSystems. If x in
        // turn accepts both of its receivers, their common B is one that is followed together, and
        // only the rule for that address reports it.
        if (fx.broadcast() || !fx.sends() || site.sharedAddress(fx.targetAddress))
            continue;
        QList<int> answering;
        // Counts acceptors, not all devices reached: one that ignores x sends no answer, nor does
        // one that only listens. With x sending to address 2 and two acceptors there that send
        // themselves, both answer and the finding names x and the two.
        for (int y : site.acceptersOf(x)) {
            if (site.at(y).canAcknowledge())
                answering << y;
        }
        if (answering.size() < 2)
            continue;
        RuleFinding finding = sendsToMany(
            site, x, answering,
            QStringLiteral("%1 sendet im Normalbetrieb an Adresse %2, und %3 Geräte antworten "
                           "darauf (%4): ihre Antworten überlagern sich.")
                .arg(site.name(x))
                .arg(fx.targetAddress)
                .arg(answering.size())
                .arg(namesOf(site, answering)));
        finding.cause = QStringLiteral("many:%1").arg(x);
        findings << finding;
    }
}

void severalReceivers(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        const QList<int> receivers = site.reachedBy(x);
        // reachedBy is empty for a silent x, so the size test covers that case too. It counts
        // devices with the target address whether or not they accept x.
        if (fx.broadcast() || receivers.size() < 2 || site.sharedAddress(fx.targetAddress))
            continue;
        const QList<int> accepting = site.acceptersOf(x);
        if (std::count_if(accepting.begin(), accepting.end(),
                          [&](int y) { return site.at(y).canAcknowledge(); }) >= 2)
            continue; // their answers overlap: severalAnswers
        RuleFinding finding = sendsToMany(
            site, x, receivers,
            QStringLiteral("%1 sendet im Normalbetrieb an Adresse %2, die %3 Geräte haben (%4): "
                           "das Handshakeprotokoll des Normalbetriebs gilt einem Empfänger, für "
                           "mehrere ist der %5 da.")
                .arg(site.name(x))
                .arg(fx.targetAddress)
                .arg(receivers.size())
                .arg(namesOf(site, receivers), quoted(setting::kMode.choice->label)));
        // The text equals that of severalAnswers, but the rule number in front keeps the keys
        // apart. A change that merely turns that Fehler into this Warnung therefore adds a new
        // mark and is not proven.
        finding.cause = QStringLiteral("many:%1").arg(x);
        findings << finding;
    }
}

void broadcastReceiver(const SiteModel &site, QList<RuleFinding> &findings)
{
    // On an address that systems share, the signal is meant for another holder.
    for (int y = 0; y < site.size(); ++y) {
        if (!site.at(y).broadcast() || site.sharedAddress(site.at(y).ownAddress))
            continue;
        QList<int> senders;
        // acceptersOf can't serve here, since accepts() is false for a y in broadcast mode. The
        // search goes by address alone; x != y leaves out a device whose C is its own B.
        for (int x = 0; x < site.size(); ++x) {
            if (x != y && site.at(x).sends() && site.at(x).targetAddress == site.at(y).ownAddress)
                senders << x;
        }
        if (senders.isEmpty())
            continue;
        RuleFinding finding;
        finding.cause = QStringLiteral("broadcast receiver:%1").arg(y);
        finding.problem =
            QStringLiteral("%1 ist im %2 und empfängt nichts, aber %3 an Adresse %4: das "
                           "Schaltsignal kommt bei %1 nicht an.")
                .arg(site.name(y), quoted(setting::kMode.choice->label),
                     namesOf(site, senders) + (senders.size() == 1 ? QStringLiteral(" sendet")
                                                                   : QStringLiteral(" senden")))
                .arg(site.at(y).ownAddress);
        finding.devices = QList<int>{y} + senders;
        for (int x : senders)
            finding.links << SiteLink{x, y, LinkKind::SendsTo};
        finding.linkLabel = QStringLiteral("Empfänger im Broadcastbetrieb");
        // In normal mode y's A counts again. If it names none of the senders, signalIgnored
        // reports y as a new device and the proof fails, which is why the text below also asks for
        // A to be set.
        finding.candidates << SiteFix{y, setting::kMode, 0};
        finding.otherwise = QStringLiteral("%1 auf %2 stellen und dort %3 auf die Adresse des "
                                           "Senders, dem es folgen soll")
                                .arg(site.name(y), quoted(choicefield::kNormalMode.label),
                                     quoted(setting::kReceiveFrom));
        findings << finding;
    }
}

void signalIgnored(const SiteModel &site, QList<RuleFinding> &findings)
{
    for (int x = 0; x < site.size(); ++x) {
        const DeviceFacts &fx = site.at(x);
        // A receiver of x that follows nobody, or any receiver where nobody follows x: one
        // that follows another sender on this address belongs to that one.
        const bool followed = !site.acceptersOf(x).isEmpty();
        QList<int> ignoring;
        for (int y : site.reachedBy(x)) {
            // Say x has B = 1 and C = 2, and y has B = 2 and A = 4. If nobody accepts x, y counts
            // as ignoring it even while it follows device 4. Once some other device accepts x, y
            // counts only if it follows nobody.
            if (!site.at(y).broadcast() && !site.accepts(y, x) &&
                (!followed || site.acceptedBy(y).isEmpty()))
                ignoring << y;
        }
        if (ignoring.isEmpty())
            continue;
        RuleFinding finding;
        finding.cause = QStringLiteral("ignored:%1").arg(x);
        // Used for the wording with a single ignoring device; with several, the texts name them
        // all and quote x's address, since their A may differ.
        const int y = ignoring.first();
        finding.problem =
            ignoring.size() == 1
                ? QStringLiteral("%1 sendet an %2 (Adresse %3), aber %2 empfängt von Adresse %4, "
                                 "nicht von %1 (Adresse %5): %2 ignoriert das Schaltsignal von "
                                 "%1.")
                      .arg(site.name(x), site.name(y))
                      .arg(fx.targetAddress)
                      .arg(site.at(y).receiveFrom)
                      .arg(fx.ownAddress)
                : QStringLiteral("%1 sendet an Adresse %2, aber %3 empfangen nicht von %1 "
                                 "(Adresse %4): sie ignorieren das Schaltsignal von %1.")
                      .arg(site.name(x))
                      .arg(fx.targetAddress)
                      .arg(namesOf(site, ignoring))
                      .arg(fx.ownAddress);
        finding.devices = QList<int>{x} + ignoring;
        for (int z : ignoring) {
            finding.links << SiteLink{x, z, LinkKind::SendsTo};
            // Setting A to x's B completes acceptance, because z is in normal mode and already has
            // x's C as its B. If z followed another sender, the proof decides whether losing that
            // one is acceptable.
            finding.candidates << SiteFix{z, setting::kReceiveFrom, fx.ownAddress};
        }
        // Or x sends to a device that listens to it.
        QList<int> targets;
        // Runs only while nobody follows x, since a new C would take x away from its followers.
        // Listeners that share a B lead to the same change, so each address is offered once.
        for (int z = 0; z < site.size() && !followed; ++z) {
            const int b = site.at(z).ownAddress;
            if (site.listensTo(z, x) && b != fx.targetAddress && !targets.contains(b)) {
                targets << b;
                finding.candidates << SiteFix{x, setting::kTargetAddress, b};
            }
        }
        finding.linkLabel = ignoring.size() == 1
                                ? QStringLiteral("empfängt von %1").arg(site.at(y).receiveFrom)
                                : QStringLiteral("empfängt nicht von %1").arg(fx.ownAddress);
        finding.otherwise = followed
                                ? QStringLiteral("%1 %2 %3 %4 wie die übrigen Empfänger von %5")
                                      .arg(namesOf(site, ignoring),
                                           ignoring.size() == 1 ? QStringLiteral("braucht")
                                                                : QStringLiteral("brauchen"),
                                           quoted(setting::kReceiveFrom))
                                      .arg(fx.ownAddress)
                                      .arg(site.name(x))
                                : QStringLiteral("%1 braucht einen Empfänger mit %2 %3")
                                      .arg(site.name(x), quoted(setting::kReceiveFrom))
                                      .arg(fx.ownAddress);
        findings << finding;
    }
}

namespace {
// y listens to senders of its A that all send elsewhere; a Fehler where y supervises them.
void senderElsewhere(const SiteModel &site, QList<RuleFinding> &findings, bool supervising)
{
    for (int y = 0; y < site.size(); ++y) {
        const DeviceFacts &fy = site.at(y);
        // One accepted sender is enough to keep y out, even if others with the same address send
        // elsewhere. Comparing cyclicRequired with the flag gives each device to just one of the
        // two rules.
        if (fy.broadcast() || fy.cyclicRequired != supervising || !site.acceptedBy(y).isEmpty())
            continue;
        QList<int> senders;
        for (int x : site.heardBy(y)) {
            // heardBy also returns silent devices, which have no wrong target to correct. Where
            // all of them are silent, y gets no finding here.
            if (site.at(x).sends())
                senders << x;
        }
        if (senders.isEmpty())
            continue;
        const int x = senders.first();
        RuleFinding finding;
        finding.cause = QStringLiteral("elsewhere:%1").arg(y);
        finding.problem =
            QStringLiteral("%1 empfängt von Adresse %2 (%3), aber %3 %4 an "
                           "Adresse %5, nicht an %1 (Adresse %6)")
                .arg(site.name(y))
                .arg(fy.receiveFrom)
                .arg(namesOf(site, senders),
                     senders.size() == 1 ? QStringLiteral("sendet") : QStringLiteral("senden"))
                .arg(site.at(x).targetAddress)
                .arg(fy.ownAddress);
        if (supervising)
            finding.problem += QStringLiteral(": %1 geht nach %2 ohne Nachricht von A in den "
                                              "Fehlerzustand")
                                   .arg(site.name(y), seconds(fy.timeoutFromA));
        finding.problem += QLatin1Char('.');
        finding.devices = QList<int>{y} + senders;
        QList<int> addresses;
        for (int s : senders) {
            // The kinds agree with siteLinks: none of these senders has y's B as its C, or y would
            // have accepted it, so a pair without supervision is a Listens there too.
            finding.links << SiteLink{s, y, supervising ? LinkKind::Supervises : LinkKind::Listens};
            // Acceptance lacks only C equal to y's B, so either side can move. With y at B = 2 and
            // a sender at C = 3, this offers C = 2 and the next loop offers B = 3 for y. If
            // another device follows only that sender at address 3, moving C strands it, and its
            // own new finding makes the proof fail.
            finding.candidates << SiteFix{s, setting::kTargetAddress, fy.ownAddress};
        }
        for (int s : senders) {
            // Senders with the same C would yield the same change of y's B, so each address is
            // offered once.
            if (!addresses.contains(site.at(s).targetAddress)) {
                addresses << site.at(s).targetAddress;
                finding.candidates << SiteFix{y, setting::kOwnAddress, site.at(s).targetAddress};
            }
        }
        finding.linkLabel = QStringLiteral("sendet an %1").arg(site.at(x).targetAddress);
        finding.otherwise =
            QStringLiteral("%1 hört nur, was an seine Adresse %2 geht; %3 "
                           "dafür %4 %2")
                .arg(site.name(y))
                .arg(fy.ownAddress)
                .arg(namesOf(site, senders) + (senders.size() == 1 ? QStringLiteral(" braucht")
                                                                   : QStringLiteral(" brauchen")),
                     quoted(setting::kTargetAddress));
        findings << finding;
    }
}
} // namespace

// The table's apply takes only the model and the list, so the flag is fixed in these two wrappers.
// Rows 10 and 11 give them their levels, Fehler with supervision and Warnung without.
void supervisedSenderElsewhere(const SiteModel &site, QList<RuleFinding> &findings)
{
    senderElsewhere(site, findings, true);
}

void listenedSenderElsewhere(const SiteModel &site, QList<RuleFinding> &findings)
{
    senderElsewhere(site, findings, false);
}

} // namespace zarvik::siterules
