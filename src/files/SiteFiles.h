#pragma once

#include "Rt1File.h"

#include <QList>
#include <QString>
#include <QStringList>

// The files of a radio system ("Anlage") as the site check takes them: a folder stands for
// the .rt1 files directly in it (its subfolders, a backups folder among them, are not
// read); a file stands for itself; one file under several names is taken once. A file that
// cannot be read stays among them, so that the check names it instead of leaving it out.
namespace zarvik {

struct SiteInputs
{
    QStringList files;                 // in the order given, a folder's files by name
    QList<QStringList> otherSpellings; // for each file, the further names it was given under
    // A folder without .rt1 files or one that cannot be read, a file given that is not there;
    // empty if none.
    QString problem;
};

// A folder's temporary files that an interrupted run left there are removed on the way
// (fs::removeLeftTemporaries).
SiteInputs siteInputs(const QStringList &paths);

// The entries directly in a folder whose names end in .rt1, in any case, sorted by name and
// named exactly as the system has them: also those that cannot be read (loadSiteFile says
// why), but no folders. Why the folder cannot be read goes to `problem`.
QStringList siteFilesIn(const QString &folder, QString &problem);

// A device's file read for the site check, never waiting on it: only a regular file is
// opened. On failure errorText says why in the words of "nicht geprüft: NAME (why)": "ein
// Verweis, der ins Leere zeigt", "keine Datei, sondern eine FIFO", "ein Verweis auf ein
// Gerät", "nicht lesbar: keine Berechtigung", "Zeile 61 ist keine Zahl", ...
rt1::LoadResult loadSiteFile(const QString &path);

// Never over a device's file: why `output` may not be written, whatever name leads to one of
// `deviceFiles` ("das Bild würde die Gerätedatei pumpe.rt1 überschreiben", `theWhat` being
// "das Bild"); empty where it is none of them.
QString overDeviceFile(const QString &output, const QStringList &deviceFiles,
                       const QString &theWhat);

} // namespace zarvik
