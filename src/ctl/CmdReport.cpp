/*
 * Checks the devices of a site and writes the findings and settings into a PDF report. The
 * arguments are turned into a list of files, which readAndCheck reads and judges; what it returns
 * fills a SiteReport together with the site's name and each device's recorded state. The findings
 * are printed, then the report is drawn completely in memory and only then saved. The exit status
 * tells apart a report that was not written, a file left unchecked and a site with an error.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "FileArguments.h"
#include "FileSystem.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SiteFiles.h"
#include "SiteRecord.h"
#include "SiteReport.h"
#include "SiteWork.h"
#include "VisibleText.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zarvik::ctl {

namespace {

// Made absolute first, so that a relative name still yields a real one: "." called in /srv/halle
// gives "halle". The root folder has no name and gives an empty text.
QString folderName(const QString &folder)
{
    return QDir(QDir::cleanPath(QDir(folder).absolutePath())).dirName();
}

// The system's name: the first folder given; without one, the folder all files lie in.
QString siteNameOf(const QStringList &arguments, const QStringList &files)
{
    // Files standing before the first folder are passed over: for a.rt1 halle keller the name is
    // "halle".
    for (const QString &argument : arguments) {
        if (fs::status(argument).kind == fs::Kind::Folder)
            return folderName(argument);
    }
    // Compared as clean absolute paths, so that x/a.rt1 and ./x/b.rt1 count as one folder. Files
    // from two different folders give no name at all, as neither folder would stand for the whole
    // site.
    QStringList folders;
    for (const QString &file : files)
        folders << QDir::cleanPath(QFileInfo(file).absolutePath());
    folders.removeDuplicates();
    return folders.size() == 1 ? folderName(folders.first()) : QString();
}

} // namespace

// Returns the exit status. Up to the drawing nothing is written to the output file, and each early
// exit leaves an older report untouched.
int cmdReport(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    CommandLine cl(
        console, QStringLiteral("report"),
        QStringLiteral("-o BERICHT.pdf [--name NAME] ORDNER|DATEI.rt1..."),
        QStringLiteral("Schreibt den Anlagenbericht als PDF auf A4-Seiten: den Namen der Anlage "
                       "mit Datum und Uhrzeit, das Bild der Anlage wie check --image, die "
                       "Befunde von check mit der Zusammenfassung und je Gerät seine Datei, "
                       "deren Zeit und alle Einstellungen in den Worten des Fensters; auf jeder "
                       "Seite \"Seite n von m\", keine Schrift kleiner als 8 pt. Ein Ordner steht "
                       "für die .rt1-Dateien darin (ohne Unterordner). Die Befunde und die "
                       "Zusammenfassung erscheinen auch hier, wie bei check. Eine .rt1-Datei, "
                       "die sich nicht lesen lässt oder keine Gerätedatei ist, steht als Zeile "
                       "\"nicht geprüft: NAME (Grund)\" vor den Befunden, im Bericht wie hier; "
                       "der Bericht gilt den übrigen Geräten.\n"
                       "Exit-Status: 0 Bericht geschrieben, 1 Bericht geschrieben und die Prüfung "
                       "fand einen Fehler (eine Warnung allein nicht), 2 falsche Angaben, eine "
                       "Datei nicht geprüft oder Bericht nicht geschrieben."));
    cl.parser.addOption({{"o", "output"},
                         "Den Bericht in diese Datei schreiben (Endung .pdf); nie über eine der "
                         "Gerätedateien.",
                         "BERICHT.pdf"});
    cl.parser.addOption(
        {"name",
         "Name der Anlage im Titel; Vorgabe: der Name des ersten angegebenen Ordners, ohne "
         "Ordner der des Ordners, in dem alle Dateien liegen.",
         "NAME"});
    cl.addSiteArguments();
    if (const auto exit = cl.parse(arguments))
        return *exit;
    if (const auto exit = cl.siteArgumentsMissing())
        return *exit;
    const QStringList paths = cl.parser.positionalArguments();
    // Taken as a list, so that two -o are refused instead of the last one winning.
    const QStringList outputs = cl.parser.values(QStringLiteral("output"));
    if (outputs.size() != 1 || outputs.first().isEmpty())
        return cl.usageError(QStringLiteral("genau eine Datei für den Bericht mit -o angeben"));
    const QString output = outputs.first();
    // As check --image: the name says what the file is, and a report never passes for a
    // device's .rt1 file in the system's folder.
    if (QFileInfo(output).suffix().toLower() != QLatin1String("pdf"))
        return cl.usageError(
            QStringLiteral("-o braucht die Endung .pdf: %1").arg(visiblePath(output)));
    const QStringList names = cl.parser.values(QStringLiteral("name"));
    if (names.size() > 1)
        return cl.usageError(QStringLiteral("höchstens ein --name angeben"));

    const std::optional<SiteInputs> given = siteOrReport(console, paths);
    if (!given)
        return kExitUsage;
    const SiteInputs &site = *given;
    // Refused before anything is read, so that exit 1 stays the answer "the site has a
    // Fehler".
    if (const QString problem = siteOutputProblem(output, site, QStringLiteral("der Bericht"));
        !problem.isEmpty()) {
        console.err(QStringLiteral("Fehler bei \"Bericht speichern\": %1 (%2)")
                        .arg(problem, visiblePath(output)));
        return kExitUsage;
    }

    SiteReport report;
    // A given --name wins even when it is empty; the folders are consulted only when the option is
    // absent.
    report.siteName = names.isEmpty() ? siteNameOf(paths, site.files) : names.first();
    report.made = QDateTime::currentDateTime();
    // A file that cannot be read is named in the report as on standard output; the rest is
    // checked and reported all the same.
    const QString stopLine = QStringLiteral("abgebrochen, der Bericht ist nicht gespeichert: %1")
                                 .arg(visiblePath(output));
    SiteRead read;
    // Fills both read and the report's findings. On false there is nothing to report on, and the
    // status is 2.
    if (!readAndCheck(console, site, stopLine, read, report.findings))
        return kExitUsage;
    // What each system's record says, across runs.
    siterecord::Records records;
    // devices and deviceFiles run in parallel: entry i of one belongs to entry i of the other.
    // Files that could not be checked are in neither use here but in read.unchecked.
    for (int i = 0; i < read.devices.size(); ++i) {
        const QString &file = read.deviceFiles.at(i);
        // Looked up by the file and its present cells. With no matching entry the report's state
        // text stays empty.
        const std::optional<siterecord::Device> recorded =
            records.of(file, read.devices.at(i).cells);
        report.devices << ReportDevice{read.devices.at(i).name, read.devices.at(i).cells, file,
                                       QFileInfo(file).lastModified(),
                                       recorded ? siterecord::stateText(*recorded) : QString()};
    }
    report.unchecked = read.unchecked;
    // Printed before the drawing, so that the findings are on the console even if the report then
    // cannot be drawn or saved.
    printSiteCheck(console, read, report.findings);

    // Drawn whole before anything is written, so that a failure or a stop leaves an old
    // report as it was.
    DrawnFile drawn;
    // The work fills drawn through a reference. If it could not be carried out, drawn is replaced
    // by a failure with a reason, so that the code below has one path for both kinds of error.
    if (!runSiteWork(
            console, [&](WorkProgress &progress) { drawn = drawReport(report, progress); },
            stopLine))
        drawn = DrawnFile::failed(QStringLiteral("nicht genug Arbeitsspeicher für den Bericht"));
    // Set by saveWhole to the exit status of a stop, 0 without one. If the drawing failed,
    // saveWhole is not called and it stays 0.
    int stopped = 0;
    const rt1::SaveResult saved = drawn.drawn() ? saveWhole(output, drawn.bytes, stopped)
                                                : rt1::SaveResult{false, drawn.error};
    if (!saved.ok) {
        console.err(QStringLiteral("Fehler bei \"Bericht speichern\": %1 (%2)")
                        .arg(saved.errorText, visiblePath(output)));
        // A stop keeps its own status; other failures give 2, because 1 is reserved for a written
        // report whose site has an error.
        return stopped != 0 ? stopped : kExitUsage;
    }
    console.out(QStringLiteral("Bericht gespeichert: ") + visiblePath(output));
    // The file may be saved in full and a stop still have come in; the stop then decides the
    // status.
    if (stopped != 0)
        return stopped;
    // Comes before the search for errors: with one file unchecked and an error in another device,
    // the status is 2, not 1.
    if (!read.unchecked.isEmpty())
        return kExitUsage;
    // Warnings do not count, so a site with nothing but warnings ends with 0.
    const bool fault =
        std::any_of(report.findings.begin(), report.findings.end(),
                    [](const SiteFinding &finding) { return finding.level == Level::Error; });
    return fault ? kExitFailed : kExitOk;
}

} // namespace zarvik::ctl
