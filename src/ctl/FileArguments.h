#pragma once

#include "ConfigImage.h"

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

} // namespace zarvik::ctl
