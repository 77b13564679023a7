// The devices of a system as files: a folder opened and another one after it, files that
// cannot be read kept with their reason and read again, a proposed fix taken into a file and
// undone with the old file kept as a backup, a device read from the line saved under a name
// of its own.
#include "Backups.h"
#include "FileCases.h"
#include "FileLinks.h"
#include "Rt1File.h"
#include "SiteCells.h"
#include "SiteDevices.h"
#include "SiteIdentity.h"
#include "VisibleText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zarvik;
using namespace sitetest;

namespace {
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
    QStringList lines = rt1::buildLines(cells(1, 1, 1), QStringLiteral("COM1"), "2.10");
    lines[60] = QStringLiteral("x");
    return rt1::encodeLines(lines);
}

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
    QVERIFY(writeConfig(path("anlage/pumpe.rt1"), cells(2, 1, 2, kSends)));
    QVERIFY(writeConfig(path("anlage/sirene.rt1"), cells(7, 2, 1, 0), "/dev/ttyUSB1"));
    QVERIFY(writeConfig(path("anlage/backups/alt.rt1"), cells(9, 9, 9)));
    QVERIFY(writeConfig(path("andere/tor.rt1"), cells(5, 5, 5)));
    QVERIFY(writeConfig(path("lose.rt1"), cells(3, 3, 3)));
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
            rt1::encodeLines(rt1::buildLines(cells(5, 5, 5), "COM1", "2.10")));
    else if (kind == QLatin1String("fifo"))
        made = testsupport::makeFifo(tor);
    else if (kind == QLatin1String("dangling"))
        made = testsupport::makeSymbolicLink(path("anlage/fehlt.rt1"), tor);
    else if (kind == QLatin1String("zero"))
        made = testsupport::makeSymbolicLink("/dev/zero", tor);
    else if (kind == QLatin1String("loop"))
        made = testsupport::makeSymbolicLink("tor.rt1", tor);
    else if (kind == QLatin1String("nobody"))
        made = writeConfig(tor, cells(5, 5, 5)) && testsupport::openToEveryone(m_dir->path()) &&
               testsupport::closeToOthers(tor);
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

    QVERIFY(writeConfig(path("kaputt.rt1"), cells(4, 4, 4)));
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
    const auto change =
        site.applyFix(findings.first().fix->device, *findings.first().fix, backups, why);
    QVERIFY2(change.has_value(), qPrintable(why));
    QCOMPARE(change->text, "sirene.rt1: Empfang von Adresse 7 → 1");
    const rt1::LoadResult fixed = rt1::loadFile(path("anlage/sirene.rt1"));
    QVERIFY(fixed.ok);
    QCOMPARE(int(fixed.cells[cell::kReceiveFrom]), 1);
    QCOMPARE(fixed.portName, "/dev/ttyUSB1");
    QCOMPARE(int(site.entries().at(1).cells[cell::kReceiveFrom]), 1);
    // The backup: the old configuration, marked as the backups before programming are.
    const QStringList kept = QDir(backups).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(kept.first().endsWith("_sirene.rt1"), qPrintable(kept.first()));
    const rt1::LoadResult backup = rt1::loadFile(QDir(backups).filePath(kept.first()));
    QVERIFY(backup.ok);
    QCOMPARE(int(backup.cells[cell::kReceiveFrom]), 7);
    QCOMPARE(backup.lines.at(rt1::kBackupMarkerLine - 1), "Sicherung: " + kept.first());

    QCOMPARE(site.undo(*change), QString());
    QCOMPARE(testsupport::readFile(path("anlage/sirene.rt1")), before);
    QCOMPARE(int(site.entries().at(1).cells[cell::kReceiveFrom]), 7);
    QCOMPARE(QDir(backups).entryList(QDir::Files), kept);
}

void TestSiteDevices::newDevice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("problem");
    QTest::newRow("suggested") << "Gerät B4"
                               << "";
    QTest::newRow("taken, other case") << "PUMPE"
                                       << "Den Namen „PUMPE“ hat schon ein Gerät dieser Anlage.";
    QTest::newRow("a slash") << "a/b"
                             << "Ein Name darf keines der Zeichen /\\:*?\"<>| enthalten.";
    QTest::newRow("empty") << "  "
                           << "Bitte einen Namen angeben.";
}

void TestSiteDevices::newDevice()
{
    QFETCH(QString, name);
    QFETCH(QString, problem);
    SiteDevices site;
    QCOMPARE(site.openFolder(path("anlage")), QString());
    const CellImage read = cells(2, 4, 2);
    QCOMPARE(site.suggestedName(read), "Gerät B4");
    QCOMPARE(site.nameProblem(name), problem);
    QCOMPARE(site.saveNew(name, read, "/dev/ttyUSB0"), problem);
    if (!problem.isEmpty()) {
        QCOMPARE(names(site), (QStringList{"pumpe.rt1", "sirene.rt1"}));
        return;
    }
    QCOMPARE(names(site), (QStringList{"pumpe.rt1", "sirene.rt1", "Gerät B4.rt1"}));
    const rt1::LoadResult saved = rt1::loadFile(path("anlage/Gerät B4.rt1"));
    QVERIFY(saved.ok);
    QCOMPARE(saved.cells, read);
    QCOMPARE(saved.portName, "/dev/ttyUSB0");
    // Now taken: the next suggestion and a second save under it.
    QCOMPARE(site.suggestedName(read), "Gerät B4 (2)");
    QCOMPARE(site.saveNew(name, read, "/dev/ttyUSB0"),
             "Den Namen „Gerät B4“ hat schon ein Gerät dieser Anlage.");
}

// Before pumpe.rt1 (B 1) is programmed, the device read from the line: another device of
// its system, or the one meant. sirene.rt1 beside it has B 2; the backups folder is no part.
void TestSiteDevices::deviceOnTheLine_data()
{
    QTest::addColumn<CellImage>("device");
    QTest::addColumn<QString>("other"); // empty: the device meant
    CellImage start;
    initdata(start);
    CellImage sirene = cells(7, 2, 1, 0);
    applyProgrammingStart(sirene);
    sirene[cell::kToolVersionMajor] = 1; // programmed by an older tool
    QTest::newRow("sirene.rt1 as programmed") << sirene << "sirene.rt1 (Adresse 2), nicht "
                                                          "pumpe.rt1 (Adresse 1)";
    QTest::newRow("another configuration with sirene.rt1's address")
        << cells(4, 2, 4, kSends) << "sirene.rt1 (Adresse 2), nicht pumpe.rt1 (Adresse 1)";
    QTest::newRow("the start values") << start << QString();
    QTest::newRow("pumpe.rt1's own address") << cells(9, 1, 9) << QString();
    QTest::newRow("a device of no file, another address") << cells(5, 5, 5) << QString();
    QTest::newRow("alt.rt1 of the backups folder") << cells(9, 9, 9) << QString();
}

void TestSiteDevices::deviceOnTheLine()
{
    QFETCH(CellImage, device);
    QFETCH(QString, other);
    const QString file = path("anlage/pumpe.rt1");
    QVERIFY(inSystem(file));
    QVERIFY(!inSystem(path("lose.rt1")));
    QVERIFY(!inSystem(path("andere/tor.rt1")));
    const CellImage programmed = cells(2, 1, 2, kSends);
    const std::optional<OtherDevice> found = otherDeviceOfSystem(file, programmed, device);
    QCOMPARE(found ? otherDeviceText(*found, file, programmed) : QString(), other);
}

QTEST_GUILESS_MAIN(TestSiteDevices)
#include "tst_sitedevices.moc"
