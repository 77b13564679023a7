#pragma once

#include "ConfigImage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The site check: the devices of one radio system ("Anlage") against each other, by the
// rules of the help text's section on addresses and supervision. Shared by zarvikctl and
// the window.
namespace zarvik {

// One device of the system: its configuration and the name findings give it.
struct SiteDevice
{
    QString name;
    CellImage cells{};
};

// The cells the check reads.
struct DeviceFacts
{
    int ownAddress = 0;    // B
    int targetAddress = 0; // C
    int receiveFrom = 0;   // A
    bool sends = false;    // "selbst senden"
    bool ackRequired = false;
    bool cyclicRequired = false;
    int reportInterval = 0; // s
    int timeoutFromA = 0;   // s, error state without a message from A
    int repetitions = 0;    // cell 92: 0 normal mode, else broadcast
    bool broadcast() const { return repetitions != 0; }
};
DeviceFacts deviceFacts(const CellImage &cells);

// An arrow between two devices.
enum class LinkKind {
    SendsTo,    // the sender sends on its own and its C is the receiver's B
    Supervises, // the receiver requires cyclic messages from its A, which is the sender's B
};

struct SiteLink
{
    int from = 0;
    int to = 0;
    LinkKind kind = LinkKind::SendsTo;
    bool operator==(const SiteLink &) const = default;
};

// Every "sends to" and every supervision, sends first, each in device order.
QList<SiteLink> siteLinks(const QList<SiteDevice> &devices);
// A "sends to" whose sender requires a Rückmeldung in normal mode.
bool linkWithAck(const QList<SiteDevice> &devices, const SiteLink &link);
// The arrow in words: "a.rt1 sendet an b.rt1 (Adresse 3), mit Rückmeldung".
QString linkSentence(const QList<SiteDevice> &devices, const SiteLink &link);

enum class Level { Error, Warning, Note };
// "Fehler", "Warnung", "Hinweis".
QString levelText(Level level);

struct SiteFinding
{
    int rule = 0; // the row of siteRules()
    Level level = Level::Note;
    QString text;       // names the devices and the values involved
    QList<int> devices; // indices into the checked list
    QList<SiteLink> links;
    // "Fehler: " and the text.
    QString line() const { return levelText(level) + QStringLiteral(": ") + text; }
};

// One rule: its level, the lines of the help text it rests on, and its check, which appends
// a finding for every place where it applies.
struct SiteRule
{
    int number;
    Level level;
    const char *helpLines; // empty where the help text says nothing
    void (*apply)(const QList<SiteDevice> &devices, QList<SiteFinding> &findings);
};
const std::array<SiteRule, 6> &siteRules();

// All findings: Fehler first, then Warnung, then Hinweis; within a level by rule, then in
// device order.
QList<SiteFinding> checkSite(const QList<SiteDevice> &devices);
// A Fehler or a Warnung among them.
bool hasProblems(const QList<SiteFinding> &findings);
// "3 Geräte geprüft: 1 Fehler, 2 Warnungen, 1 Hinweis."
QString siteSummary(int deviceCount, const QList<SiteFinding> &findings);

// Names for the devices of files: the file names; where several files share a name, their
// paths as given; a path given more than once gets " (2)", " (3)", ... Control characters
// are shown as "\xHH" (visibleText).
QStringList siteDeviceNames(const QStringList &paths);

} // namespace zarvik
