/*
 * Reads all cells of one device and either describes them on the console or saves them as an .rt1
 * file. Options, the output place and the trace file are checked first; then a single DeviceJob
 * does the reading under runJobs. Its image passes through the same show rules in both cases, so
 * the description and the saved file agree. A saved file that lies in a system is also entered in
 * the site record.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "Describe.h"
#include "DeviceJob.h"
#include "FileArguments.h"
#include "Progress.h"
#include "Rt1File.h"
#include "RunJobs.h"
#include "SiteIdentity.h"
#include "SiteRecord.h"
#include "Trace.h"
#include "VisibleText.h"
#include "ZarvikVersion.h"

namespace zarvik::ctl {

// Returns the exit status. The checks after the run stand in order of rank: stop signal, trace,
// the job itself, then saving.
int cmdRead(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    const auto started = Trace::Clock::now();
    CommandLine cl(
        console, QStringLiteral("read"), QStringLiteral("--port P [-o DATEI.rt1] [--trace DATEI]"),
        QStringLiteral("Liest alle 128 Zellen eines Geräts aus. Mit -o wird die Konfiguration "
                       "so gespeichert, wie das Fenster sie direkt nach dem Auslesen speichern "
                       "würde (Version %1 in Zellen 124/125, im Broadcastbetrieb Zellen 90 "
                       "und 91 gelöscht, P in Zeile 129); ohne -o wird sie beschrieben. Liegt "
                       "DATEI.rt1 bei weiteren .rt1-Dateien (eine Anlage), kommt das Auslesen "
                       "ins Anlagenbuch (anlagenbuch.txt).\n"
                       "Exit-Status: 0 gelesen, 1 Schnittstelle, Gerät oder Datei gescheitert, "
                       "2 falsche Angaben.")
            .arg(QLatin1String(kToolVersionText)));
    cl.parser.addOption(
        {{"p", "port"}, "Serielle Schnittstelle, z. B. /dev/ttyUSB0 oder COM1.", "P"});
    cl.parser.addOption({{"o", "output"}, "Konfiguration in diese Datei schreiben.", "DATEI.rt1"});
    cl.parser.addOption({"trace",
                         "Jedes gesendete und empfangene Byte mit Zeit in diese Datei schreiben.",
                         "DATEI"});
    if (const auto exit = cl.parse(arguments))
        return *exit;
    // All values are taken, not just the last, so that a second --port is refused instead of
    // silently replacing the first.
    const QStringList ports = cl.parser.values(QStringLiteral("port"));
    if (ports.size() != 1 || ports.first().isEmpty())
        return cl.usageError(QStringLiteral("genau eine Schnittstelle mit --port angeben"));
    if (!cl.parser.positionalArguments().isEmpty())
        return cl.usageError(
            QStringLiteral("unerwartete Angabe: %1").arg(cl.parser.positionalArguments().first()));
    const QString portName = ports.first();
    const QString output = cl.parser.value(QStringLiteral("output"));
    // Without this check an empty name after -o would look like a missing -o below, and the cells
    // would be described instead of saved.
    if (cl.parser.isSet(QStringLiteral("output")) && output.isEmpty())
        return cl.usageError(QStringLiteral("leerer Dateiname bei -o"));
    if (const QString clash =
            traceClash(cl.parser, {{output, QStringLiteral("die Ausgabedatei von -o")}});
        !clash.isEmpty())
        return cl.usageError(clash);

    // Where the read-out goes is checked before the device is touched, so that a read is
    // never lost for want of a place to keep it.
    if (!output.isEmpty()) {
        const QString problem = outputProblem(output);
        if (!problem.isEmpty()) {
            console.err(QStringLiteral("Fehler bei \"Datei speichern!\": %1 (%2)")
                            .arg(problem, visiblePath(output)));
            return kExitFailed;
        }
    }

    Trace trace(console, started);
    if (!openTraceOption(trace, cl.parser))
        return kExitFailed;

    // Reading sends no configuration, so the job starts with an empty image; job.image() holds the
    // cells read once it has succeeded.
    DeviceJob job(context, portName, DeviceJob::Task::Read, CellImage{});
    // Must come before runJobs, or the start of the exchange would be absent from the trace.
    trace.attach(job.exchange(), portName);
    Progress progress(console, QStringLiteral("Auslesen"), {&job});
    const int stopSignal = runJobs({&job}, progress);
    const bool traceOk = trace.close();
    for (const QString &notice : job.notices())
        console.note(notice);
    // Looked at first, so that a stopped read ends with 128 plus the signal, such as 130 for
    // SIGINT, and its image is not used.
    if (stopSignal != 0) {
        console.err(job.message());
        return 128 + stopSignal;
    }
    // Status 0 therefore also promises a complete trace where one was asked for.
    if (!traceOk) {
        console.err(QStringLiteral("Protokolldatei unvollständig: %1").arg(trace.errorText()));
        return kExitFailed;
    }
    if (!job.succeeded()) {
        console.err(job.message());
        return kExitFailed;
    }

    // A copy, since the rules below may clear or set cells; the job keeps what the device sent.
    CellImage image = job.image();
    // As a freshly started window would show it.
    applyShowRules(image, Mode::Normal);
    // Here the description is the result, so the job's message is only a note. With -o the message
    // and the file name are the result and go to standard output.
    if (output.isEmpty()) {
        console.note(job.message());
        console.out(QStringLiteral("Schnittstelle: ") + visibleText(portName));
        for (const QString &line : describeImage(image))
            console.out(line);
        return kExitOk;
    }
    // The port's name goes into the file with the cells, which lets the program command find its
    // port later without --port.
    const rt1::SaveResult saved = rt1::saveFile(output, rt1::deviceFileBytes(image, portName));
    if (!saved.ok) {
        // The read itself worked, so its message is shown beside the error and the two are not
        // confused.
        console.err(job.message());
        console.err(QStringLiteral("Fehler bei \"Datei speichern!\": %1 (%2)")
                        .arg(saved.errorText, visiblePath(output)));
        return kExitFailed;
    }
    console.out(job.message());
    console.out(QStringLiteral("file gespeichert: ") + visiblePath(output));
    // Only reached once the file is saved, so the record does not speak of a file that was not
    // written. The address entered is the one in the saved image. If the entry fails, that is
    // reported, but the status stays 0 because the read-out is kept.
    if (inSystem(output)) {
        const QString unrecorded = siterecord::add(
            output, siterecord::Event::ReadIn,
            siterecord::recordDetail(
                portName, QStringLiteral("eigene Adresse %1").arg(image[cell::kOwnAddress])));
        if (!unrecorded.isEmpty())
            console.err(unrecorded);
    }
    // A warning only: the cells are saved in full, and just the port's name may not fit its line
    // in the file.
    if (const QString loss = rt1::portLineLoss(portName); !loss.isEmpty())
        console.err(loss);
    return kExitOk;
}

} // namespace zarvik::ctl
