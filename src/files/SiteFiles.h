#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The files of a radio system ("Anlage") as the site check takes them: a folder stands for
// the .rt1 files directly in it (its subfolders, a backups folder among them, are not
// read); a file stands for itself; one file under several names is taken once.
namespace zarvik {

struct SiteInputs
{
    QStringList files;                 // in the order given, a folder's files by name
    QList<QStringList> otherSpellings; // for each file, the further names it was given under
    QString problem; // a folder without .rt1 files, or one that cannot be read; empty if none
};

SiteInputs siteInputs(const QStringList &paths);

// The .rt1 files directly in a folder, sorted by name; their case does not matter.
QStringList siteFilesIn(const QString &folder);

} // namespace zarvik
