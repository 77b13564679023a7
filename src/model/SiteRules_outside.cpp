// The notes on what lies outside the selection: an address that a device sends to, or listens
// to, and no device of the selection has. One note for all devices of one address.
#include "SiteRuleTools.h"

#include <QMap>

namespace zarvik::siterules {

// Collects the sending devices whose target address reaches nobody, grouped by that address, then
// writes one finding per group. Devices 0 and 3 both sending to 7 give a single finding with the
// cause "no receiver:7" and the devices 0 and 3.
void receiverOutside(const SiteModel &site, QList<RuleFinding> &findings)
{
    // QMap walks its keys in ascending order, so the findings come out sorted by address, and each
    // index list keeps the order of the site.
    QMap<int, QList<int>> byAddress;
    for (int x = 0; x < site.size(); ++x) {
        if (site.at(x).sends() && site.reachedBy(x).isEmpty())
            byAddress[site.at(x).targetAddress] << x;
    }
    for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it) {
        RuleFinding finding;
        finding.cause = QStringLiteral("no receiver:%1").arg(it.key());
        // The verb follows the number of devices and is joined to their names first, so that both
        // fill %1 together.
        finding.problem = QStringLiteral("%1 an Adresse %2, die kein anderes Gerät der Auswahl "
                                         "hat; der Empfänger ist vielleicht nicht dabei.")
                              .arg(namesOf(site, it.value()) + (it.value().size() == 1
                                                                    ? QStringLiteral(" sendet")
                                                                    : QStringLiteral(" senden")))
                              .arg(it.key());
        finding.devices = it.value();
        findings << finding;
    }
}

// Works from the listening side, grouped by the address listened to; broadcast devices are left
// out.
void senderOutside(const SiteModel &site, QList<RuleFinding> &findings)
{
    QMap<int, QList<int>> byAddress;
    for (int y = 0; y < site.size(); ++y) {
        // silentSource passes over a y that hears nobody, so a y noted here is not reported there
        // as well.
        if (!site.at(y).broadcast() && site.heardBy(y).isEmpty())
            byAddress[site.at(y).receiveFrom] << y;
    }
    for (auto it = byAddress.cbegin(); it != byAddress.cend(); ++it) {
        RuleFinding finding;
        finding.cause = QStringLiteral("no sender:%1").arg(it.key());
        finding.problem = QStringLiteral("%1 von Adresse %2, die kein anderes Gerät der Auswahl "
                                         "hat; der Sender ist vielleicht nicht dabei.")
                              .arg(namesOf(site, it.value()) + (it.value().size() == 1
                                                                    ? QStringLiteral(" empfängt")
                                                                    : QStringLiteral(" empfangen")))
                              .arg(it.key());
        finding.devices = it.value();
        findings << finding;
    }
}

} // namespace zarvik::siterules
