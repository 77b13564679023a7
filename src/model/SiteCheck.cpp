/*
 * Runs the site rules over a list of devices and turns the raw findings into sorted, worded ones
 * with the changes proven to mend them. checkSite drives this: the rules run on a SiteModel,
 * provenFixes works out the changes, textWithFixes writes the message and a stable sort sets the
 * order. The other functions word summaries, rule references, input notes and device names around
 * that result. Findings refer to devices by index, so the caller's list must keep its order.
 */
#include "SiteCheck.h"

#include "SiteFixes.h"

#include "VisibleText.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace zarvik {

namespace {

// Several changes are offered as alternatives joined by "oder". With none to offer, the rule's
// `otherwise` text follows instead, but not for a note and not when that text is empty.
QString textWithFixes(const QList<SiteDevice> &devices, const RuleFinding &raw,
                      const QList<SiteFix> &fixes, Level level)
{
    QString text = raw.problem;
    if (!fixes.isEmpty()) {
        QStringList advice;
        for (const SiteFix &fix : fixes)
            advice << fixAdvice(devices, fix);
        text +=
            QStringLiteral(" Abhilfe: ") + advice.join(QStringLiteral(" oder ")) + QLatin1Char('.');
    } else if (level != Level::Note && !raw.otherwise.isEmpty()) {
        text += QStringLiteral(" Keine einzelne Änderung behebt das: ") + raw.otherwise +
                QLatin1Char('.');
    }
    return text;
}

} // namespace

QString ruleReference(const SiteFinding &finding)
{
    if (finding.rule < 0 || finding.rule >= kSiteRuleCount)
        return {};
    const SiteRule &rule = siteRules().at(std::size_t(finding.rule));
    QString text = QStringLiteral("Regel ") + QLatin1String(rule.number);
    // A rule with an empty help reference gives just its number, as in "Regel 7".
    if (*rule.helpSections)
        text += QStringLiteral(", nach der Hilfe ") + QLatin1String(rule.helpSections);
    return text;
}

QList<SiteFinding> checkSite(const QList<SiteDevice> &devices, const QList<SiteFinding> &inputNotes)
{
    const QList<RuleFinding> raw = ruleFindings(SiteModel(devices));
    // proven.at(i) belongs to raw.at(i), so neither list may be filtered or reordered before the
    // loop has joined them.
    const QList<QList<SiteFix>> proven = provenFixes(devices, raw);

    QList<SiteFinding> findings;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const RuleFinding &r = raw.at(i);
        SiteFinding finding;
        finding.rule = r.rule;
        finding.level = siteRules().at(std::size_t(r.rule)).level;
        finding.devices = r.devices;
        finding.links = r.links;
        finding.linkLabel = r.linkLabel;
        finding.cause = causeKey(r);
        finding.fixes = proven.at(i);
        if (!finding.fixes.isEmpty())
            finding.fix = finding.fixes.first();
        finding.text = textWithFixes(devices, r, finding.fixes, finding.level);
        findings << finding;
    }
    for (SiteFinding note : inputNotes) {
        // Forcing the level keeps a note on the input from counting as a problem in hasProblems.
        note.level = Level::Note;
        findings << note;
    }
    // A note on the input after the rules' findings of its level.
    const auto order = [](const SiteFinding &f) {
        return std::tuple(int(f.level), f.rule < 0 ? kSiteRuleCount : f.rule,
                          f.devices.isEmpty() ? 0 : f.devices.first());
    };
    std::stable_sort(
        findings.begin(), findings.end(),
        [&](const SiteFinding &a, const SiteFinding &b) { return order(a) < order(b); });
    return findings;
}

bool hasProblems(const QList<SiteFinding> &findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const SiteFinding &f) { return f.level != Level::Note; });
}

QString siteSummary(int deviceCount, const QList<SiteFinding> &findings, int uncheckedFiles)
{
    // Indexed by the numeric value of Level, so a further level would need a longer array.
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
    SiteFinding note;
    // Both texts go in with one arg() call, so a file name that itself contains "%2" is not filled
    // in again.
    note.text = QStringLiteral("%1 ist mehrfach angegeben (auch als %2) und zählt als ein Gerät.")
                    .arg(name, shown.join(QStringLiteral(", ")));
    note.devices = {device};
    return note;
}

QStringList siteDeviceNames(const QStringList &paths)
{
    QHash<QString, QStringList> pathsByFileName;
    for (const QString &path : paths) {
        QStringList &same = pathsByFileName[QFileInfo(path).fileName()];
        // Distinct paths are collected: "a/x" and "b/x" count as two and appear as full paths,
        // while "a/x" given twice counts once and appears as "x" and "x (2)".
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
