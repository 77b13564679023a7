#include "SiteCheck.h"

#include "VisibleText.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace zarvik {

namespace {

QString causeKey(const RuleFinding &finding)
{
    return QLatin1String(siteRules().at(std::size_t(finding.rule)).number) + QLatin1Char(':') +
           finding.cause;
}

Level levelOf(const RuleFinding &finding)
{
    return siteRules().at(std::size_t(finding.rule)).level;
}

// The Fehler and Warnungen, each as often as the devices it names: one cause is one finding
// with all the devices it touches, and mending one of them is progress too.
int problemsIn(const QList<RuleFinding> &findings)
{
    int weight = 0;
    for (const RuleFinding &f : findings) {
        if (levelOf(f) != Level::Note)
            weight += std::max(1, int(f.devices.size()));
    }
    return weight;
}

// A finding's marks: its cause with each device it names. A change must not add one.
QStringList marksOf(const RuleFinding &finding)
{
    const QString key = causeKey(finding);
    if (finding.devices.isEmpty())
        return {key};
    QStringList marks;
    for (int d : finding.devices)
        marks << key + QLatin1Char('@') + QString::number(d);
    return marks;
}

// What the check knows of the system as it is, to judge a change by.
struct Before
{
    const QList<SiteDevice> &devices;
    QSet<QString> marks;
    int problems = 0;
};

// The marks a change leaves, or nothing where it does not mend: the system with it must have
// fewer Fehler and Warnungen (problemsIn) and no finding, nor a device in one, that the system
// did not have.
std::optional<QSet<QString>> marksAfter(const Before &before, const SiteFix &fix)
{
    QList<SiteDevice> changed = before.devices;
    CellImage &cells = changed[fix.device].cells;
    const CellImage old = cells;
    applySiteFix(cells, fix);
    if (cells == old)
        return std::nullopt;
    const QList<RuleFinding> after = ruleFindings(SiteModel(changed));
    if (problemsIn(after) >= before.problems)
        return std::nullopt;
    QSet<QString> marks;
    for (const RuleFinding &f : after) {
        for (const QString &mark : marksOf(f)) {
            if (!before.marks.contains(mark))
                return std::nullopt;
            marks << mark;
        }
    }
    return marks;
}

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
    if (*rule.helpLines)
        text += QStringLiteral(", nach der Hilfe Zeile ") + QLatin1String(rule.helpLines);
    return text;
}

QList<SiteFinding> checkSite(const QList<SiteDevice> &devices, const QList<SiteFinding> &inputNotes)
{
    const QList<RuleFinding> raw = ruleFindings(SiteModel(devices));
    Before before{devices, {}, problemsIn(raw)};
    for (const RuleFinding &f : raw) {
        for (const QString &mark : marksOf(f))
            before.marks << mark;
    }
    // Every change a rule thinks of, proven once: what one finding proposes may mend another
    // of the same cause.
    QList<SiteFix> pool;
    QList<std::optional<QSet<QString>>> proofs;
    for (const RuleFinding &r : raw) {
        if (levelOf(r) == Level::Note)
            continue;
        for (const SiteFix &fix : r.candidates) {
            if (!pool.contains(fix)) {
                pool << fix;
                proofs << marksAfter(before, fix);
            }
        }
    }

    QList<SiteFinding> findings;
    for (const RuleFinding &r : raw) {
        SiteFinding finding;
        finding.rule = r.rule;
        finding.level = levelOf(r);
        finding.devices = r.devices;
        finding.links = r.links;
        finding.linkLabel = r.linkLabel;
        finding.cause = causeKey(r);
        if (finding.level != Level::Note) {
            // Its own proposals first, then those of other findings that mend it too.
            QList<SiteFix> offered = r.candidates;
            for (const SiteFix &fix : pool) {
                if (!offered.contains(fix) && r.devices.contains(fix.device))
                    offered << fix;
            }
            // A change mends the finding where it takes away one of its marks: the whole
            // cause, or one device of it.
            const QStringList marks = marksOf(r);
            for (const SiteFix &fix : offered) {
                const auto &proof = proofs.at(pool.indexOf(fix));
                if (proof && !finding.fixes.contains(fix) &&
                    std::any_of(marks.begin(), marks.end(),
                                [&](const QString &m) { return !proof->contains(m); }))
                    finding.fixes << fix;
            }
        }
        if (!finding.fixes.isEmpty())
            finding.fix = finding.fixes.first();
        finding.text = textWithFixes(devices, r, finding.fixes, finding.level);
        findings << finding;
    }
    for (SiteFinding note : inputNotes) {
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
