#include "SiteCheck.h"

#include "VisibleText.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace zarvik {

namespace {

DeviceFacts factsOf(const QList<SiteDevice> &devices, int index)
{
    return deviceFacts(devices.at(index).cells);
}

// The other devices whose own address B is `address`.
QList<int> devicesWithOwnAddress(const QList<SiteDevice> &devices, int address, int except)
{
    QList<int> found;
    for (int i = 0; i < devices.size(); ++i) {
        if (i != except && factsOf(devices, i).ownAddress == address)
            found << i;
    }
    return found;
}

// Calls check(d, e) for every device e that requires cyclic messages and every other device
// d whose own address is e's A.
template <typename Check> void forEachSupervision(const QList<SiteDevice> &devices, Check check)
{
    for (int e = 0; e < devices.size(); ++e) {
        const DeviceFacts fe = factsOf(devices, e);
        if (!fe.cyclicRequired)
            continue;
        for (int d : devicesWithOwnAddress(devices, fe.receiveFrom, e))
            check(d, e, factsOf(devices, d), fe);
    }
}

SiteFinding supervisionFinding(int rule, Level level, int d, int e, const QString &text)
{
    return {rule, level, text, {e, d}, {{d, e, LinkKind::Supervises}}};
}

// e waits for cyclic messages from d, which never sends on its own.
void silentSource(const QList<SiteDevice> &devices, QList<SiteFinding> &findings)
{
    forEachSupervision(devices, [&](int d, int e, const DeviceFacts &fd, const DeviceFacts &fe) {
        if (fd.sends)
            return;
        findings << supervisionFinding(
            1, Level::Error, d, e,
            QStringLiteral("%1 erwartet zyklische Meldungen von %2 (Adresse %3), aber %2 sendet "
                           "nicht selbst: %1 geht nach %4 s in den Fehlerzustand.")
                .arg(devices.at(e).name, devices.at(d).name)
                .arg(fe.receiveFrom)
                .arg(fe.timeoutFromA));
    });
}

// The time without a message from A must be longer than A's report interval.
void timeoutNotAboveInterval(const QList<SiteDevice> &devices, QList<SiteFinding> &findings)
{
    forEachSupervision(devices, [&](int d, int e, const DeviceFacts &fd, const DeviceFacts &fe) {
        if (!fd.sends)
            return;
        const QString &ne = devices.at(e).name;
        const QString &nd = devices.at(d).name;
        if (fd.reportInterval == 0) {
            findings << supervisionFinding(
                2, Level::Error, d, e,
                QStringLiteral("%1 erwartet zyklische Meldungen von %2 (Adresse %3), aber %2 hat "
                               "kein automatisches Meldeintervall (0 s) und sendet nur bei einer "
                               "Zustandsänderung: %1 geht nach %4 s in den Fehlerzustand.")
                    .arg(ne, nd)
                    .arg(fe.receiveFrom)
                    .arg(fe.timeoutFromA));
        } else if (fe.timeoutFromA <= fd.reportInterval) {
            findings << supervisionFinding(
                2, Level::Error, d, e,
                QStringLiteral("%1 geht nach %2 s ohne Nachricht von %3 in den Fehlerzustand, %3 "
                               "meldet sich aber nur alle %4 s: die Zeit muss größer sein als "
                               "das Meldeintervall, empfohlen mindestens %5 s.")
                    .arg(ne)
                    .arg(fe.timeoutFromA)
                    .arg(nd)
                    .arg(fd.reportInterval)
                    .arg(3 * fd.reportInterval));
        }
    });
}

// Recommended: at least three times A's report interval.
void timeoutBelowThreeIntervals(const QList<SiteDevice> &devices, QList<SiteFinding> &findings)
{
    forEachSupervision(devices, [&](int d, int e, const DeviceFacts &fd, const DeviceFacts &fe) {
        if (!fd.sends || fd.reportInterval == 0 || fe.timeoutFromA <= fd.reportInterval ||
            fe.timeoutFromA >= 3 * fd.reportInterval)
            return;
        findings << supervisionFinding(
            3, Level::Warning, d, e,
            QStringLiteral("%1 geht nach %2 s ohne Nachricht von %3 in den Fehlerzustand, %3 "
                           "meldet sich alle %4 s: empfohlen ist mindestens der 3-fache Wert, "
                           "%5 s.")
                .arg(devices.at(e).name)
                .arg(fe.timeoutFromA)
                .arg(devices.at(d).name)
                .arg(fd.reportInterval)
                .arg(3 * fd.reportInterval));
    });
}

// In normal mode every receiver answers: two or more answers at once collide.
void severalAnswering(const QList<SiteDevice> &devices, QList<SiteFinding> &findings)
{
    for (int d = 0; d < devices.size(); ++d) {
        const DeviceFacts fd = factsOf(devices, d);
        if (!fd.sends || fd.broadcast())
            continue;
        const QList<int> receivers = devicesWithOwnAddress(devices, fd.targetAddress, d);
        if (receivers.size() < 2)
            continue;
        SiteFinding finding{4, Level::Warning, {}, {d}, {}};
        QStringList names;
        for (int e : receivers) {
            names << devices.at(e).name;
            finding.devices << e;
            finding.links << SiteLink{d, e, LinkKind::SendsTo};
        }
        finding.text = QStringLiteral("%1 sendet im Normalbetrieb an Adresse %2, die %3 Geräte "
                                      "haben (%4): ihre Antworten überlagern sich; für einen "
                                      "Sender mit mehreren Empfängern \"Broadcastbetrieb\" "
                                      "wählen.")
                           .arg(devices.at(d).name)
                           .arg(fd.targetAddress)
                           .arg(receivers.size())
                           .arg(names.join(QStringLiteral(", ")));
        findings << finding;
    }
}

void receiverOutside(const QList<SiteDevice> &devices, QList<SiteFinding> &findings)
{
    for (int d = 0; d < devices.size(); ++d) {
        const DeviceFacts fd = factsOf(devices, d);
        if (!fd.sends || !devicesWithOwnAddress(devices, fd.targetAddress, d).isEmpty())
            continue;
        findings << SiteFinding{
            5,
            Level::Note,
            QStringLiteral("%1 sendet an Adresse %2, die kein anderes Gerät der Auswahl hat; der "
                           "Empfänger ist vielleicht nicht dabei.")
                .arg(devices.at(d).name)
                .arg(fd.targetAddress),
            {d},
            {}};
    }
}

void senderOutside(const QList<SiteDevice> &devices, QList<SiteFinding> &findings)
{
    for (int e = 0; e < devices.size(); ++e) {
        const DeviceFacts fe = factsOf(devices, e);
        if (!devicesWithOwnAddress(devices, fe.receiveFrom, e).isEmpty())
            continue;
        findings << SiteFinding{
            6,
            Level::Note,
            QStringLiteral("%1 empfängt von Adresse %2, die kein anderes Gerät der Auswahl hat; "
                           "der Sender ist vielleicht nicht dabei.")
                .arg(devices.at(e).name)
                .arg(fe.receiveFrom),
            {e},
            {}};
    }
}

const std::array<SiteRule, 6> kRules{{
    {1, Level::Error, "34, 44-47", silentSource},
    {2, Level::Error, "48", timeoutNotAboveInterval},
    {3, Level::Warning, "48", timeoutBelowThreeIntervals},
    {4, Level::Warning, "55-61", severalAnswering},
    {5, Level::Note, "", receiverOutside},
    {6, Level::Note, "", senderOutside},
}};

} // namespace

DeviceFacts deviceFacts(const CellImage &cells)
{
    DeviceFacts facts;
    facts.ownAddress = cells[cell::kOwnAddress];
    facts.targetAddress = cells[cell::kTargetAddress];
    facts.receiveFrom = cells[cell::kReceiveFrom];
    facts.sends = hasBit(cells, cell::kFlags, flag::kTransmitSelf);
    facts.ackRequired = hasBit(cells, cell::kFlags, flag::kAckRequired);
    facts.cyclicRequired = hasBit(cells, cell::kFlags, flag::kCyclicRequired);
    facts.reportInterval = pairValue(cells, cell::kReportInterval);
    facts.timeoutFromA = pairValue(cells, cell::kErrorAfterNoMsgA);
    facts.repetitions = cells[cell::kMode];
    return facts;
}

QList<SiteLink> siteLinks(const QList<SiteDevice> &devices)
{
    QList<SiteLink> links;
    for (int d = 0; d < devices.size(); ++d) {
        const DeviceFacts fd = factsOf(devices, d);
        if (!fd.sends)
            continue;
        for (int e : devicesWithOwnAddress(devices, fd.targetAddress, d))
            links << SiteLink{d, e, LinkKind::SendsTo};
    }
    forEachSupervision(devices, [&](int d, int e, const DeviceFacts &, const DeviceFacts &) {
        links << SiteLink{d, e, LinkKind::Supervises};
    });
    return links;
}

bool linkWithAck(const QList<SiteDevice> &devices, const SiteLink &link)
{
    const DeviceFacts f = factsOf(devices, link.from);
    return link.kind == LinkKind::SendsTo && f.ackRequired && !f.broadcast();
}

QString linkSentence(const QList<SiteDevice> &devices, const SiteLink &link)
{
    const QString &from = devices.at(link.from).name;
    const QString &to = devices.at(link.to).name;
    const int address = factsOf(devices, link.from).ownAddress;
    if (link.kind == LinkKind::Supervises)
        return QStringLiteral("%1 überwacht die zyklischen Meldungen von %2 (Adresse %3)")
            .arg(to, from)
            .arg(address);
    QString sentence = QStringLiteral("%1 sendet an %2 (Adresse %3)")
                           .arg(from, to)
                           .arg(factsOf(devices, link.to).ownAddress);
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

const std::array<SiteRule, 6> &siteRules()
{
    return kRules;
}

QList<SiteFinding> checkSite(const QList<SiteDevice> &devices)
{
    QList<SiteFinding> findings;
    for (const SiteRule &rule : kRules)
        rule.apply(devices, findings);
    std::stable_sort(findings.begin(), findings.end(),
                     [](const SiteFinding &a, const SiteFinding &b) { return a.level < b.level; });
    return findings;
}

bool hasProblems(const QList<SiteFinding> &findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const SiteFinding &f) { return f.level != Level::Note; });
}

QString siteSummary(int deviceCount, const QList<SiteFinding> &findings)
{
    int counts[3] = {0, 0, 0};
    for (const SiteFinding &f : findings)
        ++counts[static_cast<int>(f.level)];
    const auto counted = [](int n, const char *one, const char *many) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    return QStringLiteral("%1 geprüft: %2, %3, %4.")
        .arg(counted(deviceCount, "Gerät", "Geräte"),
             counted(counts[int(Level::Error)], "Fehler", "Fehler"),
             counted(counts[int(Level::Warning)], "Warnung", "Warnungen"),
             counted(counts[int(Level::Note)], "Hinweis", "Hinweise"));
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
