/*
 * Lists the machine's serial ports and, on systems that have them, the stable names of the
 * adapters with their targets. hasStableNames() is asked once, and its result shapes the usage
 * text, the options and the output. JSON returns early with both lists and the strings as they
 * were read; the text output passes them through visibleText() before they reach the terminal.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "PortList.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zarvik::ctl {

int cmdPorts(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    // Stable names, where the system gives adapters such names.
    const bool stable = hasStableNames();
    CommandLine cl(console, QStringLiteral("ports"),
                   stable ? QStringLiteral("[--by-id ORDNER] [--json]")
                          : QStringLiteral("[--json]"),
                   QStringLiteral("Zeigt die seriellen Schnittstellen dieses Rechners mit "
                                  "Beschreibung, Hersteller und Seriennummer, soweit bekannt") +
                       (stable ? QStringLiteral(", und die stabilen Namen der Adapter mit "
                                                "ihrem Ziel.")
                               : QStringLiteral(".")) +
                       QStringLiteral("\nExit-Status: 0 gezeigt, 2 falsche Angaben."));
    // Defined only where stable names exist, so elsewhere --by-id is an unknown option. Its value
    // may therefore be read only when stable is true, as both places below take care to do.
    if (stable)
        cl.parser.addOption(
            {"by-id", "Ordner der stabilen Namen.", "ORDNER", QString::fromLatin1(kByIdFolder)});
    cl.addJsonOption();
    if (const auto exit = cl.parse(arguments))
        return *exit;
    if (!cl.parser.positionalArguments().isEmpty())
        return cl.usageError(
            QStringLiteral("unerwartete Angabe: %1").arg(cl.parser.positionalArguments().first()));

    const QList<PortInfo> ports = availablePorts();
    if (cl.json()) {
        QJsonArray found;
        for (const PortInfo &port : ports)
            found.append(QJsonObject{{"name", port.location},
                                     {"description", port.description},
                                     {"manufacturer", port.manufacturer},
                                     {"serialNumber", port.serialNumber}});
        // No system without stable names has them: an empty list there.
        QJsonArray named;
        // The condition also keeps value() from being asked for an option that was not defined.
        for (const StableName &name :
             stable ? stableNames(cl.parser.value(QStringLiteral("by-id"))) : QList<StableName>())
            named.append(QJsonObject{{"path", name.path}, {"target", name.target}});
        console.json({{"ports", found}, {"stableNames", named}});
        return kExitOk;
    }
    // No return here: the stable names are still listed below, since one may remain whose device
    // is gone.
    if (ports.isEmpty())
        console.out(QStringLiteral("Keine seriellen Schnittstellen gefunden."));
    // Every name here comes from the devices and the file system.
    for (const PortInfo &port : ports) {
        // Only known details are collected, so join() leaves no stray commas: a port with just a
        // serial number gives its name, two spaces and "Seriennummer: ...".
        QStringList details;
        if (!port.description.isEmpty())
            details << visibleText(port.description);
        if (!port.manufacturer.isEmpty())
            details << QStringLiteral("Hersteller: ") + visibleText(port.manufacturer);
        if (!port.serialNumber.isEmpty())
            details << QStringLiteral("Seriennummer: ") + visibleText(port.serialNumber);
        console.out(visibleText(port.location) +
                    (details.isEmpty()
                         ? QString()
                         : QStringLiteral("  ") + details.join(QStringLiteral(", "))));
    }
    if (!stable)
        return kExitOk;
    const QString folder = cl.parser.value(QStringLiteral("by-id"));
    const QList<StableName> names = stableNames(folder);
    if (names.isEmpty())
        return kExitOk;
    console.out(QStringLiteral("Stabile Namen (%1):").arg(visibleText(folder)));
    // An empty target is spelled out, or the arrow would point at nothing.
    for (const StableName &name : names)
        console.out(
            visibleText(name.path) + QStringLiteral(" -> ") +
            (name.target.isEmpty() ? QStringLiteral("(kein Gerät)") : visibleText(name.target)));
    return kExitOk;
}

} // namespace zarvik::ctl
