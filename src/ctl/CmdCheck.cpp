/*
 * Checks the devices of a site against each other, prints the findings as text or JSON and draws a
 * picture of the site on request. The arguments become a SiteInputs, readAndCheck() turns that
 * into a SiteRead and the findings, and both the report and the picture are made from this one
 * result. Refusals of the arguments and of the picture's path come before any device is checked.
 * The exit status is settled last, with a stop ahead of a failed picture, that ahead of unchecked
 * files, and those ahead of the findings.
 */
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "FileArguments.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SiteFiles.h"
#include "SitePicture.h"
#include "SiteWork.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace zarvik::ctl {

namespace {
// The check for scripts: the devices, the files not checked, each finding with its level, its
// devices and the changes that mend it, and the summary.
QJsonObject checkJson(const SiteRead &read, const QList<SiteFinding> &findings)
{
    // read.devices and read.deviceFiles run in parallel: the file at position i belongs to the
    // device at position i, so neither list may be sorted or filtered alone.
    QJsonArray devices;
    for (qsizetype i = 0; i < read.devices.size(); ++i)
        devices.append(QJsonObject{{"name", read.devices.at(i).name},
                                   {"file", visiblePath(read.deviceFiles.at(i))}});
    QJsonArray unchecked;
    for (const UncheckedFile &file : read.unchecked)
        unchecked.append(QJsonObject{{"name", file.name}, {"reason", file.why}});
    QJsonArray found;
    for (const SiteFinding &finding : findings) {
        // A finding holds positions in read.devices, not names. It can therefore only be resolved
        // against the SiteRead it was made from; at() requires each position to be in range.
        QJsonArray named;
        for (const int device : finding.devices)
            named.append(read.devices.at(device).name);
        QJsonArray fixes;
        for (const SiteFix &fix : finding.fixes)
            fixes.append(QJsonObject{{"device", read.devices.at(fix.device).name},
                                     {"setting", settingLabel(fix.setting)},
                                     {"value", settingValueText(fix.setting, fix.value)},
                                     {"advice", fixAdvice(read.devices, fix)}});
        found.append(QJsonObject{{"level", levelText(finding.level)},
                                 {"text", finding.text},
                                 {"rule", ruleReference(finding)},
                                 {"devices", named},
                                 {"fixes", fixes}});
    }
    return {
        {"devices", devices},
        {"unchecked", unchecked},
        {"findings", found},
        {"summary", siteSummary(int(read.devices.size()), findings, int(read.unchecked.size()))}};
}
} // namespace

int cmdCheck(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    CommandLine cl(
        console, QStringLiteral("check"),
        QStringLiteral("[--image BILD.png|BILD.pdf] [--json] ORDNER|DATEI.rt1..."),
        QStringLiteral(
            "Prüft die Geräte einer Anlage gegeneinander nach den Regeln der Hilfe: "
            "wer an wen sendet und wer auf wen hört (Adressen A, B, C), Rückmeldung, "
            "zyklische Meldung und Meldeintervall, Normal- und Broadcastbetrieb, die "
            "Relais. Ein Ordner steht für die .rt1-Dateien darin (ohne Unterordner). Eine "
            "Zeile je Befund, beginnend mit \"Fehler:\", \"Warnung:\" "
            "oder \"Hinweis:\", mit der Abhilfe in den Worten des Fensters, dann "
            "eine Zusammenfassung. Die Geräte heißen nach ihren Dateien; eine Datei, "
            "die unter mehreren Namen angegeben ist, zählt einmal. Nicht prüfen kann "
            "der Befehl die Funkreichweite und Geräte, die nicht angegeben sind. Eine "
            ".rt1-Datei, die sich nicht lesen lässt oder keine Gerätedatei ist, steht als "
            "Zeile \"nicht geprüft: NAME (Grund)\" vor den Befunden; die übrigen Geräte werden "
            "geprüft.\n"
            "Exit-Status: 0 weder Fehler noch Warnung, 1 Fehler oder Warnung, "
            "2 falsche Angaben, eine Datei nicht geprüft oder Bild nicht geschrieben."));
    cl.parser.addOption({"image",
                         "Bild der Anlage in diese Datei schreiben, als PNG oder PDF nach der "
                         "Endung; nie über eine der Gerätedateien.",
                         "BILD"});
    cl.addJsonOption();
    cl.addSiteArguments();
    if (const auto exit = cl.parse(arguments))
        return *exit;
    if (const auto exit = cl.siteArgumentsMissing())
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    const QStringList images = cl.parser.values(QStringLiteral("image"));
    if (images.size() > 1)
        return cl.usageError(QStringLiteral("höchstens ein --image angeben"));
    // value(0) gives an empty string when no --image was given, where images.first() would fail.
    // The code below takes an empty imagePath to mean that no picture is wanted.
    const QString imagePath = images.value(0);
    const PictureFormat format = pictureFormatOf(imagePath);
    // Without --image the format is worked out from an empty name and means nothing, hence the
    // test of images first.
    if (!images.isEmpty() && format == PictureFormat::Unknown)
        return cl.usageError(QStringLiteral("--image braucht die Endung .png oder .pdf: %1")
                                 .arg(visiblePath(imagePath)));
    const std::optional<SiteInputs> given = siteOrReport(console, files);
    if (!given)
        return kExitUsage;
    const SiteInputs &site = *given;
    // Exit 1 stays the answer "the site has faults": a picture that cannot be written is
    // refused before anything is checked.
    if (!imagePath.isEmpty()) {
        // The site is passed along because the picture must not replace one of its device files,
        // as the help text promises.
        const QString problem = siteOutputProblem(imagePath, site, QStringLiteral("das Bild"));
        if (!problem.isEmpty()) {
            console.err(QStringLiteral("Fehler bei \"Bild speichern\": %1 (%2)")
                            .arg(problem, visiblePath(imagePath)));
            return kExitUsage;
        }
    }

    // A file that cannot be read is named, and the rest is checked all the same.
    const QString stopLine = imagePath.isEmpty()
                                 ? QStringLiteral("abgebrochen")
                                 : QStringLiteral("abgebrochen, das Bild ist nicht gespeichert: %1")
                                       .arg(visiblePath(imagePath));
    SiteRead read;
    QList<SiteFinding> findings;
    // Fills read and findings, which the report and the picture use below; on false neither is
    // used and nothing more is printed here.
    if (!readAndCheck(console, site, stopLine, read, findings))
        return kExitUsage;
    // The report goes out before the drawing starts, so a picture that fails or is stopped costs
    // the user only the picture, not the findings.
    if (cl.json())
        console.json(checkJson(read, findings));
    else
        printSiteCheck(console, read, findings);

    if (!imagePath.isEmpty()) {
        // Drawn whole before anything is written, so that a failure or a stop leaves the old
        // picture as it was.
        DrawnFile drawn;
        // The work fills drawn by reference. When runSiteWork() returns false, whatever drawn
        // holds is replaced by a failure, so that a half-finished drawing cannot reach
        // saveWhole().
        if (!runSiteWork(
                console,
                [&](WorkProgress &progress) {
                    progress.begin(WorkStep::Drawing);
                    const SitePicture picture(read.devices, findings);
                    drawn = drawPicture(picture, format, progress);
                },
                stopLine))
            drawn = DrawnFile::failed(QStringLiteral("nicht genug Arbeitsspeicher zum Zeichnen"));
        int stopped = 0;
        // A drawing that failed is turned into a failed SaveResult, so that drawing and writing
        // errors share the one message below. In that case saveWhole() is not called and stopped
        // stays 0.
        const rt1::SaveResult saved = drawn.drawn() ? saveWhole(imagePath, drawn.bytes, stopped)
                                                    : rt1::SaveResult{false, drawn.error};
        if (!saved.ok)
            console.err(QStringLiteral("Fehler bei \"Bild speichern\": %1 (%2)")
                            .arg(saved.errorText, visiblePath(imagePath)));
        // Tested after the message and before saved.ok: a stop during saving still gets its error
        // line if the save failed, but the exit status is that of the stop rather than kExitUsage.
        if (stopped != 0)
            return stopped;
        if (!saved.ok)
            return kExitUsage;
    }
    // An incomplete check outranks its findings: with one unreadable file and one error among the
    // other devices the status is kExitUsage, not kExitFailed. A script can thus rely on kExitOk
    // meaning that no file was left out.
    if (!read.unchecked.isEmpty())
        return kExitUsage;
    return hasProblems(findings) ? kExitFailed : kExitOk;
}

} // namespace zarvik::ctl
