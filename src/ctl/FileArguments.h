#pragma once

#include "ConfigImage.h"
#include "SiteCheck.h"
#include "SiteFiles.h"
#include "SiteReport.h"
#include "WorkProgress.h"

#include <QString>
#include <optional>

namespace zarvik::ctl {

// Why a file could not be written at path (its folder missing or not writable, the file
// itself not writable or a folder); empty when it can.
QString outputProblem(const QString &path);

// " Fehler bei "Datei laden!"" with the reason and the file.
QString loadErrorText(const QString &path, const QString &reason);

// A configuration file read all or nothing, as the window's load does.
struct LoadedFile
{
    CellImage cells{};
    QString portName;
};
std::optional<LoadedFile> loadOrReport(const QString &path);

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
// On standard output: a line for each file not checked, then the findings and the summary.
void printSiteCheck(const SiteRead &site, const QList<SiteFinding> &findings);

} // namespace zarvik::ctl
