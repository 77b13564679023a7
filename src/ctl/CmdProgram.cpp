/*
 * Writes one .rt1 configuration into one or more devices and reports the outcome for each.
 * Options, port names, the file itself, the backup folder and the trace file are settled first, so
 * that a mistake there ends the command before a device is touched. Then one DeviceJob per port is
 * built from the same cell image and the same options, and runJobs drives them together. Only
 * afterwards are the jobs asked for notices, backups, differences and outcome, which go to the
 * console and, for a file in a system, to the site record.
 */
#include "BackupList.h"
#include "Backups.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "DeviceJob.h"
#include "FileArguments.h"
#include "Progress.h"
#include "Rt1File.h"
#include "RunJobs.h"
#include "SerialPort.h"
#include "SiteIdentity.h"
#include "SiteRecord.h"
#include "Trace.h"
#include "VisibleText.h"
#include "ZarvikVersion.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <memory>
#include <vector>

namespace zarvik::ctl {

namespace {
// A word to copy into a shell or cmd.exe: in double quotes where it holds more than letters,
// digits and path signs.
QString shellWord(const QString &word)
{
    // The + makes an empty word fail the match, so it comes out as "" and still counts as an
    // argument. /dev/ttyUSB0 and COM3 stay bare, while a path with a blank or an umlaut is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./:\\\\-]+$"));
    return plain.match(word).hasMatch() ? word : QLatin1Char('"') + word + QLatin1Char('"');
}
} // namespace

// Returns the process's exit status. A stop signal outranks an incomplete trace, and that outranks
// the devices' own results; the results are printed in each of these cases.
int cmdProgram(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    // Taken before the options are parsed, because the Trace that needs this starting point is
    // built only after all checks.
    const auto started = Trace::Clock::now();
    CommandLine cl(
        console, QStringLiteral("program"),
        QStringLiteral("[--port P]... [--backup ORDNER] [--verify] [--force] [--trace DATEI] "
                       "DATEI.rt1"),
        QStringLiteral(
            "Programmiert die Konfiguration aus DATEI.rt1 in ein Gerät oder, mit mehreren "
            "--port, gleichzeitig in mehrere Geräte. Die Datei wird wie im Fenster geladen "
            "(alles oder nichts, Version %1 in Zellen 124/125, im Broadcastbetrieb Zellen "
            "90 und 91 gelöscht); Zellen 60 bis 62 werden wie beim Programmieren auf 100, 100 "
            "und 35 gesetzt, Zellen 0 bis 125 gesendet. Ohne --port gilt die Schnittstelle "
            "aus Zeile 129 der Datei. Je Gerät eine Ergebniszeile.\n"
            "Mit --backup wird jedes Gerät vorher ganz ausgelesen und als .rt1-Datei in ORDNER "
            "gesichert (die neuesten 20 bleiben); programmiert wird erst, wenn die Sicherung "
            "geschrieben ist.\n"
            "Liegen neben DATEI.rt1 weitere .rt1-Dateien (eine Anlage), wird jedes Gerät "
            "vorher gelesen: ist es ein anderes Gerät der Anlage (es hat die Konfiguration "
            "einer anderen Datei oder deren eigene Adresse), wird es nicht programmiert, außer "
            "mit --force. Jedes Programmieren, das ein Gerät erreicht hat, steht danach mit "
            "Zeit und Ergebnis im Anlagenbuch (anlagenbuch.txt im Ordner der Anlage).\n"
            "Ist DATEI.rt1 eine Sicherung (von --backup oder aus dem Fenster, siehe backups), "
            "wird sie zurückgespielt: ihre Zellen 0 bis 125 genau so, wie sie gelesen wurden, "
            "auch 60 bis 62 und 124/125; sie gehört zu keiner Anlage. Scheitert ein "
            "Programmieren nach der Sicherung mittendrin, sagt eine Zeile, welche Zellen neu, "
            "welche ungewiss und welche alt sind, und wie die Sicherung zurückgespielt wird.\n"
            "Exit-Status: 0 alle Geräte programmiert (und geprüft), 1 mindestens ein Gerät "
            "gescheitert, 2 falsche Angaben oder Datei nicht lesbar.")
            .arg(QLatin1String(kToolVersionText)));
    cl.parser.addOption(
        {{"p", "port"}, "Serielle Schnittstelle; mehrfach für mehrere Geräte.", "P"});
    cl.parser.addOption({"backup",
                         "Jedes Gerät vorher auslesen und in diesen Ordner sichern "
                         "(JJJJ-MM-TT_hh-mm-ss_SCHNITTSTELLE.rt1).",
                         "ORDNER"});
    cl.parser.addOption({"verify",
                         "Danach alle Zellen zurücklesen und 0 bis 125 vergleichen; jede "
                         "Abweichung wird mit Zelle, erwartetem und gelesenem Wert gemeldet."});
    cl.parser.addOption({"force", "Auch ein Gerät programmieren, das ein anderes Gerät der "
                                  "Anlage ist."});
    cl.parser.addOption({"trace",
                         "Jedes gesendete und empfangene Byte mit Zeit in diese Datei schreiben.",
                         "DATEI"});
    cl.addArgument(QStringLiteral("DATEI.rt1"),
                   QStringLiteral("Die zu programmierende Konfiguration."));
    // A value here means the command is over: 0 after --help, 2 after a wrong option. An empty
    // result means go on.
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    if (files.size() != 1)
        return cl.usageError(QStringLiteral("genau eine Datei angeben"));
    // values() keeps each --port given, in order; that order later ties a port to its job and its
    // backup path.
    QStringList ports = cl.parser.values(QStringLiteral("port"));
    // One device under two names (a by-id link and its ttyUSB) would have two jobs taking
    // each other's answers: compare the device files the names lead to.
    QStringList devices;
    for (const QString &port : ports) {
        if (port.isEmpty())
            return cl.usageError(QStringLiteral("leerer Name bei --port"));
        const QString key = portIdentity(port);
        if (devices.contains(key))
            return cl.usageError(
                QStringLiteral("Schnittstelle %1 mehrfach angegeben").arg(visibleText(port)));
        devices << key;
    }
    // Asked separately from the value, since value() is empty both without --backup and with an
    // empty folder name, and only the second is an error.
    const bool backup = cl.parser.isSet(QStringLiteral("backup"));
    const QString backupFolder = cl.parser.value(QStringLiteral("backup"));
    if (backup && backupFolder.isEmpty())
        return cl.usageError(QStringLiteral("leerer Ordner bei --backup"));
    if (const QString clash =
            traceClash(cl.parser, {{files.first(), QStringLiteral("die Eingabedatei")},
                                   {backupFolder, QStringLiteral("der Ordner von --backup")}});
        !clash.isEmpty())
        return cl.usageError(clash);

    const auto loaded = loadOrReport(console, files.first());
    if (!loaded)
        return kExitUsage;
    // The port from the file is used only when no --port is given. It needs no check for
    // duplicates, as it is then the only one.
    if (ports.isEmpty()) {
        if (loaded->portName.isEmpty())
            return cl.usageError(QStringLiteral(
                "keine Schnittstelle: --port angeben (Zeile 129 der Datei ist leer)"));
        ports << loaded->portName;
    }
    // A copy, so that the rules applied below change what is sent and leave the loaded file as it
    // was read.
    CellImage image = loaded->cells;
    // A backup goes back as it was read; any other file as a freshly started window shows it.
    const std::optional<rt1::BackupEntry> playBack = rt1::readBackup(files.first());
    // These rules would alter cells, and a backup must reach the device exactly as it was read.
    if (!playBack)
        applyShowRules(image, Mode::Normal);

    DeviceJob::Options options;
    options.playBack = playBack.has_value();
    options.verify = cl.parser.isSet(QStringLiteral("verify"));
    options.force = cl.parser.isSet(QStringLiteral("force"));
    // In a system, the device on the line is read first and must not be another of it.
    const QString file = files.first();
    if (inSystem(file)) {
        // The function goes into each job with its options, so it captures the file name and the
        // image by value. An empty text means no other device of the system was recognised;
        // otherwise the text says which one it is. Whether this function is set also decides below
        // if the run goes into the site record.
        options.identity = [file, image](const CellImage &device) {
            const std::optional<OtherDevice> other = otherDeviceOfSystem(file, image, device);
            return other ? otherDeviceText(*other, file, image) : QString();
        };
    }
    if (backup) {
        // Checked before any device is touched: without a place for the backup nothing is
        // programmed anyway.
        const QString problem = QDir().mkpath(backupFolder)
                                    ? outputProblem(QDir(backupFolder).filePath("x.rt1"))
                                    : QStringLiteral("Ordner kann nicht angelegt werden");
        // Ends with 1, not 2: the call itself was right, but the folder cannot take the backup.
        if (!problem.isEmpty()) {
            console.err(QStringLiteral("Sicherung fehlgeschlagen: %1 (%2)")
                            .arg(problem, visiblePath(backupFolder)));
            return kExitFailed;
        }
        // Every device its own file, even where the port names end alike.
        const QDateTime now = QDateTime::currentDateTime();
        // Each new path is chosen with the earlier ones passed along, so that two ports cannot be
        // given the same file. The entries must stay in the order of the ports, because the jobs
        // below pick theirs by index. With two ports, entries 0 and 1 are theirs, and a backup
        // being played back comes after them as entry 2, where it shifts nothing.
        for (const QString &port : ports)
            options.batchBackups << rt1::backupPath(backupFolder, port, now, options.batchBackups);
        // The backup played back is kept too, should it lie in that folder.
        if (playBack)
            options.batchBackups << playBack->path;
    }

    // Declared before the jobs and therefore destroyed after them, so a job's exchange does not
    // outlive the trace it is attached to.
    Trace trace(console, started);
    if (!openTraceOption(trace, cl.parser))
        return kExitFailed;

    // Owns the jobs until the function ends; the list beside it holds plain pointers to the same
    // objects for runJobs, Progress and the report below. Nothing may be removed from here while
    // those are in use.
    std::vector<std::unique_ptr<DeviceJob>> owned;
    QList<DeviceJob *> jobs;
    for (qsizetype i = 0; i < ports.size(); ++i) {
        const QString &port = ports.at(i);
        // Each job gets its own copy, as only the backup path differs from port to port. The full
        // list of this run's backups is in every copy.
        DeviceJob::Options jobOptions = options;
        if (backup)
            jobOptions.backupPath = options.batchBackups.at(i);
        owned.push_back(std::make_unique<DeviceJob>(context, port, DeviceJob::Task::Program, image,
                                                    jobOptions));
        jobs << owned.back().get();
        // Attached before runJobs starts, so that the first bytes on the line are in the trace
        // too.
        trace.attach(jobs.back()->exchange(), port);
    }
    Progress progress(console, QStringLiteral("Programmieren"), jobs);
    // Gives 0, or the number of the signal that stopped the run. The jobs' results are read only
    // after this call.
    const int stopSignal = runJobs(jobs, progress);
    // Closed now, but a failure is reported only after the devices' results and the site record,
    // so that a full disk does not hide what happened to the devices.
    const bool traceOk = trace.close();

    const bool several = jobs.size() > 1;
    int failed = 0;
    for (const DeviceJob *job : jobs) {
        // With a single device its lines stand without a port name; with several, each line says
        // which device it is about.
        const QString prefix =
            several ? visibleText(job->portName()) + QStringLiteral(": ") : QString();
        for (const QString &notice : job->notices())
            console.note(prefix + notice);
        if (!job->backupPath().isEmpty()) {
            console.out(prefix + QStringLiteral("Sicherung: ") + visiblePath(job->backupPath()));
            // A non-empty text tells what the port line of the backup file cannot hold of this
            // name. It is a warning and does not count as a failure.
            if (const QString loss = rt1::portLineLoss(job->portName()); !loss.isEmpty())
                console.err(prefix + loss);
        }
        for (const CellDifference &difference : job->differences())
            console.err(prefix + difference.text());
        if (job->succeeded()) {
            console.out(prefix + job->message() +
                        (playBack ? QStringLiteral(" (Sicherung vom %1)").arg(playBack->takenText())
                                  : QString()));
        } else {
            console.err(prefix + job->message());
            ++failed;
            // Ended part-way: what the device holds now, and the way back (a backup played
            // back part-way is played back again).
            const QString back = playBack ? playBack->path : job->backupPath();
            // The way back is shown only where programming began and failed, no compared cells
            // have been listed above, and there is a file to go back to. Without --backup, and
            // with a file that is no backup, that path is empty and only the job's message
            // appears.
            if (job->effect() == ProgrammingEffect::Failed && job->differences().isEmpty() &&
                !back.isEmpty()) {
                console.err(prefix + job->effectText());
                // Both values are filled in by one arg() call, so a %2 inside a port name is not
                // taken for a placeholder. The result can be copied as it stands, for example:
                // zarvikctl program --port COM3 "Meine Sicherungen/x.rt1".
                console.err(prefix + QStringLiteral("Zurückspielen: zarvikctl program --port %1 %2")
                                         .arg(shellWord(visibleText(job->portName())),
                                              shellWord(visiblePath(back))));
            }
        }
    }
    if (several && failed > 0)
        console.err(QStringLiteral("%1 von %2 Geräten gescheitert").arg(failed).arg(jobs.size()));
    // Also after a stop signal: what reached a device is recorded.
    if (options.identity) {
        // Runs over all jobs, failed ones included, and hands on the effect of each. The entries
        // are made one after another here, once the jobs have ended. A record that cannot be
        // written is reported but leaves the exit status alone.
        for (const DeviceJob *job : jobs) {
            const QString unrecorded = siterecord::addProgramming(
                file, job->effect(), siterecord::recordDetail(job->portName(), job->effectText()),
                image);
            if (!unrecorded.isEmpty())
                console.err(unrecorded);
        }
    }
    // The shell convention for a command ended by a signal: SIGINT is 2, so the status is 130.
    if (stopSignal != 0)
        return 128 + stopSignal;
    // Even with all devices programmed the status is 1 here, because the trace that was asked for
    // is not complete.
    if (!traceOk) {
        console.err(QStringLiteral("Protokolldatei unvollständig: %1").arg(trace.errorText()));
        return kExitFailed;
    }
    return failed == 0 ? kExitOk : kExitFailed;
}

} // namespace zarvik::ctl
