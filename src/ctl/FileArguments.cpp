/*
 * Tests output paths, loads configuration files and reads and checks a whole site. A site comes
 * from siteOrReport, goes through readAndCheck, which fills the devices and the findings, and ends
 * in printSiteCheck. A site file that fails to load does not stop the reading: it is collected
 * apart and counted in the summary.
 */
#include "FileArguments.h"

#include "Console.h"
#include "FileSystem.h"
#include "Rt1File.h"
#include "SiteCheck.h"
#include "SiteWork.h"
#include "VisibleText.h"

#include <QFileInfo>

namespace zarvik::ctl {

QString outputProblem(const QString &path)
{
    // The absolute path gives a bare file name the current directory as its folder, so the folder
    // test works for it too.
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (fs::status(folder).kind != fs::Kind::Folder)
        return QStringLiteral("Ordner %1 nicht vorhanden").arg(visiblePath(folder));
    const fs::Status status = fs::status(path);
    if (status.kind == fs::Kind::Folder)
        return QStringLiteral("ist ein Ordner");
    // An existing file is judged by its own write permission alone; the folder's matters only
    // where the file has yet to be created.
    if (status.kind != fs::Kind::Missing) {
        if (!fs::mayWrite(path))
            return QStringLiteral("Datei nicht beschreibbar");
        return {};
    }
    if (!fs::mayWrite(folder))
        return QStringLiteral("Ordner %1 nicht beschreibbar").arg(visiblePath(folder));
    return {};
}

QString loadErrorText(const QString &problem)
{
    return QStringLiteral("Fehler bei \"Datei laden!\": ") + problem;
}

QString loadErrorText(const QString &path, const QString &reason)
{
    return loadErrorText(QStringLiteral("%1 (%2)").arg(reason, visiblePath(path)));
}

std::optional<LoadedFile> loadOrReport(Console &console, const QString &path)
{
    const rt1::LoadResult result = rt1::loadFile(path);
    if (!result.ok) {
        console.err(loadErrorText(path, result.errorText));
        return std::nullopt;
    }
    return LoadedFile{result.cells, result.portName};
}

SiteRead readSite(const SiteInputs &site, WorkProgress *progress)
{
    SiteRead result;
    // Named from the full list, unreadable files included, so that i means the same file in names,
    // files and otherSpellings.
    const QStringList names = siteDeviceNames(site.files);
    if (progress)
        progress->begin(WorkStep::Reading, site.files.size());
    for (int i = 0; i < site.files.size(); ++i) {
        if (progress)
            progress->advance(i);
        const rt1::LoadResult loaded = loadSiteFile(site.files.at(i));
        if (!loaded.ok) {
            // A failed file gets no entry in devices, so a device's index can be lower than i:
            // with file 0 unreadable, file 1 becomes device 0. devices and deviceFiles grow
            // together and stay parallel.
            result.unchecked << UncheckedFile{names.at(i), loaded.errorText};
            continue;
        }
        result.devices << SiteDevice{names.at(i), loaded.cells};
        result.deviceFiles << site.files.at(i);
        // The note takes the index in devices, not i; the device was appended just above, so that
        // is the size less one.
        if (!site.otherSpellings.at(i).isEmpty())
            result.notes << repeatedFileNote(int(result.devices.size()) - 1, names.at(i),
                                             site.otherSpellings.at(i));
    }
    return result;
}

std::optional<SiteInputs> siteOrReport(Console &console, const QStringList &paths)
{
    SiteInputs site = siteInputs(paths);
    if (!site.problem.isEmpty()) {
        console.err(loadErrorText(site.problem));
        return std::nullopt;
    }
    return site;
}

QString siteOutputProblem(const QString &output, const SiteInputs &site, const QString &theWhat)
{
    const QString problem = outputProblem(output);
    // A path that cannot be written keeps its own message; the comparison with the device files
    // comes only after that.
    return problem.isEmpty() ? overDeviceFile(output, site.files, theWhat) : problem;
}

bool readAndCheck(Console &console, const SiteInputs &site, const QString &stopLine, SiteRead &read,
                  QList<SiteFinding> &findings)
{
    // The work fills read and findings through references, and the check needs the devices and
    // notes of the reading before it. Use both only when this returns true.
    const bool done = runSiteWork(
        console,
        [&](WorkProgress &progress) {
            read = readSite(site, &progress);
            progress.begin(WorkStep::Checking);
            findings = checkSite(read.devices, read.notes);
        },
        stopLine);
    if (!done)
        console.err(QStringLiteral("Fehler: nicht genug Arbeitsspeicher für die Prüfung"));
    return done;
}

void printSiteCheck(Console &console, const SiteRead &site, const QList<SiteFinding> &findings)
{
    for (const UncheckedFile &file : site.unchecked)
        console.out(file.line());
    for (const SiteFinding &finding : findings)
        console.out(finding.line());
    console.out(siteSummary(int(site.devices.size()), findings, int(site.unchecked.size())));
}

} // namespace zarvik::ctl
