// What Windows tells about a port before a byte is sent: whether it knows the port, under
// which name its device manager shows it, and an FTDI adapter's latency timer. Whether the
// port opens, and why not, the device's answer says (the open error).
#include "ConnectionCheck.h"
#include "PortList.h"
#include "SerialPort.h"

namespace zarvik {

QList<Finding> checkSystem(const QString &portName, const QString &root)
{
    Q_UNUSED(root)
    const QString wanted = portIdentity(portName);
    for (const PortInfo &port : availablePorts()) {
        if (portIdentity(port.portName) != wanted)
            continue;
        const QString shown = port.description.isEmpty() ? port.portName : port.description;
        QList<Finding> findings{
            Finding::ok(QStringLiteral("Windows kennt die Schnittstelle: %1").arg(shown))};
        if (port.latencyMs)
            findings << windowsLatencyFinding(*port.latencyMs, shown);
        return findings;
    }
    return {Finding::info(
        QStringLiteral("Windows führt %1 nicht unter den seriellen Schnittstellen").arg(portName),
        QStringLiteral("Ein USB-Adapter erscheint im Geräte-Manager unter „Anschlüsse (COM & LPT)“ "
                       "mit seiner COM-Nummer, sobald er angeschlossen und sein Treiber "
                       "installiert ist."))};
}

QList<Finding> checkMachine(const QString &root)
{
    Q_UNUSED(root)
    return {Finding::info(
        QStringLiteral("Ein USB-Adapter erscheint im Geräte-Manager unter „Anschlüsse (COM & LPT)“ "
                       "mit seiner COM-Nummer, sobald er angeschlossen und sein Treiber "
                       "installiert ist."))};
}

QString systemChecksHelp()
{
    return QStringLiteral(
        "ob Windows die Schnittstelle kennt (mit ihrem Namen im Geräte-Manager und dem "
        "Latenz-Timer eines FTDI-Adapters), ob sie sich "
        "öffnen lässt (eine Schnittstelle, die ein anderes Programm geöffnet hat, lässt Windows "
        "nicht öffnen), und zuletzt, ob das Gerät auf die Leseanfrage für Zelle 0 antwortet. "
        "Ohne --port jede Schnittstelle von „zarvikctl ports“.");
}

} // namespace zarvik
