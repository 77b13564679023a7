// checkSystem() on Linux: the checks in turn, each told what the ones before it found.
#include "LinuxChecks.h"

#include "PortResult.h"

#include <QRegularExpression>

namespace zarvik {

QList<Finding> checkSystem(const QString &portName, const QString &rootPath)
{
    QList<Finding> findings;
    // A name with a fault ends the run with this one finding, before the system is looked at.
    if (const QString fault = nameFault(portName); !fault.isEmpty()) {
        findings << Finding::problem(fault,
                                     QStringLiteral("Eine Schnittstelle aus „zarvikctl ports“ "
                                                    "wählen."));
        return findings;
    }
    const SystemRoot root(rootPath);
    const PortFacts port = checkPort(root, portName, findings);
    const bool missing = port.resolved.isEmpty();
    // Only a port that exists without being serial stops here; a missing one goes on, as the
    // adapter, brltty and kernel log checks may show why it is absent.
    if (!missing && !port.serial)
        return findings;
    // Read once, so that the holder, brltty and ModemManager checks judge the same set of
    // processes.
    const ProcessTable processes = processTable(root);
    if (!missing) {
        checkAccess(root, port, findings);
        checkHolders(root, port, processes, findings);
    }
    if (missing)
        checkUsbAdapters(root, findings);
    // A vanished port may be an adapter that brltty took.
    if (missing || port.usb)
        checkBrltty(root, port, processes, findings);
    if (port.usb)
        checkModemManager(root, port, processes, findings);
    if (missing)
        checkKernelLog(root, findings);
    return findings;
}

QString systemChecksHelp()
{
    // The read request for cell 0 named here is not a step of checkSystem().
    return QStringLiteral(
        "ob es die Schnittstelle gibt und sie eine serielle ist (bei einem USB-Adapter Treiber, "
        "Hersteller, stabiler Name, bei FTDI der Latenz-Timer), ob dieser Benutzer sie öffnen "
        "darf, welches andere Programm sie offen hält oder mit einer Sperrdatei belegt (eine "
        "verwaiste Sperrdatei wird entfernt), ob brltty oder ModemManager Adapter übernehmen, "
        "und zuletzt, ob das Gerät auf die Leseanfrage für Zelle 0 antwortet. Eine "
        "Schnittstelle, die ein anderes Programm belegt, wird nicht abgefragt. Ohne --port "
        "jede Schnittstelle von „zarvikctl ports“ und dazu die USB-Seriell-Adapter des "
        "Rechners, brltty, ModemManager und das Kernelprotokoll.");
}

QString shellWord(const QString &word)
{
    // The first character is held to a smaller set, so -rf gets quoted; an empty word fails the
    // pattern too and comes out as ''.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./][A-Za-z0-9_.,:/@%+=-]*$"));
    if (plain.match(word).hasMatch())
        return word;
    // Nothing can be escaped inside single quotes, so each quote in the word closes the string,
    // adds \' and opens it again: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + QString(word).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}

QString processText(const Process &process)
{
    return QStringLiteral("%1 (PID %2)").arg(process.name).arg(process.pid);
}

bool isUsbId(const QString &id)
{
    // Lower case only: 0403 passes, 040A and 0x0403 do not.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{4}$"));
    return hex.match(id).hasMatch();
}

} // namespace zarvik
