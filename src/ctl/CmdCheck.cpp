#include "Commands.h"
#include "Console.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SitePicture.h"
#include "VisibleText.h"

namespace zarvik::ctl {

int cmdCheck(const QStringList &arguments)
{
    CommandLine cl(
        QStringLiteral("check"), QStringLiteral("[--image BILD.png|BILD.pdf] DATEI.rt1..."),
        QStringLiteral("Prüft die Geräte einer Anlage gegeneinander nach den Regeln der Hilfe: "
                       "wer an wen sendet (Adressen A, B, C), zyklische Meldung und "
                       "Meldeintervall, Normal- und Broadcastbetrieb. Eine Zeile je Befund, "
                       "beginnend mit \"Fehler:\", \"Warnung:\" oder \"Hinweis:\", dann eine "
                       "Zusammenfassung. Die Geräte heißen nach ihren Dateien.\n"
                       "Exit-Status: 0 weder Fehler noch Warnung, 1 Fehler oder Warnung, "
                       "2 falsche Angaben, Datei nicht lesbar oder Bild nicht geschrieben."));
    cl.parser.addOption({"image",
                         "Bild der Anlage in diese Datei schreiben, als PNG oder PDF (A4 quer) "
                         "nach der Endung.",
                         "BILD"});
    cl.parser.addPositionalArgument(QStringLiteral("DATEI.rt1"),
                                    QStringLiteral("Die Konfigurationsdateien der Geräte."),
                                    QStringLiteral("DATEI.rt1..."));
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    if (files.isEmpty())
        return cl.usageError(QStringLiteral("mindestens eine Datei angeben"));
    const QStringList images = cl.parser.values(QStringLiteral("image"));
    if (images.size() > 1)
        return cl.usageError(QStringLiteral("höchstens ein --image angeben"));
    const QString imagePath = images.value(0);
    const PictureFormat format = pictureFormatOf(imagePath);
    if (!images.isEmpty() && format == PictureFormat::Unknown)
        return cl.usageError(QStringLiteral("--image braucht die Endung .png oder .pdf: %1")
                                 .arg(visibleText(imagePath)));
    // Exit 1 stays the answer "the site has faults": a picture that cannot be written is
    // refused before anything is checked.
    if (!imagePath.isEmpty()) {
        if (const QString problem = outputProblem(imagePath); !problem.isEmpty()) {
            printErr(QStringLiteral("Fehler bei \"Bild speichern\": %1 (%2)")
                         .arg(problem, visibleText(imagePath)));
            return kExitUsage;
        }
    }

    const QStringList names = siteDeviceNames(files);
    QList<SiteDevice> devices;
    bool allRead = true;
    for (int i = 0; i < files.size(); ++i) {
        const auto loaded = loadOrReport(files.at(i));
        if (loaded)
            devices << SiteDevice{names.at(i), loaded->cells};
        allRead = allRead && loaded.has_value();
    }
    if (!allRead)
        return kExitUsage;

    const QList<SiteFinding> findings = checkSite(devices);
    for (const SiteFinding &finding : findings)
        printOut(finding.line());
    printOut(siteSummary(int(devices.size()), findings));

    if (!imagePath.isEmpty()) {
        const SitePicture picture(devices, findings);
        const rt1::SaveResult saved = rt1::saveFile(imagePath, pictureBytes(picture, format));
        if (!saved.ok) {
            printErr(QStringLiteral("Fehler bei \"Bild speichern\": %1 (%2)")
                         .arg(saved.errorText, visibleText(imagePath)));
            return kExitUsage;
        }
    }
    return hasProblems(findings) ? kExitFailed : kExitOk;
}

} // namespace zarvik::ctl
