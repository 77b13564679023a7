#pragma once

#include "ConfigImage.h"

#include <QString>

#include <optional>

// Which device of a system ("Anlage", the .rt1 files of one folder) is on the line, read
// before a programming, so that the file programmed reaches the device it was meant for.
namespace zarvik {

// Another device of the system: its file and its own address B.
struct OtherDevice
{
    QString file;
    int ownAddress = 0;
};

// Whether `file` lies in a folder with other .rt1 files: a system in which the device on the
// line can be told apart. A backup is of no system.
bool inSystem(const QString &file);

// The device read from the line, before `programmed` (the image of `file`) is programmed
// into it: another device of the file's system when it holds that device's configuration,
// or that device's own address while `programmed` has another. A device with the start
// values, or with the programmed file's own address, is none: it is the one meant.
std::optional<OtherDevice> otherDeviceOfSystem(const QString &file, const CellImage &programmed,
                                               const CellImage &device);

// "pumpe.rt1 (Adresse 9), nicht empfaenger.rt1 (Adresse 3)"
QString otherDeviceText(const OtherDevice &other, const QString &file, const CellImage &programmed);

} // namespace zarvik
