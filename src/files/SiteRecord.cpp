/*
 * Keeps a text record per folder, one tab-separated line for each event of a device, and derives
 * from it when a device was last programmed and whether its file has changed since. add appends a
 * line, with a mark of the configuration where cells are given; lines reads them back, skipping
 * what it does not recognise. Records::of reads a folder once, and deviceFrom replays its lines in
 * file order for one device, whose state stateText puts into words. Writer and reader share the
 * words, the time format and the order of fields, so these have to change together.
 */
#include "SiteRecord.h"

#include "FileSystem.h"
#include "NewFile.h"
#include "SameFile.h"
#include "SiteFiles.h"
#include "VisibleText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <utility>

namespace zarvik::siterecord {

namespace {

// These words are stored in the file and looked up again by lines. If one is changed, existing
// lines with the old word are skipped, and a programming noted there is forgotten.
constexpr std::array<std::pair<Event, const char *>, 6> kWords{{
    {Event::ReadIn, "ausgelesen"},
    {Event::FixTaken, "Vorschlag übernommen"},
    {Event::FixUndone, "Vorschlag rückgängig"},
    {Event::Programmed, "programmiert"},
    {Event::ProgrammedChecked, "programmiert und geprüft"},
    {Event::Failed, "Programmieren fehlgeschlagen"},
}};

// Used for writing and for parsing. It holds no time zone, so times are read back as local time.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kMarkWord = QStringLiteral("Inhalt ");

// One line holds no line break and no tab of its own: they separate lines and fields.
QString field(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// The one place that forms the record's path, so that add and lines meet in the same file.
QString pathIn(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kFileName));
}

// Both rule sets are applied to a copy first, so that cells a programming sets anyway make no
// difference. Marks already in records are compared with new ones: another way of computing them
// would make devices look changed that are not.
QString contentMark(const CellImage &cells)
{
    CellImage sent = cells;
    applyShowRules(sent, Mode::Normal);
    applyProgrammingStart(sent);
    // FNV-1a over the cells that say which configuration it is.
    std::uint32_t hash = 2166136261u;
    for (int i = 0; i < cell::kToolVersionMajor; ++i) {
        hash ^= sent[i];
        hash *= 16777619u;
    }
    // Padded to eight hex digits, so a hash of 0xabc gives "00000abc".
    return QStringLiteral("%1").arg(hash, 8, 16, QLatin1Char('0'));
}

QString add(const QString &deviceFile, Event event, const QString &detail, const CellImage *cells,
            const QDateTime &when)
{
    const QFileInfo info(deviceFile);
    QString word;
    for (const auto &[e, w] : kWords) {
        if (e == event)
            word = QString::fromUtf8(w);
    }
    // The order is what lines relies on: time, word, file name, detail and, where cells are given,
    // the mark as fifth field.
    QStringList fields{when.toString(kTimeFormat), word, field(info.fileName()), field(detail)};
    if (cells)
        fields << kMarkWord + contentMark(*cells);
    // CR LF: the record is read in Windows' editor as well.
    QByteArray line = (fields.join(QLatin1Char('\t')) + QStringLiteral("\r\n")).toUtf8();
    // A line torn by a crash stays as it is, and this one starts on a line of its own.
    if (QFile last(pathIn(info.absolutePath()));
        last.open(QIODevice::ReadOnly) && last.size() > 0 && last.seek(last.size() - 1)) {
        // If the file ends in "...programm" without a line feed, the new line gets a CR LF in
        // front; otherwise both would run together and be misread as one. The file is closed again
        // before the append below.
        char end = 0;
        if (last.getChar(&end) && end != '\n')
            line.prepend("\r\n");
    }
    const int error = fs::appendToFile(pathIn(info.absolutePath()), line);
    return error == 0 ? QString()
                      : QStringLiteral("Anlagenbuch nicht geschrieben: %1 (%2)")
                            .arg(writeErrorReason(error), pathIn(info.absolutePath()));
}

QString addProgramming(const QString &deviceFile, ProgrammingEffect effect, const QString &detail,
                       const CellImage &cells)
{
    // An attempt without effect on the device leaves no line, so its last known state stands. The
    // other cases pass the cells on, so that the line carries a mark.
    switch (effect) {
    case ProgrammingEffect::None:
        return {};
    case ProgrammingEffect::Programmed:
        return add(deviceFile, Event::Programmed, detail, &cells);
    case ProgrammingEffect::Checked:
        return add(deviceFile, Event::ProgrammedChecked, detail, &cells);
    case ProgrammingEffect::Failed:
        return add(deviceFile, Event::Failed, detail, &cells);
    }
    return {};
}

// With port "COM3" and "eigene Adresse 7" this gives "an COM3; eigene Adresse 7"; without `more`,
// just "an COM3".
QString recordDetail(const QString &port, const QString &more)
{
    const QString at = QStringLiteral("an ") + visibleText(port);
    return more.isEmpty() ? at : at + QStringLiteral("; ") + more;
}

// Lines come in file order. A record that does not exist or cannot be opened gives an empty list,
// with no error told apart.
QList<Line> lines(const QString &folder)
{
    QList<Line> result;
    QFile file(pathIn(folder));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Splitting at the line feed leaves the CR at the end, which trimmed takes off. The empty
        // rest after the last line has a single field and is skipped below.
        const QStringList fields = QString::fromUtf8(raw).trimmed().split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue; // a line cut short, or one of a person
        Line line;
        line.when = QDateTime::fromString(fields.at(0), kTimeFormat);
        const auto known = std::find_if(kWords.begin(), kWords.end(), [&](const auto &w) {
            return fields.at(1) == QString::fromUtf8(w.second);
        });
        if (!line.when.isValid() || known == kWords.end())
            continue;
        line.event = known->first;
        line.device = fields.at(2);
        line.detail = fields.at(3);
        // Without a fifth field the mark stays empty, and deviceFrom then makes no claim about
        // later changes.
        if (fields.size() > 4 && fields.at(4).startsWith(kMarkWord))
            line.mark = fields.at(4).mid(kMarkWord.size());
        result << line;
    }
    return result;
}

// Later lines win by their place in the file, not by their time. Read-ins and fixes have no
// influence on the state.
Device deviceFrom(const QList<Line> &lines, const QString &deviceName, const CellImage &cells)
{
    Device device;
    QString mark;
    for (const Line &line : lines) {
        if (line.device != deviceName)
            continue;
        if (line.event == Event::Programmed || line.event == Event::ProgrammedChecked) {
            device.programmed = line.when;
            device.checked = line.event == Event::ProgrammedChecked;
            // A new programming outdates an earlier failure, while a failure leaves the
            // programming before it standing. Programmed at 10:00 and failed at 11:00 thus gives
            // both times, and stateText names both.
            device.failed = {};
            mark = line.mark;
        } else if (line.event == Event::Failed) {
            device.failed = line.when;
        }
    }
    // Said only when there is a programming with a mark to compare; a missing mark counts as
    // unchanged.
    device.changedSince =
        device.programmed.isValid() && !mark.isEmpty() && mark != contentMark(cells);
    return device;
}

// Nothing is returned for a file of no system; a device of a system without lines yet gets an
// empty Device instead, which stateText calls "nie programmiert".
std::optional<Device> Records::of(const QString &file, const CellImage &cells,
                                  const QString &systemFolder)
{
    const QFileInfo info(file);
    const QString path = info.absolutePath();
    auto folder = m_folders.find(path);
    if (folder == m_folders.end()) {
        QString problem;
        // The opened folder counts even with a single device in it. Elsewhere the file itself is
        // among those listed, so it takes more than one for a system.
        const bool kept = (!systemFolder.isEmpty() && sameFile(path, systemFolder)) ||
                          siteFilesIn(path, problem).size() > 1;
        folder = m_folders.insert(path, {kept, kept ? lines(path) : QList<Line>()});
    }
    if (!folder->kept)
        return std::nullopt;
    return deviceFrom(folder->lines, info.fileName(), cells);
}

QString stateText(const Device &device)
{
    const auto at = [](const QDateTime &when) {
        return when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    };
    QString programmed;
    if (device.programmed.isValid())
        programmed = (device.checked ? QStringLiteral("programmiert und geprüft am ")
                                     : QStringLiteral("programmiert am ")) +
                     at(device.programmed);
    // A failure goes first, since it is newer than the programming given in brackets, if there is
    // one. Whether the file changed since is not said in this case.
    if (device.failed.isValid())
        return QStringLiteral("Programmieren fehlgeschlagen am ") + at(device.failed) +
               QStringLiteral(" (zuvor ") +
               (programmed.isEmpty() ? QStringLiteral("nie programmiert") : programmed) +
               QLatin1Char(')');
    if (programmed.isEmpty())
        return QStringLiteral("nie programmiert");
    return device.changedSince ? programmed + QStringLiteral(", Datei seither geändert")
                               : programmed;
}

} // namespace zarvik::siterecord
