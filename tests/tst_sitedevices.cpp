// The devices of a system as files: a folder opened and another one after it, files that
// cannot be read kept with their reason and read again, a proposed fix taken into a file and
// undone with the old file kept as a backup, a device read from the line saved under a name
// of its own.
#include "Backups.h"
#include "FileCases.h"
#include "FileLinks.h"
#include "FileSystem.h"
#include "NewFile.h"
#include "Rt1File.h"
#include "SiteCells.h"
#include "SiteDevices.h"
#include "SiteFiles.h"
#include "SiteIdentity.h"
#include "SiteRecord.h"
#include "VisibleText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include "FileSizeLimit.h"

#include <csignal>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace zarvik;
using namespace sitetest;

namespace {
// The record's lines without their time: "event | device | detail | mark".
QStringList recordText(const QString &folder)
{
    QStringList result;
    const QString text = QString::fromUtf8(testsupport::readFile(siterecord::pathIn(folder)));
    for (const QString &line : text.split("\r\n", Qt::SkipEmptyParts))
        result << line.split('\t').mid(1).join(" | ");
    return result;
}

QStringList names(const SiteDevices &site)
{
    QStringList result;
    for (const SiteDevices::Entry &e : site.entries())
        result << QFileInfo(e.path).fileName();
    return result;
}

bool writeConfig(const QString &path, const CellImage &cells, const QString &port = "COM1")
{
    return testsupport::writeFile(path, rt1::encodeLines(rt1::buildLines(cells, port, "2.10")));
}

QByteArray badLine61()
{
    QStringList lines = rt1::buildLines(cells({.receiveFrom = 1, .own = 1, .target = 1}),
                                        QStringLiteral("COM1"), "2.10");
    lines[60] = QStringLiteral("x");
    return rt1::encodeLines(lines);
}

// A folder's entries, hidden ones too.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({".zarvik-*"}, QDir::Files | QDir::Hidden | QDir::System);
}

// The fix rule 7 proposes for the fixture (sirene.rt1 listens to 7, pumpe.rt1 has B 1).
SiteFix firstFix(const SiteDevices &site)
{
    QList<SiteDevice> devices;
    for (const SiteDevices::Entry &e : site.entries())
        devices << SiteDevice{QFileInfo(e.path).fileName(), e.cells};
    const QList<SiteFinding> findings = checkSite(devices);
    return findings.isEmpty() || !findings.first().fix ? SiteFix{-1, {}, 0} : *findings.first().fix;
}

// A process id no process has (on Windows ids are multiples of 4 below this).
constexpr char kGonePid[] = "4294967292";

// Each entry as "name: problem", or the name alone where it was read.
QString entriesText(const SiteDevices &site)
{
    QStringList lines;
    for (const SiteDevices::Entry &e : site.entries())
        lines << visibleText(QFileInfo(e.path).fileName()) +
                     (e.problem.isEmpty() ? QString() : ": " + e.problem);
    return lines.join('\n');
}
} // namespace

class TestSiteDevices : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void folders();
    void unreadable_data();
    void unreadable();
    void readAgain();
    void fixAndUndo();
    void newDevice_data();
    void newDevice();
    void deviceOnTheLine_data();
    void deviceOnTheLine();
    void recordAcrossRuns();
    void recordLinesWhole();
    void newFileNeverReplaces_data();
    void newFileNeverReplaces();
    void killedWhileWriting();
    void leftTemporaries_data();
    void leftTemporaries();
    void fixKeepsTheFile_data();
    void fixKeepsTheFile();
    void changedMeanwhile();
    void refusedWrites_data();
    void refusedWrites();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSiteDevices::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath("anlage/backups"));
    QVERIFY(QDir(m_dir->path()).mkpath("andere"));
    // Rule 7: pumpe.rt1 sends to sirene.rt1, which listens to address 7.
    QVERIFY(writeConfig(path("anlage/pumpe.rt1"),
                        cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends})));
    QVERIFY(writeConfig(path("anlage/sirene.rt1"),
                        cells({.receiveFrom = 7, .own = 2, .target = 1, .flags = 0}),
                        "/dev/ttyUSB1"));
    QVERIFY(writeConfig(path("anlage/backups/alt.rt1"),
                        cells({.receiveFrom = 9, .own = 9, .target = 9})));
    QVERIFY(writeConfig(path("andere/tor.rt1"), cells({.receiveFrom = 5, .own = 5, .target = 5})));
    QVERIFY(writeConfig(path("lose.rt1"), cells({.receiveFrom = 3, .own = 3, .target = 3})));
}

// A name of bytes, which the temporary folder's removal cannot take.
void TestSiteDevices::cleanup()
{
    testsupport::removeFileNamed(path("anlage"), "Tor\xe4.rt1");
}

void TestSiteDevices::folders()
{
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    QCOMPARE(names(site), (QStringList{"pumpe.rt1", "sirene.rt1"}));
    // A file from elsewhere stays where it is and in the system.
    const SiteDevices::Added added = site.addFiles({path("lose.rt1"), path("anlage/./pumpe.rt1")});
    QCOMPARE(added.known, QStringList{"pumpe.rt1"});
    QCOMPARE(names(site), (QStringList{"pumpe.rt1", "sirene.rt1", "lose.rt1"}));
    // Another folder replaces the first one's files, not the one added from elsewhere.
    QCOMPARE(site.openFolder(path("andere")), QString());
    QCOMPARE(names(site), (QStringList{"lose.rt1", "tor.rt1"}));
    QCOMPARE(site.folder(), path("andere"));
    QCOMPARE(site.openFolder(path("fehlt")),
             "Ordner " + QDir::toNativeSeparators(path("fehlt")) + " nicht vorhanden");
    QCOMPARE(site.folder(), path("andere"));
}

// Every .rt1 entry of the folder is an entry, those that cannot be read with the reason: none
// is left out, none is waited on.
void TestSiteDevices::unreadable_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("a bad line") << "bad"
                                << QStringList{"pumpe.rt1", "sirene.rt1",
                                               "tor.rt1: Zeile 61 ist keine Zahl"};
    QTest::newRow("a Windows-1252 name")
        << "cp1252" << QStringList{"Tor\\xE4.rt1", "pumpe.rt1", "sirene.rt1"};
    QTest::newRow("a FIFO") << "fifo"
                            << QStringList{"pumpe.rt1", "sirene.rt1",
                                           "tor.rt1: keine Datei, sondern eine FIFO"};
    QTest::newRow("a dangling link")
        << "dangling"
        << QStringList{"pumpe.rt1", "sirene.rt1", "tor.rt1: ein Verweis, der ins Leere zeigt"};
    QTest::newRow("a link to /dev/zero")
        << "zero" << QStringList{"pumpe.rt1", "sirene.rt1", "tor.rt1: ein Verweis auf ein Gerät"};
    QTest::newRow("a link loop") << "loop"
                                 << QStringList{"pumpe.rt1", "sirene.rt1",
                                                "tor.rt1: nicht lesbar: zu viele Ebenen "
                                                "symbolischer Verweise"};
    QTest::newRow("a file nobody may read")
        << "nobody"
        << QStringList{"pumpe.rt1", "sirene.rt1", "tor.rt1: nicht lesbar: keine Berechtigung"};
    // Not opened: the folder's files cannot be known.
    QTest::newRow("a folder nobody may read")
        << "nobody folder" << QStringList{"Ordner @/anlage nicht lesbar: keine Berechtigung"};
}

void TestSiteDevices::unreadable()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, entries);
    if (kind != QLatin1String("bad") && !testsupport::onLinux())
        QSKIP("FIFOs, links to devices, names of bytes and user nobody are POSIX's");
    const QString tor = path("anlage/tor.rt1");
    bool made = true;
    if (kind == QLatin1String("bad"))
        made = testsupport::writeFile(tor, badLine61());
    else if (kind == QLatin1String("cp1252"))
        made = testsupport::writeFileNamed(
            path("anlage"), "Tor\xe4.rt1",
            rt1::encodeLines(
                rt1::buildLines(cells({.receiveFrom = 5, .own = 5, .target = 5}), "COM1", "2.10")));
    else if (kind == QLatin1String("fifo"))
        made = testsupport::makeFifo(tor);
    else if (kind == QLatin1String("dangling"))
        made = testsupport::makeSymbolicLink(path("anlage/fehlt.rt1"), tor);
    else if (kind == QLatin1String("zero"))
        made = testsupport::makeSymbolicLink("/dev/zero", tor);
    else if (kind == QLatin1String("loop"))
        made = testsupport::makeSymbolicLink("tor.rt1", tor);
    else if (kind == QLatin1String("nobody"))
        made = writeConfig(tor, cells({.receiveFrom = 5, .own = 5, .target = 5})) &&
               testsupport::openToEveryone(m_dir->path()) && testsupport::closeToOthers(tor);
    else if (kind == QLatin1String("nobody folder"))
        made = testsupport::openToEveryone(m_dir->path()) &&
               testsupport::closeToOthers(path("anlage"));
    QVERIFY(made);
    entries.replaceInStrings(QStringLiteral("@"), m_dir->path());

    const auto open = [this] {
        SiteDevices site;
        const QString problem = site.openFolder(path("anlage"));
        return (problem.isEmpty() ? entriesText(site) : problem).toUtf8();
    };
    QByteArray text;
    if (kind.startsWith(QLatin1String("nobody"))) {
        QString why;
        const std::optional<QByteArray> asNobody = testsupport::asNobody(open, why);
        if (!asNobody)
            QSKIP(qPrintable(why));
        text = *asNobody;
    } else {
        text = open();
    }
    QCOMPARE(QString::fromUtf8(text), entries.join('\n'));
}

// A file that cannot be read, added from elsewhere, is kept and named; once mended on disk it
// is read with the next refresh.
void TestSiteDevices::readAgain()
{
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    QVERIFY(testsupport::writeFile(path("kaputt.rt1"), badLine61()));
    const SiteDevices::Added added = site.addFiles({path("kaputt.rt1")});
    QCOMPARE(added.unread, QStringList{"kaputt.rt1 (Zeile 61 ist keine Zahl)"});
    QCOMPARE(entriesText(site), "pumpe.rt1\nsirene.rt1\nkaputt.rt1: Zeile 61 ist keine Zahl");
    site.refresh();
    QCOMPARE(entriesText(site), "pumpe.rt1\nsirene.rt1\nkaputt.rt1: Zeile 61 ist keine Zahl");

    QVERIFY(writeConfig(path("kaputt.rt1"), cells({.receiveFrom = 4, .own = 4, .target = 4})));
    QVERIFY(site.refresh());
    QCOMPARE(entriesText(site), "pumpe.rt1\nsirene.rt1\nkaputt.rt1");
    QCOMPARE(int(site.entries().at(2).cells[cell::kOwnAddress]), 4);
}

// The fix of rule 7 into sirene.rt1, the old file kept as a backup first; then undone.
void TestSiteDevices::fixAndUndo()
{
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    QList<SiteDevice> devices;
    for (const SiteDevices::Entry &e : site.entries())
        devices << SiteDevice{QFileInfo(e.path).fileName(), e.cells};
    const QList<SiteFinding> findings = checkSite(devices);
    QVERIFY(!findings.isEmpty());
    QVERIFY(findings.first().fix.has_value());
    const QByteArray before = testsupport::readFile(path("anlage/sirene.rt1"));
    const QString backups = path("sicherungen");

    QString why;
    SiteDevices::Change change;
    why = site.applyFix(findings.first().fix->device, *findings.first().fix, backups, change);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(change.text, "sirene.rt1: Empfang von Adresse 7 → 1");
    const rt1::LoadResult fixed = rt1::loadFile(path("anlage/sirene.rt1"));
    QVERIFY(fixed.ok);
    QCOMPARE(int(fixed.cells[cell::kReceiveFrom]), 1);
    QCOMPARE(fixed.portName, "/dev/ttyUSB1");
    QCOMPARE(int(site.entries().at(1).cells[cell::kReceiveFrom]), 1);
    // The backup: the old file itself.
    const QStringList kept = QDir(backups).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept.first().endsWith("_sirene.rt1"), qPrintable(kept.first()));
    QCOMPARE(testsupport::readFile(QDir(backups).filePath(kept.first())), before);

    QCOMPARE(site.undo(change), QString());
    QCOMPARE(testsupport::readFile(path("anlage/sirene.rt1")), before);
    QCOMPARE(int(site.entries().at(1).cells[cell::kReceiveFrom]), 7);
    QCOMPARE(QDir(backups).entryList(QDir::Files), kept);
}

void TestSiteDevices::newDevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("suggested") << "Gerät 3"
                               << "";
    QTest::newRow("taken, other case") << "PUMPE"
                                       << "Den Namen „PUMPE“ hat schon ein Gerät dieser Anlage.";
    QTest::newRow("a slash") << "a/b"
                             << "Ein Name darf keines der Zeichen /\\:*?\"<>| enthalten.";
    QTest::newRow("empty") << "  "
                           << "Bitte einen Namen angeben.";
    // A file name holds at most 255 bytes (on Windows 255 UTF-16 units).
    const QString tooLong = QStringLiteral("Der Name ist zu lang für einen Dateinamen.");
    QTest::newRow("300 characters") << QString(300, 'x') << tooLong;
    QTest::newRow("250 bytes and .rt1") << QString(125, u'ä') << "";
#ifndef Q_OS_WIN
    QTest::newRow("252 bytes and .rt1") << QString(126, u'ä') << tooLong;
#endif
}

void TestSiteDevices::newDevice()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    const CellImage read = cells({.receiveFrom = 2, .own = 4, .target = 2});
    // Offered before the device is read: its address is not known yet.
    QCOMPARE(site.suggestedName(), "Gerät 3");
    QCOMPARE(site.nameProblem(name), problem);
    QCOMPARE(site.saveNew(name, read, "/dev/ttyUSB0"), problem);
    if (!problem.isEmpty()) {
        QCOMPARE(names(site), (QStringList{"pumpe.rt1", "sirene.rt1"}));
        return;
    }
    const QString file = name + ".rt1";
    QCOMPARE(names(site), (QStringList{"pumpe.rt1", "sirene.rt1", file}));
    const rt1::LoadResult saved = rt1::loadFile(path("anlage/" + file));
    QVERIFY(saved.ok);
    QCOMPARE(saved.cells, read);
    QCOMPARE(saved.portName, "/dev/ttyUSB0");
    // Now taken: the next suggestion and a second save under it.
    QCOMPARE(site.suggestedName(), "Gerät 4");
    QCOMPARE(site.saveNew(name, read, "/dev/ttyUSB0"),
             "Den Namen „" + name + "“ hat schon ein Gerät dieser Anlage.");
}

// Before pumpe.rt1 (B 1) is programmed, the device read from the line: another device of
// its system, or the one meant. sirene.rt1 beside it has B 2; the backups folder is no part.
void TestSiteDevices::deviceOnTheLine_data()
{
    QTest::addColumn<CellImage>("device");
    QTest::addColumn<QString>("other"); // empty: the device meant
    CellImage start;
    initdata(start);
    CellImage sirene = cells({.receiveFrom = 7, .own = 2, .target = 1, .flags = 0});
    applyProgrammingStart(sirene);
    sirene[cell::kToolVersionMajor] = 1; // programmed by an older tool
    QTest::newRow("sirene.rt1 as programmed") << sirene
                                              << "sirene.rt1 (Adresse 2), nicht "
                                                 "pumpe.rt1 (Adresse 1)";
    QTest::newRow("another configuration with sirene.rt1's address")
        << cells({.receiveFrom = 4, .own = 2, .target = 4, .flags = kSends})
        << "sirene.rt1 (Adresse 2), nicht pumpe.rt1 (Adresse 1)";
    QTest::newRow("the start values") << start << QString();
    QTest::newRow("pumpe.rt1's own address")
        << cells({.receiveFrom = 9, .own = 1, .target = 9}) << QString();
    QTest::newRow("a device of no file, another address")
        << cells({.receiveFrom = 5, .own = 5, .target = 5}) << QString();
    QTest::newRow("alt.rt1 of the backups folder")
        << cells({.receiveFrom = 9, .own = 9, .target = 9}) << QString();
}

void TestSiteDevices::deviceOnTheLine()
{
    QFETCH(CellImage, device);
    QFETCH(QString, other);
    const QString file = path("anlage/pumpe.rt1");
    QVERIFY(inSystem(file));
    QVERIFY(!inSystem(path("lose.rt1")));
    QVERIFY(!inSystem(path("andere/tor.rt1")));
    const CellImage programmed = cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends});
    const std::optional<OtherDevice> found = otherDeviceOfSystem(file, programmed, device);
    QCOMPARE(found ? otherDeviceText(*found, file, programmed) : QString(), other);
}

// What the round did survives it: a device read in, a fix taken, two programmings (one read
// back, one failed) as the main window and zarvikctl record them. The next run knows them,
// and tells a file changed since its programming from one saved again unchanged.
void TestSiteDevices::recordAcrossRuns()
{
    const QString folder = path("anlage");
    {
        SiteDevices site;
        QCOMPARE(site.openFolder(folder), QString());
        QCOMPARE(site.saveNew("Gerät B4", cells({.receiveFrom = 2, .own = 4, .target = 2}),
                              "/dev/ttyUSB0"),
                 QString());
        QList<SiteDevice> devices;
        for (const SiteDevices::Entry &e : site.entries())
            devices << SiteDevice{QFileInfo(e.path).fileName(), e.cells};
        const QList<SiteFinding> findings = checkSite(devices);
        QVERIFY(!findings.isEmpty() && findings.first().fix);
        SiteDevices::Change change;
        const QString why = site.applyFix(findings.first().fix->device, *findings.first().fix,
                                          path("sicherungen"), change);
        QVERIFY2(why.isEmpty(), qPrintable(why));
        QCOMPARE(site.takeRecordProblem(), QString());
        const QDateTime morning(QDate(2027, 1, 3), QTime(9, 5));
        QCOMPARE(siterecord::add(path("anlage/pumpe.rt1"), siterecord::Event::ProgrammedChecked,
                                 "an COM3; vorher eigene Adresse 9", &site.entries().at(0).cells,
                                 morning),
                 QString());
        QCOMPARE(siterecord::add(path("anlage/sirene.rt1"), siterecord::Event::Failed,
                                 "an COM3; keine Antwort: Zellen 0 bis 57 neu, Zelle 58 ungewiss",
                                 &site.entries().at(1).cells, morning.addSecs(60)),
                 QString());
    }
    const QStringList record = recordText(folder);
    QCOMPARE(record.size(), 4);
    QCOMPARE(record.at(0), "ausgelesen | Gerät B4.rt1 | an /dev/ttyUSB0; eigene Adresse 4");
    QCOMPARE(record.at(1), "Vorschlag übernommen | sirene.rt1 | sirene.rt1: Empfang von Adresse "
                           "7 → 1");
    QVERIFY2(record.at(2).startsWith("programmiert und geprüft | pumpe.rt1 | an COM3; vorher "
                                     "eigene Adresse 9 | Inhalt "),
             qPrintable(record.at(2)));
    QVERIFY(record.at(3).startsWith("Programmieren fehlgeschlagen | sirene.rt1 | "));

    SiteDevices next;
    QCOMPARE(next.openFolder(folder), QString());
    QCOMPARE(names(next), (QStringList{"Gerät B4.rt1", "pumpe.rt1", "sirene.rt1"}));
    QStringList states;
    for (const SiteDevices::Entry &e : next.entries())
        states << siterecord::stateText(e.record.value());
    QCOMPARE(states,
             (QStringList{"nie programmiert", "programmiert und geprüft am 03.01.2027 09:05",
                          "Programmieren fehlgeschlagen am 03.01.2027 09:06 (zuvor "
                          "nie programmiert)"}));

    // Saved again with the same settings (another port line): still as programmed.
    QVERIFY(writeConfig(path("anlage/pumpe.rt1"),
                        cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends}), "COM7"));
    next.refresh();
    QCOMPARE(siterecord::stateText(next.entries().at(1).record.value()),
             "programmiert und geprüft am 03.01.2027 09:05");
    // Another length: a change within the file system's time stamp tick is still seen.
    QVERIFY(writeConfig(path("anlage/pumpe.rt1"),
                        cells({.receiveFrom = 2, .own = 1, .target = 13, .flags = kSends})));
    QVERIFY(next.refresh());
    QCOMPARE(siterecord::stateText(next.entries().at(1).record.value()),
             "programmiert und geprüft am 03.01.2027 09:05, Datei seither geändert");
    // A programming after the failed one: programmed again, the failure past.
    QCOMPARE(siterecord::add(path("anlage/sirene.rt1"), siterecord::Event::Programmed, "an COM3",
                             &next.entries().at(2).cells,
                             QDateTime(QDate(2027, 1, 3), QTime(9, 7))),
             QString());
    QVERIFY(next.refresh());
    QCOMPARE(siterecord::stateText(next.entries().at(2).record.value()),
             "programmiert am 03.01.2027 09:07");
}

// Lines are added, never rewritten: a line torn by a crash stays and the next one is whole;
// a person's note is passed over; the record is never written through a link.
void TestSiteDevices::recordLinesWhole()
{
    const QString folder = path("anlage");
    const QByteArray torn = "2027-01-03 09:00:00\tprogrammiert\tpumpe.rt1\tan CO";
    const QByteArray note = "Kunde war da, Tor klemmt\r\n";
    QVERIFY(testsupport::writeFile(siterecord::pathIn(folder), note + torn));
    const QDateTime when(QDate(2027, 1, 3), QTime(10, 0));
    QCOMPARE(siterecord::add(path("anlage/sirene.rt1"), siterecord::Event::FixUndone, "a\tb\nc",
                             nullptr, when),
             QString());
    QCOMPARE(testsupport::readFile(siterecord::pathIn(folder)),
             note + torn + "\r\n2027-01-03 10:00:00\tVorschlag rückgängig\tsirene.rt1\ta b c\r\n");
    const QList<siterecord::Line> lines = siterecord::lines(folder);
    QCOMPARE(lines.size(), 2); // the torn line has its four fields: it counts
    QCOMPARE(lines.at(1).event, siterecord::Event::FixUndone);
    QCOMPARE(lines.at(1).when, when);

#ifdef Q_OS_UNIX
    const QString elsewhere = path("andere/fremd.txt");
    QVERIFY(testsupport::writeFile(elsewhere, "fremd\n"));
    QVERIFY(QFile::remove(siterecord::pathIn(folder)));
    QVERIFY(testsupport::makeSymbolicLink(elsewhere, siterecord::pathIn(folder)));
    const QString refused =
        siterecord::add(path("anlage/sirene.rt1"), siterecord::Event::ReadIn, "x", nullptr, when);
    QVERIFY2(refused.startsWith("Anlagenbuch nicht geschrieben: "), qPrintable(refused));
    QCOMPARE(testsupport::readFile(elsewhere), QByteArray("fremd\n"));
#endif
}

// A new file (a backup, a device read in) is never made over anything in its place; where
// it is refused, nothing of it stays beside it either.
void TestSiteDevices::newFileNeverReplaces_data()
{
    QTest::addColumn<QString>("there"); // what is in the new file's place
    QTest::newRow("nothing") << "";
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link that leads nowhere") << "dangling";
}

void TestSiteDevices::newFileNeverReplaces()
{
    QFETCH(QString, there);
    const QString folder = path("anlage");
    const QString target = path("anlage/neu.rt1");
    const QString elsewhere = path("andere/tor.rt1");
    const QByteArray torBytes = testsupport::readFile(elsewhere);
    const QByteArray bytes = "1\r\n2\r\n";
    // Opened before anything is in that place: then it appears, as by another program.
    SiteDevices site;
    QCOMPARE(site.openFolder(folder), QString());
    bool made = true;
    if (there == "file")
        made = testsupport::writeFile(target, "schon da\r\n");
    else if (there == "link")
        made = testsupport::makeSymbolicLink(elsewhere, target);
    else if (there == "dangling")
        made = testsupport::makeSymbolicLink(path("andere/fehlt.rt1"), target);
    if (!made)
        QSKIP("this system refuses symbolic links to this user");

    const int error = fs::writeNewFile(target, bytes);

    QCOMPARE(entriesOf(folder), (QStringList{"backups", "neu.rt1", "pumpe.rt1", "sirene.rt1"}));
    if (there.isEmpty()) {
        QCOMPARE(error, 0);
        QCOMPARE(testsupport::readFile(target), bytes);
        return;
    }
    QCOMPARE(writeErrorReason(error), "Datei schon vorhanden");
    QCOMPARE(testsupport::readFile(elsewhere), torBytes);
    if (there == "file")
        QCOMPARE(testsupport::readFile(target), QByteArray("schon da\r\n"));
    QCOMPARE(QFileInfo(target).isSymLink(), there != "file");
    QVERIFY(!QFileInfo::exists(path("andere/fehlt.rt1")));
    // A device read in under that name: the link stays, the read-out is not written there.
    if (there == "dangling") {
        QCOMPARE(site.nameProblem("neu"), QString());
        QCOMPARE(site.saveNew("neu", cells({.receiveFrom = 2, .own = 4, .target = 2}), "COM1"),
                 "neu.rt1 nicht gespeichert: Datei schon vorhanden");
        QVERIFY(!QFileInfo::exists(path("andere/fehlt.rt1")));
        QCOMPARE(temporariesIn(folder), QStringList{});
    }
}

// A writer killed at any moment leaves no file under the name, or the whole file; its
// temporary file goes with the next run that opens the folder as a system.
void TestSiteDevices::killedWhileWriting()
{
#ifndef Q_OS_UNIX
    QSKIP("a process killed in the middle of a write is POSIX's fork() and SIGKILL here");
#else
    const QString folder = path("anlage");
    const QString target = path("anlage/gross.rt1");
    constexpr qsizetype kSize = 64 * 1024 * 1024;
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const QByteArray bytes(kSize, 'x');
        ::_exit(fs::writeNewFile(target, bytes) == 0 ? 0 : 1);
    }
    // Killed once a file of it (the temporary one, or one under the name) holds part of the
    // bytes.
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    int status = 0;
    pid_t ended = 0;
    while (!killed && ended == 0 && clock.elapsed() < 20000) {
        const QStringList files = temporariesIn(folder) << "gross.rt1";
        for (const QString &name : files) {
            const qint64 size = QFileInfo(QDir(folder).filePath(name)).size();
            if (!killed && size > 0 && size < kSize)
                killed = ::kill(child, SIGKILL) == 0;
        }
        ended = ::waitpid(child, &status, WNOHANG);
    }
    if (ended == 0)
        QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(killed, "the writer was never seen in the middle of its write");
    QVERIFY(WIFSIGNALED(status));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(temporariesIn(folder).size(), 1);

    SiteDevices next;
    QCOMPARE(next.openFolder(folder), QString());
    QCOMPARE(entriesOf(folder), (QStringList{"backups", "pumpe.rt1", "sirene.rt1"}));
#endif
}

// What a run that was killed left in a folder goes with the next run that opens, checks or
// writes into it; a temporary file still being written, other files and links stay.
void TestSiteDevices::leftTemporaries_data()
{
    QTest::addColumn<QString>("by");
    QTest::newRow("a system opened") << "open";
    QTest::newRow("a folder checked") << "check";
    QTest::newRow("a file saved into it") << "save";
    QTest::newRow("a new file made in it") << "new";
}

void TestSiteDevices::leftTemporaries()
{
    QFETCH(QString, by);
    const QString folder = path("anlage");
    const QString gone = QStringLiteral(".zarvik-%1-k1ll3d.tmp").arg(kGonePid);
    const QString written = QStringLiteral(".zarvik-%1-wr1t1ng.tmp").arg(kGonePid);
    const QStringList kept{".zarvik-notiz.txt", ".zarvik-v0r1g3.tmp", "entwurf.tmp"};
    for (const QString &name : QStringList{gone, written} + kept)
        QVERIFY(testsupport::writeFile(QDir(folder).filePath(name), "halb"));
    // One of an earlier version (no process in its name) written an hour ago.
    const QString stale = QDir(folder).filePath(".zarvik-alt.tmp");
    QVERIFY(testsupport::writeFile(stale, "halb"));
    {
        QFile file(stale);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }
    // Still written by another program: held as its writer holds it.
    QFile writer(QDir(folder).filePath(written));
    QVERIFY(writer.open(QIODevice::ReadWrite));
#ifdef Q_OS_UNIX
    QCOMPARE(::flock(writer.handle(), LOCK_EX | LOCK_NB), 0);
    const QString link = QStringLiteral(".zarvik-%1-verweis.tmp").arg(kGonePid);
    QVERIFY(testsupport::makeSymbolicLink(path("lose.rt1"), QDir(folder).filePath(link)));
#endif

    if (by == "open") {
        SiteDevices site;
        QCOMPARE(site.openFolder(folder), QString());
    } else if (by == "check") {
        QCOMPARE(siteInputs({folder}).files.size(), 2);
    } else if (by == "save") {
        QVERIFY(rt1::saveFile(path("anlage/pumpe.rt1"), "1\r\n").ok);
    } else {
        QCOMPARE(rt1::writeBackupCopy(path("anlage/kopie.rt1"), "1\r\n"), QString());
    }

    QStringList left = kept;
    left << written << "backups"
         << "pumpe.rt1"
         << "sirene.rt1";
    if (by == "new")
        left << "kopie.rt1";
#ifdef Q_OS_UNIX
    left << link;
    QCOMPARE(testsupport::readFile(path("lose.rt1")).isEmpty(), false);
#endif
    left.sort();
    QCOMPARE(entriesOf(folder), left);
}

// A fix writes the lines of the cells it changes and nothing else: the file's encoding, its
// line ends, a note in line 130, a cell line spelt its own way stay byte for byte; the
// backup is the old file itself, and an undo brings it back exactly.
void TestSiteDevices::fixKeepsTheFile_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("lineEnd");
    QTest::addColumn<bool>("secondName"); // a hard link elsewhere: written in place
    QTest::newRow("Windows-1252, CR LF") << "cp1252"
                                         << "\r\n"
                                         << false;
    QTest::newRow("Windows-1252, a second name") << "cp1252"
                                                 << "\r\n"
                                                 << true;
    QTest::newRow("UTF-8 without a mark, LF") << "utf8"
                                              << "\n"
                                              << false;
    QTest::newRow("UTF-8 with a mark, CR") << "utf8 mark"
                                           << "\r" << false;
    QTest::newRow("UTF-16LE") << "utf16le"
                              << "\r\n"
                              << false;
    QTest::newRow("UTF-16BE, LF, a second name") << "utf16be"
                                                 << "\n"
                                                 << true;
}

void TestSiteDevices::fixKeepsTheFile()
{
    QFETCH(QString, encoding);
    QFETCH(QString, lineEnd);
    QFETCH(bool, secondName);
    const auto encode = [&](const QStringList &lines) {
        const QString text = lines.join(lineEnd); // no line end after the last line
        if (encoding == "cp1252")
            return text.toLatin1();
        if (encoding == "utf8")
            return text.toUtf8();
        if (encoding == "utf8 mark")
            return "\xEF\xBB\xBF" + text.toUtf8();
        QByteArray bytes = encoding == "utf16le" ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8);
            const char low = char(c.unicode() & 0xFF);
            bytes += encoding == "utf16le" ? QByteArray(1, low) + high : QByteArray(1, high) + low;
        }
        return bytes;
    };
    QStringList lines = rt1::buildLines(
        cells({.receiveFrom = 7, .own = 2, .target = 1, .flags = 0}), "/dev/ttyUSB1", "2.10");
    lines[cell::kFlags] = "000";
    lines[129] = encoding == "cp1252" ? "Notiz: Zähler getauscht" : "Notiz: Zähler Ω getauscht";
    lines = lines.mid(0, 131);
    const QByteArray before = encode(lines);
    QStringList fixedLines = lines;
    fixedLines[cell::kReceiveFrom] = "1";
    const QByteArray fixed = encode(fixedLines);
    const QString sirene = path("anlage/sirene.rt1");
    QVERIFY(testsupport::writeFile(sirene, before));
    const QString second = path("andere/sirene-zweit.rt1");
    if (secondName && !testsupport::makeHardLink(sirene, second))
        QSKIP("this file system has no hard links");

    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    QVERIFY2(site.entries().at(1).problem.isEmpty(), qPrintable(site.entries().at(1).problem));
    SiteDevices::Change change;
    const QString why = site.applyFix(1, firstFix(site), path("sicherungen"), change);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(change.text, "sirene.rt1: Empfang von Adresse 7 → 1");
    QCOMPARE(testsupport::readFile(sirene), fixed);
    const QStringList backups = QDir(path("sicherungen")).entryList(QDir::Files);
    QCOMPARE(backups.size(), 1);
    QCOMPARE(testsupport::readFile(QDir(path("sicherungen")).filePath(backups.first())), before);
    if (secondName)
        QCOMPARE(testsupport::readFile(second), fixed);

    QCOMPARE(site.undo(change), QString());
    QCOMPARE(testsupport::readFile(sirene), before);
    if (secondName)
        QCOMPARE(testsupport::readFile(second), before);
    QCOMPARE(temporariesIn(path("anlage")), QStringList{});
}

// The file changed on disk after it was checked: the fix is not written over that change,
// the file is read again; an undo after such a change refuses to take it back.
void TestSiteDevices::changedMeanwhile()
{
    const QString sirene = path("anlage/sirene.rt1");
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    const SiteFix fix = firstFix(site);
    QCOMPARE(fix.device, 1);
    // Another program gives sirene.rt1 a new A; same length, maybe the same second.
    QVERIFY(writeConfig(sirene, cells({.receiveFrom = 5, .own = 2, .target = 1, .flags = 0}),
                        "/dev/ttyUSB1"));
    const QByteArray edited = testsupport::readFile(sirene);

    SiteDevices::Change change;
    QString why = site.applyFix(1, fix, path("sicherungen"), change);
    QCOMPARE(why, "sirene.rt1 wurde inzwischen geändert und neu geprüft");
    QCOMPARE(testsupport::readFile(sirene), edited);
    QCOMPARE(int(site.entries().at(1).cells[cell::kReceiveFrom]), 5);
    QVERIFY(!QFileInfo::exists(path("sicherungen")));
    QVERIFY(!QFileInfo::exists(siterecord::pathIn(path("anlage"))));

    // Taken on what it is now, then edited once more elsewhere.
    const SiteFix again = firstFix(site);
    QCOMPARE(again.device, 1);
    why = site.applyFix(1, again, path("sicherungen"), change);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(writeConfig(sirene, cells({.receiveFrom = 3, .own = 2, .target = 1, .flags = 0}),
                        "/dev/ttyUSB1"));
    const QByteArray later = testsupport::readFile(sirene);
    bool changedSince = false;
    QCOMPARE(site.undo(change, &changedSince),
             "sirene.rt1 wurde seit der Änderung noch einmal geändert und neu geprüft; die Datei "
             "bleibt, wie sie jetzt ist");
    QVERIFY(changedSince);
    QCOMPARE(testsupport::readFile(sirene), later);
    QCOMPARE(int(site.entries().at(1).cells[cell::kReceiveFrom]), 3);
    QCOMPARE(recordText(path("anlage")),
             QStringList{"Vorschlag übernommen | sirene.rt1 | sirene.rt1: Empfang von Adresse 5 "
                         "→ 1"});
}

// A fix or an undo that cannot write says so and changes nothing: a write-protected file is
// refused as zarvikctl refuses it, a file size limit is a German reason.
void TestSiteDevices::refusedWrites_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("afterFix"); // the fault comes for the undo
    QTest::addColumn<QString>("why");
    QTest::newRow("fix, write-protected") << "protected" << false << "Datei nicht beschreibbar";
    QTest::newRow("undo, write-protected") << "protected" << true << "Datei nicht beschreibbar";
    QTest::newRow("fix, file size limit")
        << "limit" << false
        << "Sicherung fehlgeschlagen: Grenze für die Dateigröße erreicht (Ordner @/sicherungen)";
    QTest::newRow("undo, file size limit")
        << "limit" << true << "Grenze für die Dateigröße erreicht; der alte Inhalt ist erhalten";
}

void TestSiteDevices::refusedWrites()
{
    QFETCH(QString, fault);
    QFETCH(bool, afterFix);
    QFETCH(QString, why);
#ifndef Q_OS_UNIX
    if (fault == "limit")
        QSKIP("a file size limit is POSIX's");
#endif
    why.replace('@', m_dir->path());
    const QString sirene = path("anlage/sirene.rt1");
    const QString backups = path("sicherungen");
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    const SiteFix fix = firstFix(site);
    QCOMPARE(fix.device, 1);
    SiteDevices::Change change;
    QString failed;
    if (afterFix) {
        failed = site.applyFix(1, fix, backups, change);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    const QByteArray before = testsupport::readFile(sirene);
    const QStringList backupsBefore = QDir(backups).entryList(QDir::Files);
    const QFileDevice::Permissions rights = QFile::permissions(sirene);
    if (fault == "protected")
        QVERIFY(QFile::setPermissions(sirene, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                  QFileDevice::ReadOther));
    bool changedSince = true;
    {
#ifdef Q_OS_UNIX
        std::optional<testsupport::FileSizeLimit> limit;
        if (fault == "limit") {
            limit.emplace(100);
            QVERIFY(limit->active());
        }
#endif
        if (afterFix)
            failed = site.undo(change, &changedSince);
        else
            failed = site.applyFix(1, fix, backups, change);
    }
    QVERIFY(QFile::setPermissions(sirene, rights));

    QCOMPARE(failed, why);
    if (afterFix)
        QVERIFY(!changedSince);
    else
        QCOMPARE(change.path, QString()); // nothing taken
    QCOMPARE(testsupport::readFile(sirene), before);
    QCOMPARE(QDir(backups).entryList(QDir::Files), backupsBefore);
    QCOMPARE(temporariesIn(path("anlage")), QStringList{});
    QCOMPARE(temporariesIn(backups), QStringList{});
    QCOMPARE(recordText(path("anlage")),
             afterFix ? QStringList{"Vorschlag übernommen | sirene.rt1 | sirene.rt1: Empfang von "
                                    "Adresse 7 → 1"}
                      : QStringList{});
    // Once it can, the undo takes the fix back.
    if (afterFix) {
        QCOMPARE(site.undo(change), QString());
        QVERIFY(testsupport::readFile(sirene) != before);
    }
}

QTEST_GUILESS_MAIN(TestSiteDevices)
#include "tst_sitedevices.moc"
