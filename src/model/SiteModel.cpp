/*
 * Turns the devices' cell images into a graph of who reaches, accepts and hears whom, and that
 * graph into arrows and sentences. The constructor works in a fixed order (facts with the address
 * index, acceptance lists, systems, shared addresses), and each step reads what the earlier ones
 * stored. Devices are indices into the caller's list throughout, so a result means nothing for a
 * list in another order. siteLinks builds a whole model for its arrows, while linkWithAck and
 * linkSentence decode just the devices a link names.
 */
#include "SiteModel.h"

#include <QSet>

#include <numeric>

namespace zarvik {

// Copies the values as stored, even those the mode makes meaningless; predicates such as sends()
// and expectsMessages() weigh them. The two timeouts keep different units, 10 ms for C and s for
// A, so they can't be compared directly.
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
    facts.relayTimer = {(cells[cell::kRelay1] & relay::kTimerFunction) != 0,
                        (cells[cell::kRelay2] & relay::kTimerFunction) != 0};
    facts.relayOnTime = {pairValue(cells, cell::kOnTimeRelay1),
                         pairValue(cells, cell::kOnTimeRelay2)};
    return facts;
}

namespace {
// The root of d's set, halving the path on the way.
int rootOf(QList<int> &parent, int d)
{
    // A root is its own parent, which ends the walk. With parents 0→1→2, asking for 0 points 0
    // straight at 2 and returns 2.
    while (parent[d] != d) {
        parent[d] = parent[parent[d]];
        d = parent[d];
    }
    return d;
}
} // namespace

// m_devices is a reference, so the caller's list must outlive the model.
SiteModel::SiteModel(const QList<SiteDevice> &devices) : m_devices(devices)
{
    m_facts.reserve(devices.size());
    for (int d = 0; d < devices.size(); ++d) {
        m_facts << deviceFacts(devices.at(d).cells);
        m_byOwnAddress[m_facts.last().ownAddress] << d;
    }
    m_acceptedBy.resize(devices.size());
    m_acceptersOf.resize(devices.size());
    for (int y = 0; y < size(); ++y) {
        // accepts() needs x's B to be y's A, so trying heardBy(y) is enough and saves testing
        // every pair. Both lists come out in ascending device order.
        for (int x : heardBy(y)) {
            if (accepts(y, x)) {
                m_acceptedBy[y] << x;
                m_acceptersOf[x] << y;
            }
        }
    }
    findSystems();
    findSharedAddresses();
    // Asked for by every finding of a shared address, in every proof of a change: once.
    QList<bool> used(256, false);
    for (const DeviceFacts &facts : m_facts)
        used[facts.ownAddress] = used[facts.targetAddress] = used[facts.receiveFrom] = true;
    // 0 is skipped because it stands for "none free". The A of a broadcast device blocks an
    // address too. With 1, 2 and 4 in use the result is 3.
    for (int a = 1; a < 256 && m_freeAddress == 0; ++a) {
        if (!used.at(a))
            m_freeAddress = a;
    }
}

void SiteModel::findSystems()
{
    QList<int> parent(size());
    std::iota(parent.begin(), parent.end(), 0);
    // Joins x's whole set to y's. Where device 1 accepts 0 and device 2 accepts 1, all three end
    // with root 2; the number serves only to tell whether two devices share a system.
    for (int y = 0; y < size(); ++y) {
        for (int x : acceptedBy(y))
            parent[rootOf(parent, x)] = rootOf(parent, y);
    }
    m_system.resize(size());
    for (int d = 0; d < size(); ++d)
        m_system[d] = rootOf(parent, d);
}

void SiteModel::findSharedAddresses()
{
    for (int y = 0; y < size(); ++y) {
        QMap<int, int> byAddress;
        // An accepted sender's B is y's A, so the map gets at most one key here, and its value is
        // how many senders y follows at once.
        for (int x : acceptedBy(y))
            ++byAddress[at(x).ownAddress];
        for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it) {
            if (it.value() >= 2)
                m_followedTogether[it.key()] << y;
        }
    }
    QHash<int, int> systemSize;
    for (int d = 0; d < size(); ++d)
        ++systemSize[m_system.at(d)];
    QMap<int, QSet<int>> systems;
    for (int d = 0; d < size(); ++d) {
        // A device alone in its system is left out, so a stray holder can't make an address count
        // as shared.
        if (systemSize.value(m_system.at(d)) >= 2)
            systems[at(d).ownAddress] << m_system.at(d);
    }
    for (auto it = systems.cbegin(); it != systems.cend(); ++it) {
        // Needs the first loop finished: an address already in m_followedTogether stays out, so
        // each shared address is of one kind only.
        if (it.value().size() >= 2 && !m_followedTogether.contains(it.key()))
            m_acrossSystems << it.key();
    }
}

QList<int> SiteModel::withOwnAddress(int address, int except) const
{
    QList<int> found = m_byOwnAddress.value(address);
    // Device indices start at 0, so the default -1 removes nothing. An address nobody holds gives
    // an empty list.
    found.removeAll(except);
    return found;
}

QList<int> SiteModel::reachedBy(int x) const
{
    return at(x).sends() ? withOwnAddress(at(x).targetAddress, x) : QList<int>{};
}

bool SiteModel::accepts(int y, int x) const
{
    const DeviceFacts &fy = at(y);
    const DeviceFacts &fx = at(x);
    return x != y && !fy.broadcast() && fx.sends() && fx.targetAddress == fy.ownAddress &&
           fy.receiveFrom == fx.ownAddress;
}

QList<int> SiteModel::acceptedBy(int y) const
{
    return m_acceptedBy.at(y);
}

QList<int> SiteModel::acceptersOf(int x) const
{
    return m_acceptersOf.at(x);
}

bool SiteModel::listensTo(int y, int x) const
{
    return x != y && !at(y).broadcast() && at(y).receiveFrom == at(x).ownAddress;
}

QList<int> SiteModel::heardBy(int y) const
{
    return at(y).broadcast() ? QList<int>{} : withOwnAddress(at(y).receiveFrom, y);
}

QList<SiteLink> siteLinks(const QList<SiteDevice> &devices)
{
    const SiteModel site(devices);
    QList<SiteLink> links;
    for (int x = 0; x < site.size(); ++x) {
        for (int y : site.reachedBy(x))
            links << SiteLink{x, y, LinkKind::SendsTo};
    }
    for (int y = 0; y < site.size(); ++y) {
        for (int x : site.heardBy(y)) {
            // A supervision is listed even where the pair already has a SendsTo. A listening is
            // listed only where it has none, and a silent sender without supervision gives no
            // arrow.
            if (site.at(y).cyclicRequired)
                links << SiteLink{x, y, LinkKind::Supervises};
            else if (site.at(x).sends() && site.at(x).targetAddress != site.at(y).ownAddress)
                links << SiteLink{x, y, LinkKind::Listens};
        }
    }
    return links;
}

bool linkWithAck(const QList<SiteDevice> &devices, const SiteLink &link)
{
    return link.kind == LinkKind::SendsTo &&
           deviceFacts(devices.at(link.from).cells).expectsAnswer();
}

QString linkSentence(const QList<SiteDevice> &devices, const SiteLink &link)
{
    const QString &from = devices.at(link.from).name;
    const QString &to = devices.at(link.to).name;
    const int fromAddress = deviceFacts(devices.at(link.from).cells).ownAddress;
    switch (link.kind) {
    case LinkKind::Supervises:
        // The listener `to` is the subject and the address is the sender's; the SendsTo sentence
        // below quotes the receiver's.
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

} // namespace zarvik
