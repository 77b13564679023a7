#pragma once

#include "ConfigImage.h"
#include "ProgrammingEffect.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The Anlagenbuch: what was done to the devices of a system, one line per event in a plain
// text file in the system's folder. Lines are only ever added, each in one write, so a crash
// or a full disk leaves every earlier line whole. The site check never reads it as a device
// (it is no .rt1 file).
namespace zarvik::siterecord {

inline constexpr char kFileName[] = "anlagenbuch.txt";

enum class Event {
    ReadIn,            // "ausgelesen": read into the folder
    FixTaken,          // "Vorschlag übernommen"
    FixUndone,         // "Vorschlag rückgängig"
    Programmed,        // "programmiert"
    ProgrammedChecked, // "programmiert und geprüft"
    Failed,            // "Programmieren fehlgeschlagen"
};

struct Line
{
    QDateTime when;
    Event event = Event::ReadIn;
    QString device; // the device's file name in the folder
    QString detail; // what happened, in words
    QString mark;   // the file's configuration when it was programmed (contentMark)
};

// The record's path in a system's folder.
QString pathIn(const QString &folder);

// Adds a line for the device file `deviceFile` of its folder; `cells` (the configuration
// programmed) gives the line its mark. Returns why it could not be written, empty when done.
QString add(const QString &deviceFile, Event event, const QString &detail,
            const CellImage *cells = nullptr, const QDateTime &when = QDateTime::currentDateTime());

// Adds the line of a programming that reached the device (nothing for ProgrammingEffect::None):
// programmed, programmed and checked, or failed. `cells` is the configuration programmed.
QString addProgramming(const QString &deviceFile, ProgrammingEffect effect, const QString &detail,
                       const CellImage &cells);

// "an /dev/ttyUSB0; vorher eigene Adresse 9": an event's detail with the port it used.
QString recordDetail(const QString &port, const QString &more);

// The lines as they stand; those it cannot read are passed over.
QList<Line> lines(const QString &folder);

// What the record says of one device.
struct Device
{
    QDateTime programmed;      // its last programming; invalid: never programmed
    bool checked = false;      // that programming was read back and compared
    QDateTime failed;          // a failed programming after it, the last one; invalid: none
    bool changedSince = false; // the file holds another configuration than was programmed

    bool operator==(const Device &) const = default;
};
// `cells` is the device's file as it is now.
Device deviceFrom(const QList<Line> &lines, const QString &deviceName, const CellImage &cells);

// What the records say of many device files, each folder's record read once.
class Records
{
public:
    // Of the device file `file` with the configuration `cells` now; nothing where its folder
    // is no system's (`systemFolder`, the system opened, keeps one even with one file).
    std::optional<Device> of(const QString &file, const CellImage &cells,
                             const QString &systemFolder = {});

private:
    struct Folder
    {
        bool kept = false;
        QList<Line> lines;
    };
    QHash<QString, Folder> m_folders;
};

// "programmiert und geprüft am 03.01.2027 18:58, Datei seither geändert", "nie programmiert",
// "Programmieren fehlgeschlagen am 03.01.2027 19:02 (zuvor programmiert am …)".
QString stateText(const Device &device);

// A short mark of a configuration as a programming sends it (cells 0 to 123, after the
// window's rules); equal for the same settings.
QString contentMark(const CellImage &cells);

} // namespace zarvik::siterecord
