// The file commands of the main window: "&Speichern" and "&Laden" with their dialogs, status
// texts, the image, the port name and the two dialog file names; a file named on the command
// line or dropped onto the window, which loads like "&Laden".
#include "BeepCounter.h"
#include "ConfigImage.h"
#include "FileCommands.h"
#include "FileDialogs.h"
#include "FileSizeLimit.h"
#include "PipeRescue.h"
#include "StartArguments.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "WindowRig.h"
#include "ui_TForm1.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zarvik;
using testsupport::kBlack;
using testsupport::kRed;
using testsupport::pattern;
using testsupport::readFile;
using testsupport::WindowRig;
using testsupport::writeFile;

namespace {

// The tests compare these texts with the status line character by character, so the leading and
// trailing spaces and the inner quotation marks belong to the expected text.
const QString kSaveCancelled = QStringLiteral("\"Datei Speichern\" abgebrochen");
const QString kSaved = QStringLiteral(" file gespeichert ");
const QString kSaveFailed = QStringLiteral(" Fehler bei \"Datei speichern!\"");
const QString kLoadCancelled = QStringLiteral("\"Datei Laden\" abgebrochen");
const QString kLoaded = QStringLiteral(" Datei geladen ");
const QString kLoadFailed = QStringLiteral(" Fehler bei \"Datei laden!\"");
// What the status line shows before a file command has run. fromOutside() relies on it in two
// ways: a refused drop must leave it standing, and a start file counts as handled once it has
// gone.
const QString kStartText = QStringLiteral("Funksystem - Konfiguration");

// Every cell different from the start image's, in normal mode (cell 92 = 0).
constexpr std::pair<int, int> kNormalMode{cell::kMode, 0};

// The image as the window keeps it after a refresh: the tool's version stamped.
CellImage stamped(CellImage cells)
{
    // The image comes in by value, so the caller's copy keeps the version cells it had. Expected
    // images built from a file's cells have to pass through here before they are compared with the
    // window's image.
    stampToolVersion(cells);
    return cells;
}

// Writes the first count cells as decimal numbers, one to a line, each ending in CR LF. The count
// is not checked against the image, so it must not exceed kCellCount. A smaller count makes a file
// that breaks off early: 60 gives 60 lines and no port name.
QByteArray numberLines(const CellImage &cells, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(cells[i]) + "\r\n";
    return bytes;
}

// A complete file: the cells, the port name and a trailer.
QByteArray fileBytes(const CellImage &cells, const QByteArray &port)
{
    return numberLines(cells, kCellCount) + port + "\r\nfreier String\r\n--*--\r\n";
}

QList<QByteArray> fileLines(const QString &path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    for (QByteArray &line : lines)
        line.chop(line.endsWith('\r') ? 1 : 0);
    // A final line break leaves one empty piece after the split: "a\r\nb\r\n" splits into "a", "b"
    // and "". Just that one piece is dropped, so a blank line at the end of the file still counts
    // as a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A pseudo-terminal whose far end the port can open like a serial line.
class PseudoTerminal
{
public:
    // The far end can be opened only after both grantpt() and unlockpt() have succeeded. If a step
    // fails the path stays empty, which callers have to check. O_NOCTTY keeps the terminal from
    // becoming the test's controlling terminal. ptsname() may reuse its buffer, so the name is
    // copied at once and a second object cannot overwrite it.
    PseudoTerminal()
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_slave = QString::fromLocal8Bit(::ptsname(m_master));
    }
    // Closing the master hangs up the far end, so the object has to outlive a port that has
    // slavePath() open.
    ~PseudoTerminal()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    // The object owns the descriptor. A copy would close the same number a second time, by then
    // perhaps belonging to another file.
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    QString slavePath() const { return m_slave; }

private:
    // Stays -1 or becomes -1 when no terminal could be opened, and the destructor then closes
    // nothing.
    int m_master = -1;
    QString m_slave;
};

} // namespace

// Qt Test runs each private slot as a test and calls a slot ending in _data first to fill the
// table for the slot of the same name. The tests that drive the window each build their own
// WindowRig and temporary folder, so names, ports and images do not carry over from one test or
// row to the next.
class TestMainFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip();
    void portNameTheFileCannotHold();
    void portNameShownSafely();
    void freshSaveBytes();
    void outcomes_data();
    void outcomes();
    void failedSaveKeepsExistingFile();
    void dialogNames();
    void broadcastModeOnLoad_data();
    void broadcastModeOnLoad();
    void toolVersionStampedAfterLoad();
    void platformDialogSettings();
    void dialogFilterShows_data();
    void dialogFilterShows();
    void dialogsReadNoFile_data();
    void dialogsReadNoFile();
    void dialogsAvoidPseudoFolders_data();
    void dialogsAvoidPseudoFolders();
    void fromOutside_data();
    void fromOutside();
    void startArguments_data();
    void startArguments();
};

void TestMainFiles::initTestCase()
{
    // The file dialogs keep their folders in the user's settings: not the real ones.
    QStandardPaths::setTestModeEnabled(true);
}

// One window saves and a second one loads, so whatever the second shows must have come through the
// file and cannot be left over from the first.
void TestMainFiles::roundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("anlage 1.rt1"));
    BeepCounter beeps;

    WindowRig saver;
    CellImage cells = pattern(11, {kNormalMode});
    // These two cells should reappear as the text "3.42" in the file's trailer and, after loading,
    // in the second window's firmware label.
    cells[cell::kFirmwareMajor] = 3;
    cells[cell::kFirmwareMinor] = 42;
    QVERIFY(saver.form.port().setPort(QStringLiteral("/dev/ttyUSB7")).ok());
    saver.form.loadImage(cells);
    // The reference is the window's own image and not the cells handed in, because the window
    // stamps the tool's version into what it keeps.
    const CellImage saved = saver.form.image();
    saver.save(path);
    QCOMPARE(saver.u.info->text(), kSaved);
    QCOMPARE(saver.infoColour(), kBlack);

    const QList<QByteArray> lines = fileLines(path);
    // 128 cells, the port name at index 128, then 15 trailer lines. The firmware text sits in that
    // trailer at index 139.
    QCOMPARE(lines.size(), 144);
    QCOMPARE(lines.at(128), QByteArray("/dev/ttyUSB7"));
    QCOMPARE(lines.at(139), QByteArray("Firmware: 3.42"));

    WindowRig loader;
    // A fresh window must start with a different image, or the equality checked after the load
    // would prove nothing.
    QVERIFY(loader.form.image() != saved);
    loader.load(path);
    QCOMPARE(loader.u.info->text(), kLoaded);
    QCOMPARE(loader.infoColour(), kBlack);
    QVERIFY(loader.form.image() == saved);
    QCOMPARE(loader.form.port().port(), QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(loader.form.statusPanelText(0), QStringLiteral("/dev/ttyUSB7"));
    QCOMPARE(loader.form.form()->Firmware->text(), QStringLiteral("3.42"));
    // The file object holds on to all lines it read, the trailer included, and not just the cells
    // and the port name.
    QCOMPARE(loader.form.files().lines().size(), 144);
    // The counter was made before both windows, so this covers the save as well as the load.
    QCOMPARE(beeps.count(), 0);
}

void TestMainFiles::portNameTheFileCannotHold()
{
    // Line 129 is Windows-1252: the file is saved, and the status line says what became of
    // the name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("anlage.rt1"));
    BeepCounter beeps;
    WindowRig rig;
    // The name mixes two cases: "ä" exists in Windows-1252 as the single byte E4, while the Greek
    // letter does not and has to be replaced by "?".
    QVERIFY(rig.form.port().setPort(QStringLiteral("/dev/gerät-α")).ok());
    rig.save(path);

    QCOMPARE(rig.form.status().text(),
             QStringLiteral(" file gespeichert; Zeile 129 kann den Schnittstellennamen "
                            "\"/dev/gerät-α\" nicht halten (gespeichert als \"/dev/gerät-?\")"));
    // The file was written, but its port name is no longer the one set, so the user gets the signs
    // of an error: red text and one beep. For the dialogs it still counts as a save, as the name
    // checked at the end shows.
    QCOMPARE(rig.infoColour(), kRed);
    QCOMPARE(beeps.count(), 1);
    // The hex escape ends at "t", which is no hex digit, so the literal holds the byte E4 followed
    // by "t-?".
    QCOMPARE(fileLines(path).at(128), QByteArray("/dev/ger\xE4t-?"));
    QCOMPARE(rig.form.files().openName(), path);
}

void TestMainFiles::portNameShownSafely()
{
    // A control character in line 129 is shown, not obeyed; the port keeps the name itself.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("anlage.rt1"));
    // The bytes are an escape sequence that clears a terminal screen, then 9D, a C1 control
    // character. In the port's name 9D must come back as U+009D, while the status bar spells both
    // control characters out as visible "\x1B" and "\x9D".
    QVERIFY(writeFile(path, fileBytes(pattern(5, {kNormalMode}), "COM1\x1B[2J\x9D")));
    WindowRig rig;
    rig.load(path);
    QCOMPARE(rig.u.info->text(), kLoaded);
    QCOMPARE(rig.form.port().port(), QStringLiteral("COM1\x1B[2J\u009D"));
    QCOMPARE(rig.form.statusPanelText(0), QStringLiteral("COM1\\x1B[2J\\x9D"));
}

// Compares a save from an untouched window byte for byte with a stored file, so a change in number
// format, line ending or trailer shows up even where a load would tolerate it.
void TestMainFiles::freshSaveBytes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("neu.rt1"));
    WindowRig rig;
    rig.save(path);
    QCOMPARE(rig.u.info->text(), kSaved);
    // 144 lines, each ending in CR LF: the start image, "COM1", the trailer.
    const QByteArray golden = readFile(testsupport::dataFile(QStringLiteral("fresh-save.rt1")));
    // The stored file is checked first, so that damage to it is not mistaken for a wrong save. Had
    // its line endings been converted to bare LF, it would have 600 - 144 = 456 bytes and no CR LF
    // at all.
    QCOMPARE(golden.size(), 600);
    QCOMPARE(golden.count("\r\n"), 144);
    QCOMPARE(readFile(path), golden);
}

enum class Target {
    Cancel,
    NewFile,      // save: a file that does not exist yet
    ParentIsFile, // save: a path below a regular file
    Directory,    // save: an existing folder
    Complete,     // load: a complete file from another image, port "COM2"
    SamePort,     // load: a complete file naming the port set before, "COM3"
    OtherPort,    // load: a complete file naming a second pseudo-terminal
    Missing,      // load: no such file
    SixtyLines,   // load: 60 number lines and nothing more
    Empty,        // load: an empty file
    OnlyCells,    // load: exactly 128 number lines, so no port name
    Pipe,         // load: a named pipe
};

void TestMainFiles::outcomes_data()
{
    QTest::addColumn<bool>("isSave");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("portOpen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("cellsFromFile");
    QTest::addColumn<QString>("port"); // empty: the name set before
    // The last line of the status line's tool tip where the file changed the port, with
    // BEFORE and AFTER for the two pseudo-terminals; empty: it tells of no change.
    QTest::addColumn<QString>("portChange");

    const auto row = [](const char *name, bool isSave, Target target, bool portOpen,
                        const QString &text, bool error, bool cellsFromFile, const QString &port,
                        const QString &portChange = {}) {
        QTest::newRow(name) << isSave << int(target) << portOpen << text << error << cellsFromFile
                            << port << portChange;
    };
    row("save cancelled", true, Target::Cancel, false, kSaveCancelled, false, false, {});
    row("saved", true, Target::NewFile, false, kSaved, false, false, {});
    row("save below a file", true, Target::ParentIsFile, false, kSaveFailed, true, false, {});
    row("save onto a folder", true, Target::Directory, false, kSaveFailed, true, false, {});
    row("load cancelled", false, Target::Cancel, false, kLoadCancelled, false, false, {});
    row("loaded", false, Target::Complete, false, kLoaded, false, true, "COM2",
        "Schnittstelle von \"COM3\" auf \"COM2\" umgestellt (Zeile 129 der Datei)");
    row("loaded, same port", false, Target::SamePort, false, kLoaded, false, true, "COM3");
    // An open port is reopened under the file's name at once.
    row("loaded, port open", false, Target::OtherPort, true, kLoaded, false, true, "OTHER",
        "Schnittstelle von \"BEFORE\" auf \"AFTER\" umgestellt (Zeile 129 der Datei)");
    row("missing file", false, Target::Missing, false, kLoadFailed, true, false, {});
    row("file ends after line 60", false, Target::SixtyLines, false, kLoadFailed, true, false, {});
    row("empty file", false, Target::Empty, false, kLoadFailed, true, false, {});
    row("named pipe", false, Target::Pipe, false, kLoadFailed, true, false, {});
    row("128 lines, port closed", false, Target::OnlyCells, false, kLoaded, false, true, "",
        "Schnittstelle von \"COM3\" auf \"\" umgestellt (Zeile 129 der Datei)");
    // The port cannot be reopened under an empty name: the complete cells stay, and the tool
    // tip says why and what became of the name.
    row("128 lines, port open", false, Target::OnlyCells, true, kLoadFailed, true, true, "",
        "Schnittstelle von \"BEFORE\" auf \"\" umgestellt (Zeile 129 der Datei)");
}

void TestMainFiles::outcomes()
{
    QFETCH(bool, isSave);
    QFETCH(int, target);
    QFETCH(bool, portOpen);
    QFETCH(QString, text);
    QFETCH(bool, error);
    QFETCH(bool, cellsFromFile);
    QFETCH(QString, port);
    QFETCH(QString, portChange);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PseudoTerminal terminal;
    PseudoTerminal otherTerminal;
    QVERIFY(!otherTerminal.slavePath().isEmpty());
    if (port == QLatin1String("OTHER"))
        port = otherTerminal.slavePath();
    const CellImage fileCells = pattern(5, {kNormalMode});
    std::optional<QString> answer = dir.filePath(QStringLiteral("ziel.rt1"));
    switch (Target(target)) {
    case Target::Cancel:
        answer.reset();
        break;
    case Target::NewFile:
    case Target::Missing:
        break;
    case Target::ParentIsFile:
        QVERIFY(writeFile(dir.filePath(QStringLiteral("plain")), "x"));
        answer = dir.filePath(QStringLiteral("plain/ziel.rt1"));
        break;
    case Target::Directory:
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ziel.rt1")));
        break;
    case Target::Complete:
        QVERIFY(writeFile(*answer, fileBytes(fileCells, "COM2")));
        break;
    case Target::SamePort:
        QVERIFY(writeFile(*answer, fileBytes(fileCells, "COM3")));
        break;
    case Target::OtherPort:
        QVERIFY(writeFile(*answer, fileBytes(fileCells, QFile::encodeName(port))));
        break;
    case Target::SixtyLines:
        QVERIFY(writeFile(*answer, numberLines(fileCells, 60)));
        break;
    case Target::Empty:
        QVERIFY(writeFile(*answer, {}));
        break;
    case Target::OnlyCells:
        QVERIFY(writeFile(*answer, numberLines(fileCells, kCellCount)));
        break;
    case Target::Pipe:
        QCOMPARE(::mkfifo(QFile::encodeName(*answer).constData(), 0600), 0);
        break;
    }
    const std::optional<PipeRescue> rescue =
        Target(target) == Target::Pipe ? std::make_optional<PipeRescue>(*answer) : std::nullopt;

    WindowRig rig;
    const QString portBefore = portOpen ? terminal.slavePath() : QStringLiteral("COM3");
    QVERIFY(!portBefore.isEmpty());
    QVERIFY(rig.form.port().setPort(portBefore).ok());
    if (portOpen)
        QVERIFY(rig.form.port().open().ok());
    rig.form.showdata();
    const CellImage before = rig.form.image();
    QVERIFY(before != stamped(fileCells));
    const QString openNameBefore = rig.form.files().openName();

    BeepCounter beeps;
    if (isSave)
        rig.save(answer);
    else
        rig.load(answer);

    QCOMPARE(rig.u.info->text(), text);
    QCOMPARE(rig.infoColour(), error ? kRed : kBlack);
    if (Target(target) == Target::Pipe) // refused at once, with the reason in the tool tip
        QCOMPARE(rig.form.form()->info->toolTip(), QStringLiteral("keine reguläre Datei"));
    QCOMPARE(beeps.count(), error ? 1 : 0);
    QVERIFY(rig.form.image() == (cellsFromFile ? stamped(fileCells) : before));
    const QString expectedPort = port.isNull() ? portBefore : port;
    QCOMPARE(rig.form.port().port(), expectedPort);
    QCOMPARE(rig.form.statusPanelText(0), expectedPort);
    const QString tip = rig.form.form()->info->toolTip();
    if (portChange.isEmpty())
        QVERIFY2(!tip.contains("Schnittstelle von"), qPrintable(tip));
    else
        QCOMPARE(tip.split('\n').last(),
                 QString(portChange).replace("BEFORE", portBefore).replace("AFTER", port));
    if (portOpen)
        QCOMPARE(rig.form.port().isOpen(), !error);

    // What became of the file and of the name the load dialog holds.
    if (isSave && answer) {
        const bool saved = text == kSaved;
        QCOMPARE(QFileInfo(*answer).isFile(), saved);
        if (saved)
            QCOMPARE(fileLines(*answer).size(), 144);
        QCOMPARE(rig.form.files().openName(), saved ? *answer : openNameBefore);
    } else if (isSave) {
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(rig.form.files().openName(), openNameBefore);
    }
}

// A save that breaks off midway must leave the old file intact, so the new contents may take its
// place only once they are completely written.
void TestMainFiles::failedSaveKeepsExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("alt.rt1"));
    const QByteArray old = fileBytes(pattern(99, {kNormalMode}), "COM4");
    QVERIFY(writeFile(path, old));

    WindowRig rig;
    BeepCounter beeps;
    {
        // The inner block removes the limit right after the save, before the checks and the test's
        // own output run.
        testsupport::FileSizeLimit limit(100); // far less than a file's 600 bytes
        QVERIFY(limit.active());
        rig.save(path);
    }
    QCOMPARE(rig.u.info->text(), kSaveFailed);
    QCOMPARE(rig.infoColour(), kRed);
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(readFile(path), old);
    // No half-written file is left beside it either.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("alt.rt1")});
    // The failed save's path is not taken over: the load dialog still holds its start name.
    QCOMPARE(rig.form.files().openName(), QStringLiteral("neue datei.rt1"));
}

// Follows both dialog names through one session. Each step starts from the names the step before
// left behind, so the order of the calls is part of the test. The rig records the name each dialog
// was offered.
void TestMainFiles::dialogNames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString savedPath = dir.filePath(QStringLiteral("gesichert.rt1"));
    const QString missingPath = dir.filePath(QStringLiteral("fehlt.rt1"));

    WindowRig rig;
    QCOMPARE(rig.form.statusPanelText(1), QStringLiteral("neue datei.rt1"));

    // A cancelled first load hands the load dialog's start name to the save dialog.
    rig.load(std::nullopt);
    // The save dialog has a start name of its own, "default.rt1", so the "neue datei.rt1" it is
    // offered here must have been handed over by the cancelled load.
    rig.save(std::nullopt);
    QCOMPARE(rig.dialogs->openOffered, QStringList{QStringLiteral("neue datei.rt1")});
    QCOMPARE(rig.dialogs->saveOffered, QStringList{QStringLiteral("neue datei.rt1")});

    // A cancelled save changes neither name.
    QCOMPARE(rig.form.files().openName(), QStringLiteral("neue datei.rt1"));
    QCOMPARE(rig.form.files().saveName(), QStringLiteral("neue datei.rt1"));

    // A save moves its name into the load dialog, which the status bar shows.
    rig.save(savedPath);
    QCOMPARE(rig.u.info->text(), kSaved);
    QCOMPARE(rig.form.files().openName(), savedPath);
    QCOMPARE(rig.form.statusPanelText(1), savedPath);

    // A failed load leaves the save dialog's name; the load dialog holds the chosen one.
    rig.save(std::nullopt);
    rig.load(missingPath);
    QCOMPARE(rig.u.info->text(), kLoadFailed);
    QCOMPARE(rig.form.files().saveName(), savedPath);
    QCOMPARE(rig.form.files().openName(), missingPath);
    rig.save(std::nullopt);
    // The first offer was checked above. The three after it belong to the save to savedPath, which
    // was still offered the old name, the cancelled save that followed it, and the cancelled save
    // after the failed load.
    QCOMPARE(rig.dialogs->saveOffered.mid(1),
             (QStringList{QStringLiteral("neue datei.rt1"), savedPath, savedPath}));

    // A load that succeeds passes its name on.
    const QString otherPath = dir.filePath(QStringLiteral("anderes.rt1"));
    // The copy is a valid file under a name neither dialog has held so far, so finding that name
    // later proves that the load passed it on.
    QVERIFY(QFile::copy(savedPath, otherPath));
    rig.load(otherPath);
    QCOMPARE(rig.u.info->text(), kLoaded);
    // The failed load's name was offered again, although no file of that name exists.
    QCOMPARE(rig.dialogs->openOffered.last(), missingPath);
    QCOMPARE(rig.form.files().saveName(), otherPath);
    QCOMPARE(rig.form.statusPanelText(1), otherPath);
    rig.save(std::nullopt);
    QCOMPARE(rig.dialogs->saveOffered.last(), otherPath);
}

// Both rows load the same file, with relay cells 5 and 6. The columns give what is left of them
// afterwards, which depends on the mode the window showed before the load.
void TestMainFiles::broadcastModeOnLoad_data()
{
    QTest::addColumn<bool>("broadcastShown");
    QTest::addColumn<int>("relay1");
    QTest::addColumn<int>("relay2");

    // A file in broadcast mode loaded over a normal-mode display loses its relay functions.
    QTest::newRow("normal shown") << false << 0 << 0;
    QTest::newRow("broadcast shown") << true << 5 << 6;
}

void TestMainFiles::broadcastModeOnLoad()
{
    QFETCH(bool, broadcastShown);
    QFETCH(int, relay1);
    QFETCH(int, relay2);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rundruf.rt1"));
    CellImage cells = pattern(3, {kNormalMode});
    // Any value but 0 in this cell would end normal mode; 5 is used so that the number itself can
    // be followed through the load and the next save.
    cells[cell::kMode] = 5;
    cells[cell::kRelay1] = 5;
    cells[cell::kRelay2] = 6;
    QVERIFY(writeFile(path, fileBytes(cells, "COM1")));

    WindowRig rig;
    if (broadcastShown) {
        testsupport::setCells(rig.form, {{cell::kMode, kDefaultBroadcastRepetitions}});
    }
    // Makes sure the window really starts in the row's mode, as the expected relay values depend
    // on it.
    QCOMPARE(rig.form.form()->RBbroadcast->isChecked(), broadcastShown);

    rig.load(path);
    QCOMPARE(rig.u.info->text(), kLoaded);
    QVERIFY(rig.form.form()->RBbroadcast->isChecked());
    QCOMPARE(int(rig.form.image()[cell::kMode]), 5);
    QCOMPARE(int(rig.form.image()[cell::kRelay1]), relay1);
    QCOMPARE(int(rig.form.image()[cell::kRelay2]), relay2);

    // The next save writes what the window now holds. Loaded over a normal-mode display, the
    // file's 5 and 6 come out as 0 and 0, while the mode cell is still 5. Cell numbers serve
    // directly as line indexes, since both count from zero.
    const QString savedPath = dir.filePath(QStringLiteral("danach.rt1"));
    rig.save(savedPath);
    const QList<QByteArray> lines = fileLines(savedPath);
    QCOMPARE(lines.size(), 144);
    QCOMPARE(lines.at(cell::kRelay1), QByteArray::number(relay1));
    QCOMPARE(lines.at(cell::kRelay2), QByteArray::number(relay2));
    QCOMPARE(lines.at(cell::kMode), QByteArray("5"));
}

void TestMainFiles::toolVersionStampedAfterLoad()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("alt.rt1"));
    CellImage cells = pattern(17, {kNormalMode});
    // Version numbers from the file, 7 and 9, which the load has to replace with the tool's own.
    // The image is checked before the save, so the stamp must come from the load.
    cells[cell::kToolVersionMajor] = 7;
    cells[cell::kToolVersionMinor] = 9;
    QVERIFY(writeFile(path, fileBytes(cells, "COM1")));

    WindowRig rig;
    rig.load(path);
    QCOMPARE(rig.u.info->text(), kLoaded);
    QCOMPARE(rig.form.image()[cell::kToolVersionMajor], kToolMajor);
    QCOMPARE(rig.form.image()[cell::kToolVersionMinor], kToolMinor);
    QCOMPARE(rig.form.form()->Version->text(), QString::fromLatin1(kToolVersionText));

    const QString savedPath = dir.filePath(QStringLiteral("neu.rt1"));
    rig.save(savedPath);
    const QList<QByteArray> lines = fileLines(savedPath);
    QCOMPARE(lines.size(), 144);
    QCOMPARE(lines.at(cell::kToolVersionMajor), QByteArray::number(kToolMajor));
    QCOMPARE(lines.at(cell::kToolVersionMinor), QByteArray::number(kToolMinor));
}

void TestMainFiles::platformDialogSettings()
{
    // "*.*" would hide every name without a dot.
    const QString allFiles = QStringLiteral("alle Dateien (*)");
    const QStringList filters{QStringLiteral("Zarvik-Konfiguration (*.rt1)"), allFiles};
    // Declared before the dialogs so that it is destroyed after them. A widget deletes its
    // children, and a dialog still held by its unique_ptr would then be deleted twice.
    QWidget parent;

    const auto open = makeOpenDialog(&parent, QStringLiteral("neue datei.rt1"));
    QCOMPARE(open->windowTitle(), QStringLiteral("Datei Laden"));
    QCOMPARE(open->nameFilters(), filters);
    QCOMPARE(open->selectedNameFilter(), filters.first());
    QCOMPARE(open->defaultSuffix(), QStringLiteral("rt1"));
    QCOMPARE(open->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
    // Only the file name is compared, because a name without a folder is completed with whatever
    // folder the dialog starts in. The save dialog below gets a whole path, so there the whole
    // path must match.
    QCOMPARE(QFileInfo(open->selectedFiles().value(0)).fileName(),
             QStringLiteral("neue datei.rt1"));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString current = dir.filePath(QStringLiteral("default.rt1"));
    const auto save = makeSaveDialog(&parent, current);
    QCOMPARE(save->windowTitle(), QStringLiteral("Datei Speichern"));
    QCOMPARE(save->nameFilters(), filters);
    QCOMPARE(save->selectedNameFilter(), filters.first());
    QCOMPARE(save->defaultSuffix(), QStringLiteral("rt1"));
    QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
    // With this option unset, the dialog asks before an existing file is replaced.
    QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(save->selectedFiles().value(0), current);
}

// The number is the position in the dialog's filter list. "README" has no dot and tests the
// pattern "*". The expected names are in the order of a case-sensitive sort, which puts capitals
// before small letters.
void TestMainFiles::dialogFilterShows_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("configurations") << 0 << QStringList{"a.rt1"};
    QTest::newRow("all files") << 1 << QStringList{"README", "a.rt1", "b.txt"};
}

void TestMainFiles::dialogFilterShows()
{
    QFETCH(int, filter);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"README", "a.rt1", "b.txt"}) {
        QFile file(dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget parent;
    const auto open = makeOpenDialog(&parent, dir.filePath(QStringLiteral("a.rt1")));
    // Qt's own dialog, whose file list can be read back.
    open->setOption(QFileDialog::DontUseNativeDialog);
    // The option comes before this call because Qt wants the choice between its own and the native
    // dialog made before other properties are set or the dialog is shown.
    open->selectNameFilter(open->nameFilters().at(filter));
    open->show();
    auto *model = open->findChild<QFileSystemModel *>();
    QVERIFY(model);
    // Reads the rows the model currently has for the folder, sorted so that the dialog's own order
    // does not matter. Until the folder has been read the list is empty.
    const auto listed = [&] {
        const QModelIndex folder = model->index(dir.path());
        QStringList names;
        for (int row = 0; row < model->rowCount(folder); ++row)
            names << model->fileName(model->index(row, 0, folder));
        names.sort();
        return names;
    };
    // The model fills in the background, so the comparison is repeated while the event loop runs,
    // until it holds or the time is up.
    QTRY_COMPARE(listed(), shown);
}

using DialogMaker = std::unique_ptr<QFileDialog> (*)(QWidget *, const QString &);

// The makers share one signature, parent and suggested name, so a function pointer in the table
// lets one test body check them all.
void TestMainFiles::dialogsReadNoFile_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::newRow("Datei Laden") << &makeOpenDialog;
    QTest::newRow("Datei Speichern") << &makeSaveDialog;
    QTest::newRow("Protokoll speichern") << &makeTextSaveDialog;
    QTest::newRow("Geräte hinzufügen") << &makeDevicesDialog;
    QTest::newRow("Bild speichern") << &makePictureSaveDialog;
}

// Watches the folder with inotify while the dialog lists it: a file opened to inspect its contents
// leaves an event carrying its name. "daten" has no extension but starts like a script, which
// would tempt a type lookup to read it.
void TestMainFiles::dialogsReadNoFile()
{
    // Telling a file's type by its contents would hang on a file whose reading never ends
    // (/proc/kmsg): the list is drawn from names and file types alone.
    QFETCH(DialogMaker, make);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeFile(dir.filePath("daten"), "#!/bin/sh\necho hallo\n"));
    QVERIFY(writeFile(dir.filePath("a.rt1"), "1\r\n"));
    // Without IN_NONBLOCK, the reading loop at the end would wait for further events instead of
    // stopping when none are left.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    // A failing QVERIFY returns from the function at once, and the guard closes the descriptor on
    // that way out too.
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    // The watch starts after both files are written, so the test's own opening of them is not
    // counted.
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN) >= 0);
    QWidget parent;

    const auto dialog = make(&parent, dir.filePath("a.rt1"));
    // Every file listed, whichever the dialog's own filters let through.
    dialog->setNameFilter(QStringLiteral("alle Dateien (*)"));
    dialog->show();
    auto *model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(model);
    // Listed, each with its type.
    const auto typeOf = [&](const char *name) {
        const QModelIndex folder = model->index(dir.path());
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QModelIndex file = model->index(row, 0, folder);
            if (model->fileName(file) == QLatin1String(name))
                return model->type(file);
        }
        return QString();
    };
    // Waiting for both types matters: without it, the events could be read before the dialog had
    // looked at the files, and the test would pass without having checked anything.
    QTRY_VERIFY(!typeOf("daten").isEmpty() && !typeOf("a.rt1").isEmpty());

    QStringList opened;
    // The buffer is read as inotify_event structures, so it needs their alignment.
    alignas(inotify_event) char events[4096];
    for (ssize_t size = 0; (size = ::read(watch, events, sizeof events)) > 0;) {
        // One read can return several events packed one after another. Each is a header followed
        // by len bytes of name, padding included, so a 16-byte header with len 16 puts the next
        // event 32 bytes on.
        for (ssize_t at = 0; at < size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            // An event for the watched folder itself carries no name. Listing the folder has to
            // open it, so such events are passed over.
            if (event->len > 0)
                opened << QString::fromLocal8Bit(event->name);
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    QCOMPARE(opened, QStringList());
}

// The words HOME and TMP are replaced when the test runs. An entry "LAST=folder name" first makes
// Qt remember that folder and then offers the bare name.
void TestMainFiles::dialogsAvoidPseudoFolders_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("folder"); // "HOME": the user's home folder
    QTest::addColumn<QString>("name");
    // The name is kept; saved there it gets the dialog's extension.
    QTest::newRow("save, /proc") << &makeSaveDialog << "/proc/version"
                                 << "HOME"
                                 << "version.rt1";
    QTest::newRow("save, /sys") << &makeSaveDialog << "/sys/kernel/neu.rt1"
                                << "HOME"
                                << "neu.rt1";
    QTest::newRow("Protokoll, /dev") << &makeTextSaveDialog << "/dev/null"
                                     << "HOME"
                                     << "null.txt";
    QTest::newRow("save, an ordinary folder") << &makeSaveDialog << "TMP/neu.rt1"
                                              << "TMP"
                                              << "neu.rt1";
    QTest::newRow("picture, /proc") << &makePictureSaveDialog << "/proc/version.pdf"
                                    << "HOME"
                                    << "version.pdf";
    QTest::newRow("picture, an ordinary folder") << &makePictureSaveDialog << "TMP/anlage.pdf"
                                                 << "TMP"
                                                 << "anlage.pdf";
    // A name without a folder starts where the dialogs were last, as Qt remembers it.
    QTest::newRow("load, Qt was last in /proc") << &makeOpenDialog << "LAST=/proc neue datei.rt1"
                                                << "HOME"
                                                << "neue datei.rt1";
    QTest::newRow("load, Qt was last in a folder") << &makeOpenDialog << "LAST=TMP neue datei.rt1"
                                                   << "TMP"
                                                   << "neue datei.rt1";
}

// Gives a maker a remembered name and checks the folder and file name it starts with. For a folder
// of the system's pseudo file systems the user's home folder takes its place, while an ordinary
// folder is kept.
void TestMainFiles::dialogsAvoidPseudoFolders()
{
    QFETCH(DialogMaker, make);
    QFETCH(QString, remembered);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    remembered.replace("TMP", dir.path());
    folder.replace("TMP", dir.path()).replace("HOME", QDir::homePath());
    QWidget parent;
    if (remembered.startsWith("LAST=")) {
        // Where Qt keeps it between runs: a dialog going away stores its folder there.
        QFileDialog last(&parent, QString(), remembered.mid(5).section(' ', 0, 0));
        // Splits at the first space only: "LAST=/proc neue datei.rt1" gives the folder "/proc" and
        // the name "neue datei.rt1". The folder itself must therefore contain no space.
        remembered = remembered.section(' ', 1);
    }

    // Not shown: a dialog listing /proc in an old build would hang the test.
    const auto dialog = make(&parent, remembered);

    // Both sides go through QDir, so differences in notation, such as a trailing slash, do not
    // count.
    QCOMPARE(dialog->directory().absolutePath(), QDir(folder).absolutePath());
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), name);
}

// An argument passes through parseStartArguments() and openStartFile(), a drop through the
// window's drag and drop events. Both end in the same load.
enum class Way { Argument, Drop };
enum class Result {
    Loaded,     // " Datei geladen ": image and port from the file
    LoadFailed, // the load error: image and port as before
    Refused,    // a drop not taken: nothing happens at all
    UsageError, // wrong arguments: the program does not start
};

void TestMainFiles::fromOutside_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QStringList>("files"); // names in the test's folder
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<int>("outcome");

    // gut.rt1, zwei.rt1 and anlage.txt are complete files with port "COM2"; schlecht.rt1
    // ends after line 60; fehlt.rt1 does not exist; ordner.rt1 is a folder.
    const Qt::DropActions any = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const auto row = [](const char *name, Way way, const QStringList &files,
                        Qt::DropActions offered, Result outcome) {
        QTest::newRow(name) << int(way) << files << offered << int(outcome);
    };
    row("argument: good file", Way::Argument, {"gut.rt1"}, {}, Result::Loaded);
    row("argument: bad file", Way::Argument, {"schlecht.rt1"}, {}, Result::LoadFailed);
    row("argument: missing file", Way::Argument, {"fehlt.rt1"}, {}, Result::LoadFailed);
    // Like the load dialog's "alle Dateien (*.*)": the content decides, not the name.
    row("argument: not a .rt1", Way::Argument, {"anlage.txt"}, {}, Result::Loaded);
    row("argument: two files", Way::Argument, {"gut.rt1", "zwei.rt1"}, {}, Result::UsageError);
    row("drop: good file", Way::Drop, {"gut.rt1"}, any, Result::Loaded);
    // The drop is taken, because name and file type are in order. What the file contains comes to
    // light only during the load, so this ends as a load error and not as a refusal.
    row("drop: bad file", Way::Drop, {"schlecht.rt1"}, any, Result::LoadFailed);
    row("drop: missing file", Way::Drop, {"fehlt.rt1"}, any, Result::Refused);
    // The same file loads when it is named on the command line. A drop is chosen by its extension,
    // an argument is not.
    row("drop: not a .rt1", Way::Drop, {"anlage.txt"}, any, Result::Refused);
    row("drop: a folder named .rt1", Way::Drop, {"ordner.rt1"}, any, Result::Refused);
    row("drop: two files", Way::Drop, {"gut.rt1", "zwei.rt1"}, any, Result::Refused);
    // Taking a move would let the file manager delete the file.
    row("drop: only a move offered", Way::Drop, {"gut.rt1"}, Qt::MoveAction, Result::Refused);
}

void TestMainFiles::fromOutside()
{
    QFETCH(int, way);
    QFETCH(QStringList, files);
    QFETCH(Qt::DropActions, offered);
    QFETCH(int, outcome);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // If the temporary folder is reached through a symbolic link, the working directory reports
    // the resolved path. The expected path is resolved too, so that the two can be equal.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    const CellImage fileCells = pattern(5, {kNormalMode});
    for (const char *name : {"gut.rt1", "zwei.rt1", "anlage.txt"})
        QVERIFY(writeFile(dir.filePath(name), fileBytes(fileCells, "COM2")));
    QVERIFY(writeFile(dir.filePath("schlecht.rt1"), numberLines(fileCells, 60)));
    QVERIFY(QDir(dir.path()).mkdir("ordner.rt1"));
    const QString path = folder + QLatin1Char('/') + files.first();

    WindowRig rig;
    QVERIFY(rig.form.port().setPort(QStringLiteral("COM3")).ok());
    rig.form.showdata();
    rig.form.show();
    const CellImage before = rig.form.image();
    // The file's image must differ from the starting one, or "loaded" and "unchanged" could not be
    // told apart.
    QVERIFY(before != stamped(fileCells));
    BeepCounter beeps;

    if (Way(way) == Way::Argument) {
        // Relative names, as typed in a shell, become whole paths.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const StartArguments start =
            parseStartArguments(QStringList{QStringLiteral("zarvik-config")} + files);
        // Restored before the results are checked, so a failed check cannot leave later tests in a
        // folder that is about to be deleted.
        QVERIFY(QDir::setCurrent(previous));
        if (Result(outcome) == Result::UsageError) {
            QCOMPARE(start.action, StartArguments::Action::Error);
            QVERIFY2(start.text.contains(QStringLiteral("höchstens eine Datei")),
                     qPrintable(start.text));
            QVERIFY(start.file.isEmpty());
            // Answered at once, without a display.
            QVERIFY(!start.otherOptions);
            // Nothing was loaded in this case, so the checks of the window below do not apply.
            return;
        }
        QCOMPARE(start.action, StartArguments::Action::Run);
        QCOMPARE(start.file, path);
        openStartFile(rig.form, start.file);
        // Loaded only once the event loop runs, with the window up.
        QCOMPARE(rig.u.info->text(), kStartText);
        // Runs the event loop until the status line changes. Success and failure both replace the
        // start text, so the wait ends either way and the switch below decides which one was due.
        QTRY_VERIFY(rig.u.info->text() != kStartText);
    } else {
        // The window takes drops anywhere: no control takes them in its place.
        const QList<QWidget *> children = rig.form.findChildren<QWidget *>();
        QVERIFY(std::none_of(children.begin(), children.end(),
                             [](const QWidget *w) { return w->acceptDrops(); }));
        QVERIFY(rig.form.acceptDrops());

        // The events keep just a pointer to the data, so it has to live until both have been
        // delivered.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &name : files)
            urls << QUrl::fromLocalFile(folder + QLatin1Char('/') + name);
        data.setUrls(urls);
        const QPoint centre = rig.form.rect().center();
        QDragEnterEvent enter(centre, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.form, &enter);
        // In a real drag a refused enter event means that no drop follows. Here both are sent
        // regardless, so the drop handler has to refuse by itself and cannot rely on the earlier
        // answer.
        QDropEvent drop(centre, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&rig.form, &drop);

        // Taken does not mean loaded: a damaged .rt1 file is accepted as a drop and then reported
        // as a load error.
        const bool taken = Result(outcome) != Result::Refused;
        QCOMPARE(enter.isAccepted(), taken);
        QCOMPARE(drop.isAccepted(), taken);
        if (taken) {
            // The answer has to be a copy even though a move and a link are offered as well.
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        }
    }

    switch (Result(outcome)) {
    case Result::Loaded:
        QCOMPARE(rig.u.info->text(), kLoaded);
        QCOMPARE(rig.infoColour(), kBlack);
        QCOMPARE(beeps.count(), 0);
        QVERIFY(rig.form.image() == stamped(fileCells));
        QCOMPARE(rig.form.port().port(), QStringLiteral("COM2"));
        QCOMPARE(rig.form.statusPanelText(0), QStringLiteral("COM2"));
        QCOMPARE(rig.form.statusPanelText(1), path);
        // A successful load sets the name in both dialogs, whichever way the file came in.
        QCOMPARE(rig.form.files().saveName(), path);
        break;
    case Result::LoadFailed:
        QCOMPARE(rig.u.info->text(), kLoadFailed);
        QCOMPARE(rig.infoColour(), kRed);
        QCOMPARE(beeps.count(), 1);
        QVERIFY(rig.form.image() == before);
        QCOMPARE(rig.form.port().port(), QStringLiteral("COM3"));
        // As after the dialog: the load dialog holds the name, the save dialog keeps its own.
        QCOMPARE(rig.form.files().openName(), path);
        QCOMPARE(rig.form.files().saveName(), QStringLiteral("default.rt1"));
        break;
    // A refusal is silent: no text, no beep, and neither dialog name changes.
    case Result::Refused:
        QCOMPARE(rig.u.info->text(), kStartText);
        QCOMPARE(beeps.count(), 0);
        QVERIFY(rig.form.image() == before);
        QCOMPARE(rig.form.port().port(), QStringLiteral("COM3"));
        QCOMPARE(rig.form.files().openName(), QStringLiteral("neue datei.rt1"));
        QCOMPARE(rig.form.files().saveName(), QStringLiteral("default.rt1"));
        break;
    case Result::UsageError:
        QFAIL("handled above");
    }
}

// Relative names in these rows are resolved against /tmp, which the test makes the working
// directory.
void TestMainFiles::startArguments_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("text"); // what the printed text starts with
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("otherOptions"); // options that QApplication may take

    using Action = StartArguments::Action;
    const auto row = [](const char *name, const QStringList &arguments, Action action,
                        const QString &text, const QString &file, bool otherOptions = false) {
        QTest::newRow(name) << arguments << int(action) << text << file << otherOptions;
    };
    const QString help = QStringLiteral("Aufruf: zarvik-config [DATEI.rt1]\n");
    row("nothing", {}, Action::Run, {}, {});
    row("--help", {"--help"}, Action::Help, help, {});
    row("-h", {"-h"}, Action::Help, help, {});
    // Help takes precedence wherever it stands, here over two file names, an unknown option and
    // --version. The unknown option is then not reported in otherOptions either.
    row("--help wins", {"a.rt1", "b.rt1", "--bogus", "--version", "--help"}, Action::Help, help,
        {});
    row("--version", {"--version"}, Action::Version,
        QStringLiteral("zarvik-config %1\n").arg(QLatin1String(kToolVersionText)), {});
    // An error whose flag is set: the option is unknown to this program, but QApplication might
    // know it, so the caller can tell this from a final error such as two file names.
    row("unknown option", {"--bogus", "a.rt1"}, Action::Error,
        "zarvik-config: unbekannte Option: --bogus\nHilfe: zarvik-config --help\n", {}, true);
    row("empty name", {""}, Action::Error, "zarvik-config: leerer Dateiname", {});
    // After "--" everything is a file name, even one that looks like an option.
    row("a name after --", {"--", "--help"}, Action::Run, {}, "/tmp/--help");
    row("a path is cleaned", {"/tmp/x/../anlage.rt1"}, Action::Run, {}, "/tmp/anlage.rt1");
}

void TestMainFiles::startArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(bool, otherOptions);

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QStringLiteral("/tmp")));
    const StartArguments start =
        parseStartArguments(QStringList{QStringLiteral("zarvik-config")} + arguments);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(int(start.action), action);
    // The table gives the beginning of the text, which leaves the rest of the help or error
    // message free to change.
    QVERIFY2(start.text.startsWith(text), qPrintable(start.text));
    // Needed because every string starts with the empty one: a row that expects no output would
    // otherwise pass with any text.
    QCOMPARE(start.text.isEmpty(), text.isEmpty());
    QCOMPARE(start.file, file);
    QCOMPARE(start.otherOptions, otherOptions);
    if (start.action == StartArguments::Action::Help)
        QVERIFY(start.text.contains(QStringLiteral("--version")));
}

// Provides main() with an application object, which the windows and dialogs need. The moc output
// is included below because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestMainFiles)
#include "tst_mainfiles.moc"
