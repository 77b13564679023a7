#pragma once

#include "SiteModel.h"
#include "SiteRules.h"
#include "SiteSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The site check: the devices of one radio system ("Anlage") against each other, by the
// model of what each transmits, accepts, expects and answers (SiteModel) and the relations
// of the help text (SiteRules). Every change it offers is proven by the same model. Shared
// by zarvikctl and the window.
namespace zarvik {

struct SiteFinding
{
    int rule = -1; // index into siteRules(); -1 for a note on the input
    Level level = Level::Note;
    QString text;       // names the devices, the values and the changes that mend it
    QList<int> devices; // indices into the checked list
    QList<SiteLink> links;
    QString linkLabel;          // why its links fail, in a few words for the picture
    std::optional<SiteFix> fix; // the first of `fixes`: the one "Vorschlag übernehmen" takes
    // Every single change that the model proves to mend it without a finding the system did
    // not have, in the order the text offers them.
    QList<SiteFix> fixes;
    // The cause, the same before and after a change that leaves it: "7:many:3".
    QString cause;
    // "Fehler: " and the text.
    QString line() const { return levelText(level) + QStringLiteral(": ") + text; }
};

// "Regel 7, nach der Hilfe Zeile 57-58"; empty for a note on the input.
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
