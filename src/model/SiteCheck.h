#pragma once

#include "ConfigImage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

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

// The cells the check reads, and what they mean together.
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

    bool broadcast() const { return repetitions != 0; }
    // Broadcast mode sends whatever bit 0 says; normal mode only with bit 0.
    bool sends() const { return broadcast() || transmitSelf; }
    // Only a device that sends itself in normal mode answers; otherwise it only listens.
    bool canAcknowledge() const { return !broadcast() && transmitSelf; }
    // A link error reaches this device's relays only through a supervision it runs.
    bool supervises() const
    {
        return !broadcast() && ((transmitSelf && ackRequired) || cyclicRequired);
    }
};
DeviceFacts deviceFacts(const CellImage &cells);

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

enum class Level { Error, Warning, Note };
// "Fehler", "Warnung", "Hinweis".
QString levelText(Level level);

// One change to one device's settings, as the window offers it.
enum class SettingKind {
    ReceiveFrom,    // "Empfang von Adresse" (A)
    TargetAddress,  // "Ziel-Adresse" (C)
    TransmitSelf,   // "selbst senden", 0 or 1
    AckRequired,    // "Rückmeldung erforderlich", 0 or 1
    ReportInterval, // "autom. Meldeintervall B", s
    TimeoutFromA,   // "Fehlerzustand nach … ohne Nachricht von A", s
    Broadcast,      // "Broadcastbetrieb", 1 (the default repetitions)
};
struct SiteFix
{
    int device = 0;
    SettingKind setting = SettingKind::ReceiveFrom;
    int value = 0;
    bool operator==(const SiteFix &) const = default;
};
// The window's label of a setting: "Empfang von Adresse".
QString settingLabel(SettingKind setting);
// The setting's value in the window's words: "7", "aus", "12 s", "Broadcastbetrieb".
QString settingValueText(SettingKind setting, int value);
int settingValue(const CellImage &cells, SettingKind setting);
// Writes the change by the window's rules (broadcast mode clears the relay functions).
void applySiteFix(CellImage &cells, const SiteFix &fix);
// "pumpe.rt1: Empfang von Adresse 7 → 1".
QString siteFixText(const QList<SiteDevice> &devices, const SiteFix &fix);

struct SiteFinding
{
    int rule = -1; // index into siteRules(); -1 for a note on the input
    Level level = Level::Note;
    QString text;       // names the devices, the values and the fix
    QList<int> devices; // indices into the checked list
    QList<SiteLink> links;
    QString linkLabel;          // why its links fail, in a few words for the picture
    std::optional<SiteFix> fix; // the one change that mends it, where there is one
    // "Fehler: " and the text.
    QString line() const { return levelText(level) + QStringLiteral(": ") + text; }
};

// The facts of every device and who has which own address, worked out once for all rules.
struct SiteFacts;
using FindingList = QList<SiteFinding>;

// One rule: its name, level, the lines of the help text it rests on, and its check, which
// appends a finding for every place where it applies. The table sets rule and level.
struct SiteRule
{
    const char *number; // "1", "4a", ...
    Level level;
    const char *helpLines; // empty where the help text says nothing
    void (*apply)(const SiteFacts &site, FindingList &findings);
};
const std::array<SiteRule, 12> &siteRules();
// "Regel 4b, nach der Hilfe Zeile 25, 55-61"; empty for a note on the input.
QString ruleReference(const SiteFinding &finding);

// All findings, with `inputNotes` (see repeatedFileNote): Fehler first, then Warnung, then
// Hinweis; within a level by rule, then in device order.
QList<SiteFinding> checkSite(const QList<SiteDevice> &devices,
                             const QList<SiteFinding> &inputNotes = {});
// A Fehler or a Warnung among them.
bool hasProblems(const QList<SiteFinding> &findings);
// "3 Geräte geprüft: 1 Fehler, 2 Warnungen, 1 Hinweis."; with files that could not be
// checked "3 Geräte geprüft, 1 Datei nicht geprüft: …".
QString siteSummary(int deviceCount, const QList<SiteFinding> &findings, int uncheckedFiles = 0);

// One file named more than once counts as one device; the note says so.
SiteFinding repeatedFileNote(int device, const QString &name, const QStringList &otherSpellings);

// Names for the devices of files: the file names; where several files share a name, their
// paths as given; a path given more than once gets " (2)", " (3)", ... Control characters
// are shown as "\xHH" (visibleText).
QStringList siteDeviceNames(const QStringList &paths);

} // namespace zarvik
