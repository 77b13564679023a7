#pragma once

#include "ConfigImage.h"
#include "SiteCheck.h"
#include "SiteFiles.h"
#include "SiteReport.h"
#include "WorkProgress.h"

#include <QString>
#include <optional>

namespace zarvik::ctl {

class Console;

// Why a file could not be written at path (its folder missing or not writable, the file
// itself not writable or a folder); empty when it can.
QString outputProblem(const QString &path);

// "Fehler bei "Datei laden!"" with the problem; or with the reason and the file.
QString loadErrorText(const QString &problem);
QString loadErrorText(const QString &path, const QString &reason);

// A configuration file read all or nothing, as the window's load does.
struct LoadedFile
{
    CellImage cells{};
    QString portName;
};
// Where it cannot be read, says so on `console`.
std::optional<LoadedFile> loadOrReport(Console &console, const QString &path);

// The files of a system as check and report read them: the devices that could be read, and
// the files that could not, each under the name the check gives it.
struct SiteRead
{
    QList<SiteDevice> devices;
    QStringList deviceFiles;  // each device's file
    QList<SiteFinding> notes; // a file given under several names
    QList<UncheckedFile> unchecked;
};
// `progress` hears each file read.
SiteRead readSite(const SiteInputs &site, WorkProgress *progress = nullptr);

// check and report: the system the arguments name (a folder stands for its .rt1 files, one
// file under several names is one device); nothing, with the message said, where they name
// none.
std::optional<SiteInputs> siteOrReport(Console &console, const QStringList &paths);
// Why `output` may not be written: outputProblem(), or that it would overwrite one of the
// site's device files (overDeviceFile, `theWhat` naming it). Empty where it may.
QString siteOutputProblem(const QString &output, const SiteInputs &site, const QString &theWhat);
// The site read and checked as site work (runSiteWork, `stopLine` on a stop signal). False,
// with the message said, where memory ran out.
bool readAndCheck(Console &console, const SiteInputs &site, const QString &stopLine, SiteRead &read,
                  QList<SiteFinding> &findings);
// On standard output: a line for each file not checked, then the findings and the summary.
void printSiteCheck(Console &console, const SiteRead &site, const QList<SiteFinding> &findings);

} // namespace zarvik::ctl
