#pragma once

#include "ConfigImage.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <array>

// The radio system ("Anlage") as its devices' images make it: what each device transmits,
// accepts, expects and answers, worked out once. The site check's findings are the
// expectations this model shows unmet.
namespace zarvik {

// One device of the system: its configuration and the name findings give it.
struct SiteDevice
{
    QString name;
    CellImage cells{};
};

// The cells the model reads, and what a device does with them.
struct DeviceFacts
{
    int ownAddress = 0;        // B
    int targetAddress = 0;     // C
    int receiveFrom = 0;       // A
    bool transmitSelf = false; // bit 0 "selbst senden" as stored; hidden in broadcast mode
    bool ackRequired = false;
    bool cyclicRequired = false;
    int reportInterval = 0;              // s
    int timeoutFromC = 0;                // 10 ms, error state without an answer from C
    int timeoutFromA = 0;                // s, error state without a message from A
    int repetitions = 0;                 // cell 92: 0 normal mode, else broadcast
    std::array<int, 2> relayBehaviour{}; // list entries of "Funktion Relais 1" and "… 2"
    std::array<bool, 2> relayTimer{};    // timer function instead of momentary
    std::array<int, 2> relayOnTime{};    // "Timer Relais 1", "… 2"

    bool broadcast() const { return repetitions != 0; }
    // Transmits, with B as sender, to C: in broadcast mode whatever bit 0 says (the window
    // hides it), in normal mode only with "selbst senden"; without it a device only listens.
    bool sends() const { return broadcast() || transmitSelf; }
    // Also every report interval, not only on a change of state.
    bool sendsPeriodically() const { return sends() && reportInterval > 0; }
    // Acknowledges what it accepts: only a device that sends itself, in normal mode.
    bool canAcknowledge() const { return !broadcast() && transmitSelf; }
    // Waits for an answer from C to what it sends ("Rückmeldung erforderlich").
    bool expectsAnswer() const { return !broadcast() && transmitSelf && ackRequired; }
    // Waits for messages from A ("zykl. Meldung erforderlich").
    bool expectsMessages() const { return !broadcast() && cyclicRequired; }
    // A link error reaches this device's relays only through a supervision it runs.
    bool supervises() const { return expectsAnswer() || expectsMessages(); }
};
DeviceFacts deviceFacts(const CellImage &cells);

// Who transmits to whom, who accepts whom, and the systems the accepted links make.
class SiteModel
{
public:
    explicit SiteModel(const QList<SiteDevice> &devices);

    int size() const { return int(m_facts.size()); }
    const QString &name(int d) const { return m_devices.at(d).name; }
    const DeviceFacts &at(int d) const { return m_facts.at(d); }
    const QList<SiteDevice> &devices() const { return m_devices; }

    // The devices whose own address B is `address`, but `except`.
    QList<int> withOwnAddress(int address, int except = -1) const;
    // What x transmits reaches these: every other device whose B is x's C.
    QList<int> reachedBy(int x) const;
    // y accepts x's messages: y is in normal mode, x transmits to y's B and x's B is y's A.
    // A device in broadcast mode receives nothing (the window hides its A).
    bool accepts(int y, int x) const;
    // The transmitting devices y accepts.
    QList<int> acceptedBy(int y) const;
    // The devices that accept x's messages.
    QList<int> acceptersOf(int x) const;
    // y in normal mode listens to x: x's B is y's A, whatever x transmits to.
    bool listensTo(int y, int x) const;
    // The devices with y's A as their B, for y in normal mode.
    QList<int> heardBy(int y) const;
    // The system a device belongs to: the devices joined by accepted messages.
    int systemOf(int d) const { return m_system.at(d); }
    // The own addresses that two or more senders share which one device accepts at once, each
    // with the devices that follow them all.
    const QMap<int, QList<int>> &followedTogether() const { return m_followedTogether; }
    // The own addresses held in two or more systems of two or more devices each (a device
    // that accepts and is accepted by nobody is a fault of its own, not a system), but those
    // above.
    const QList<int> &heldAcrossSystems() const { return m_acrossSystems; }
    // An address of either kind: one that systems share.
    bool sharedAddress(int address) const
    {
        return m_followedTogether.contains(address) || m_acrossSystems.contains(address);
    }
    // The lowest address 1–255 that no device uses as A, B or C; 0 when all are used.
    int freeAddress() const { return m_freeAddress; }

private:
    void findSystems();
    void findSharedAddresses();

    const QList<SiteDevice> &m_devices;
    QList<DeviceFacts> m_facts;
    QHash<int, QList<int>> m_byOwnAddress;
    QList<QList<int>> m_acceptedBy;
    QList<QList<int>> m_acceptersOf;
    QList<int> m_system;
    QMap<int, QList<int>> m_followedTogether;
    QList<int> m_acrossSystems;
    int m_freeAddress = 0;
};

// An arrow between two devices, always from the sender's side.
enum class LinkKind {
    SendsTo,    // `from` sends and its C is the B of `to`
    Supervises, // `to` listens to `from` (its A is from's B) and requires cyclic messages
    Listens,    // `to` listens to `from` without supervising it, but `from` sends elsewhere
};

struct SiteLink
{
    int from = 0;
    int to = 0;
    LinkKind kind = LinkKind::SendsTo;
    bool operator==(const SiteLink &) const = default;
};

// Every "sends to", then every supervision and every listening that misses its sender, each
// in device order.
QList<SiteLink> siteLinks(const QList<SiteDevice> &devices);
// A "sends to" whose sender requires a Rückmeldung in normal mode.
bool linkWithAck(const QList<SiteDevice> &devices, const SiteLink &link);
// The arrow in words: "a.rt1 sendet an b.rt1 (Adresse 3), mit Rückmeldung".
QString linkSentence(const QList<SiteDevice> &devices, const SiteLink &link);

} // namespace zarvik
