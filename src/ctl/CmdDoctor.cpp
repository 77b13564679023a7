/*
 * Tests the connection to the device on several serial ports at once and reports the steps of
 * each, as text or JSON. The ports come from --port or, without it, from a search of the machine,
 * and are reduced to one name per device. Each gets a PortCheck; all are started together, and an
 * event loop runs until the last has reported finished. The results are then printed in the order
 * of the names, not in the order in which the checks ended.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "ConnectionCheck.h"
#include "Context.h"
#include "PortList.h"
#include "SerialPort.h"
#include "StopSignals.h"
#include "Terminal.h"
#include "Trace.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <memory>
#include <vector>

namespace zarvik::ctl {

namespace {
// One port under check, with a serial port of its own so that all ports are asked at once.
struct PortCheck
{
    PortCheck(const Context &context, const QString &name) : port(context.makePort(name)) {}
    std::unique_ptr<BytePort> port;
    // Must stay below port: members are initialised in order of declaration, and this one
    // dereferences the pointer. Destruction runs the other way, so the check goes before the port
    // it refers to.
    ConnectionCheck check{*port};
};

// The adapters, services and kernel messages of this machine, under a heading of their own.
QString machineText()
{
    QStringList lines{QStringLiteral("Dieser Rechner")};
    for (const Finding &finding : checkMachine())
        lines << findingLines(finding);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString stateName(Finding::Verdict verdict)
{
    // Info leaves the switch by break and shares the return at the end, so that the function
    // returns a value on every path.
    switch (verdict) {
    case Finding::Verdict::Ok:
        return QStringLiteral("ok");
    case Finding::Verdict::Problem:
        return QStringLiteral("problem");
    case Finding::Verdict::Info:
        break;
    }
    return QStringLiteral("info");
}

// The steps of a check for scripts, each with its state and what to do.
QJsonArray stepsJson(const QList<Finding> &findings)
{
    QJsonArray steps;
    for (const Finding &finding : findings)
        steps.append(QJsonObject{{"state", stateName(finding.verdict)},
                                 {"text", finding.text},
                                 {"detail", finding.detail},
                                 {"remedy", finding.remedy},
                                 {"commands", QJsonArray::fromStringList(finding.commands)}});
    return steps;
}
} // namespace

int cmdDoctor(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    const auto started = Trace::Clock::now();
    CommandLine cl(console, QStringLiteral("doctor"), QStringLiteral("[--json] [--port P]..."),
                   QStringLiteral("Prüft die Verbindung zum Gerät und sagt, was im Weg ist: ") +
                       systemChecksHelp() +
                       QStringLiteral("\nExit-Status: 0 ein Gerät hat geantwortet, 1 keines, "
                                      "2 falsche Angaben."));
    cl.parser.addOption({{"p", "port"},
                         "Serielle Schnittstelle, z. B. /dev/ttyUSB0 oder COM1; mehrfach möglich.",
                         "P"});
    cl.addJsonOption();
    if (const auto exit = cl.parse(arguments))
        return *exit;
    if (!cl.parser.positionalArguments().isEmpty())
        return cl.usageError(
            QStringLiteral("unerwartete Angabe: %1").arg(cl.parser.positionalArguments().first()));
    const QStringList given = cl.parser.values(QStringLiteral("port"));
    // An empty name is refused here; it would otherwise go through portIdentity() and be checked
    // like a port.
    if (given.contains(QString()))
        return cl.usageError(QStringLiteral("leerer Name bei --port"));
    const bool searched = !cl.parser.isSet(QStringLiteral("port"));
    QStringList found = given;
    if (searched) {
        for (const PortInfo &info : availablePorts())
            found << info.location;
    }
    // One device under several names (a link and its target, COM1 and /dev/ttyS0) is checked
    // once, under the first: two checks would take each other's port.
    QStringList names;
    // names, devices and otherNames grow together, one entry per device. For a link and its target
    // /dev/ttyUSB0, in that order, names holds the link, devices the shared identity and
    // otherNames a list with /dev/ttyUSB0.
    QStringList devices;
    QList<QStringList> otherNames;
    for (const QString &name : found) {
        const QString device = portIdentity(name);
        if (const qsizetype at = devices.indexOf(device); at >= 0) {
            // The same name given twice is dropped silently; only a different name for the device
            // is worth a line in the report.
            if (name != names.at(at) && !otherNames[at].contains(name))
                otherNames[at] << name;
            continue;
        }
        names << name;
        devices << device;
        otherNames << QStringList();
    }
    if (names.isEmpty() && cl.json()) {
        console.json({{"ports", QJsonArray()}, {"machine", stepsJson(checkMachine())}});
        return kExitFailed;
    }
    if (names.isEmpty()) {
        console.out(QStringLiteral("Keine seriellen Schnittstellen gefunden."));
        console.out(QString());
        console.text(machineText());
        std::fflush(stdout);
        return kExitFailed;
    }

    // Before the checks, so that it outlives their exchanges.
    Trace trace(console, started);
    // Held by pointer, so that growing the vector moves no PortCheck: the trace is attached to its
    // exchange, and its check refers to its port.
    std::vector<std::unique_ptr<PortCheck>> checks;
    for (const QString &name : names) {
        checks.push_back(std::make_unique<PortCheck>(context, name));
        trace.attach(checks.back()->check.exchange(), name);
    }
    QEventLoop loop;
    StopSignals stop;
    // Cancelling does not leave the loop by itself. The loop ends through the counter below, so a
    // cancelled check has to emit finished as well.
    QObject::connect(&stop, &StopSignals::stopRequested, &loop, [&checks] {
        for (const auto &check : checks)
            check->check.cancel();
    });
    // Set to the full number before any check starts. Counting up while starting would let a check
    // that ends inside start() bring it to zero too early.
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
    // If every check ended inside start(), quit() was called before the loop ran and had no
    // effect; exec() would then wait for a finished signal that no longer comes.
    if (remaining > 0)
        loop.exec();

    bool answered = false;
    QJsonArray ports;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const ConnectionCheck &check = checks[i]->check;
        QList<Finding> findings;
        // The notes on other names come before the steps of the check, so that someone who named
        // such a port sees at once where it went.
        for (const QString &other : otherNames.at(qsizetype(i))) {
            findings << Finding::info(QStringLiteral("%1 ist dieselbe Schnittstelle unter "
                                                     "anderem Namen; sie wird nur einmal "
                                                     "geprüft.")
                                          .arg(other));
        }
        findings += check.findings();
        answered = answered || check.answered();
        if (cl.json()) {
            ports.append(QJsonObject{{"port", check.portName()},
                                     {"asked", check.asked()},
                                     {"answered", check.answered()},
                                     {"steps", stepsJson(findings)}});
            continue;
        }
        if (i > 0)
            console.out(QString());
        console.text(reportText(check.portName(), findings));
    }
    if (cl.json()) {
        // The machine is examined only after a search. With --port the key stays, with an empty
        // array, so scripts find the same keys either way.
        console.json(
            {{"ports", ports}, {"machine", searched ? stepsJson(checkMachine()) : QJsonArray()}});
    } else if (searched) {
        console.out(QString());
        console.text(machineText());
    }
    std::fflush(stdout);
    // A stop outranks the result: after SIGINT (signal 2) the status is 130, even if a device had
    // already answered.
    if (stop.received() != 0)
        return stop.exitStatus();
    return answered ? kExitOk : kExitFailed;
}

} // namespace zarvik::ctl
