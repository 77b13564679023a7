#pragma once

#include "ConfigImage.h"
#include "DrawnFile.h"
#include "SiteCheck.h"
#include "WorkProgress.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The Anlagenbericht: what a radio system ("Anlage") is and what its check found, as a PDF to
// hand over with the system. Shared by the site window and zarvikctl report.
namespace zarvik {

// One device of the report.
struct ReportDevice
{
    QString name; // as the check names it (siteDeviceNames)
    CellImage cells{};
    QString file;       // its file as given; empty for the main window's image
    QDateTime modified; // the file's last change; invalid without a file
    // What the system's record says of it ("programmiert und geprüft am 03.01.2027 18:58");
    // empty where no record is kept (the main window's image, a file of no system).
    QString record;
};

// A file of the system that could not be checked: its name as the check calls it
// (siteDeviceNames), and why.
struct UncheckedFile
{
    QString name;
    QString why;
    // "nicht geprüft: pumpe.rt1 (Zeile 61 ist keine Zahl)"
    QString line() const;
};

struct SiteReport
{
    QString siteName; // the folder's name or one given; may be empty
    QDateTime made;   // the date and time in the title
    QList<ReportDevice> devices;
    QList<SiteFinding> findings;    // checkSite's for these devices, in this order
    QList<UncheckedFile> unchecked; // in the order of the files
};

// "14.03.2026, 10:22 Uhr".
QString reportTimeText(const QDateTime &time);

// The report as a PDF on A4 pages, no text below 8 pt: the title with the system's name, date
// and time; the picture of the site, beside the title where it fits, else on pages of its own
// (landscape where that holds it better, in parts where one page cannot hold it with its text
// at 8 pt); the files not checked, the findings with their levels and the summary; a section
// for every device with its file, the file's time and every setting in the window's words;
// "Seite n von m" on every page. Its bytes go into `sink`; `progress` hears each device set and
// each page written, and may stop it.
DrawnFile drawReport(const SiteReport &report, WorkProgress &progress, FileSink &sink);
DrawnFile drawReport(const SiteReport &report, WorkProgress &progress);
// The bytes alone; empty where the drawing failed.
QByteArray siteReportPdf(const SiteReport &report);

} // namespace zarvik
