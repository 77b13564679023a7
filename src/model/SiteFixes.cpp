#include "SiteFixes.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace zarvik {

namespace {

QString causeKeyOf(const RuleFinding &finding)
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
    const QString key = causeKeyOf(finding);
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

} // namespace

QString causeKey(const RuleFinding &finding)
{
    return causeKeyOf(finding);
}

QList<QList<SiteFix>> provenFixes(const QList<SiteDevice> &devices,
                                  const QList<RuleFinding> &findings)
{
    Before before{devices, {}, problemsIn(findings)};
    for (const RuleFinding &f : findings) {
        for (const QString &mark : marksOf(f))
            before.marks << mark;
    }
    // Every change a rule thinks of, proven once: what one finding proposes may mend another
    // of the same cause.
    QList<SiteFix> pool;
    QList<std::optional<QSet<QString>>> proofs;
    for (const RuleFinding &r : findings) {
        if (levelOf(r) == Level::Note)
            continue;
        for (const SiteFix &fix : r.candidates) {
            if (!pool.contains(fix)) {
                pool << fix;
                proofs << marksAfter(before, fix);
            }
        }
    }
    QList<QList<SiteFix>> proven;
    for (const RuleFinding &r : findings) {
        QList<SiteFix> fixes;
        if (levelOf(r) != Level::Note) {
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
                if (proof && !fixes.contains(fix) &&
                    std::any_of(marks.begin(), marks.end(),
                                [&](const QString &m) { return !proof->contains(m); }))
                    fixes << fix;
            }
        }
        proven << fixes;
    }
    return proven;
}

} // namespace zarvik
