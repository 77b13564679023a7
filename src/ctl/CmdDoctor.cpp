#include "CommandLine.h"
#include "Commands.h"
#include "ConnectionCheck.h"
#include "Console.h"
#include "PortList.h"
#include "SerialPort.h"
#include "StopSignals.h"
#include "Terminal.h"

#include <QEventLoop>

#include <cstdio>
#include <memory>
#include <vector>

namespace zarvik::ctl {

namespace {
// One port under check, with a serial port of its own so that all ports are asked at once.
struct PortCheck
{
    explicit PortCheck(const QString &name) { port->setPort(name); }
    std::unique_ptr<BytePort> port = makeSerialPort();
    ConnectionCheck check{*port};
};
} // namespace

int cmdDoctor(const QStringList &arguments)
{
    CommandLine cl(QStringLiteral("doctor"), QStringLiteral("[--port P]..."),
                   QStringLiteral("Prüft die Verbindung zum Gerät und sagt, was im Weg ist: ob es "
                                  "die Schnittstelle gibt und sie eine serielle ist (bei einem "
                                  "USB-Adapter Treiber, Hersteller, stabiler Name, bei FTDI der "
                                  "Latenz-Timer), ob dieser Benutzer sie öffnen darf, welches "
                                  "andere Programm sie offen hält oder gesperrt hat, ob brltty "
                                  "oder ModemManager Adapter übernehmen, und zuletzt, ob das Gerät "
                                  "auf die Leseanfrage für Zelle 0 antwortet. Ohne --port jede "
                                  "Schnittstelle von „zarvikctl ports“.\n"
                                  "Exit-Status: 0 ein Gerät hat geantwortet, 1 keines, "
                                  "2 falsche Angaben."));
    cl.parser.addOption({{"p", "port"},
                         "Serielle Schnittstelle, z. B. /dev/ttyUSB0 oder COM1; mehrfach möglich.",
                         "P"});
    if (const auto exit = cl.parse(arguments))
        return *exit;
    if (!cl.parser.positionalArguments().isEmpty())
        return cl.usageError(
            QStringLiteral("unerwartete Angabe: %1").arg(cl.parser.positionalArguments().first()));
    QStringList names = cl.parser.values(QStringLiteral("port"));
    if (names.contains(QString()))
        return cl.usageError(QStringLiteral("leerer Name bei --port"));
    if (!cl.parser.isSet(QStringLiteral("port"))) {
        for (const PortInfo &info : availablePorts())
            names << info.location;
    }
    names.removeDuplicates();
    if (names.isEmpty()) {
        printOut(QStringLiteral("Keine seriellen Schnittstellen gefunden."));
        return kExitFailed;
    }

    std::vector<std::unique_ptr<PortCheck>> checks;
    for (const QString &name : names)
        checks.push_back(std::make_unique<PortCheck>(name));
    QEventLoop loop;
    StopSignals stop;
    QObject::connect(&stop, &StopSignals::stopRequested, &loop, [&checks] {
        for (const auto &check : checks)
            check->check.cancel();
    });
    std::size_t remaining = checks.size();
    for (const auto &check : checks) {
        QObject::connect(&check->check, &ConnectionCheck::finished, &loop, [&] {
            if (--remaining == 0)
                loop.quit();
        });
    }
    // A port that cannot be opened ends its check right inside start().
    for (const auto &check : checks)
        check->check.start();
    if (remaining > 0)
        loop.exec();

    bool answered = false;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (i > 0)
            printOut(QString());
        const ConnectionCheck &check = checks[i]->check;
        writeText(stdout, check.reportText());
        answered = answered || check.answered();
    }
    std::fflush(stdout);
    if (stop.received() != 0)
        return stop.exitStatus();
    return answered ? kExitOk : kExitFailed;
}

} // namespace zarvik::ctl
