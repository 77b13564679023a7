// The window's safety nets around a programming (backup before, check after) and the
// "Protokoll" window with the line traffic, against a scripted device.
#include "Appearance.h"
#include "BeepCounter.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "FakePort.h"
#include "Rt1File.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "TrafficLog.h"
#include "TrafficRecorder.h"
#include "TrafficWindow.h"
#include "WindowRig.h"
#include "ui_TForm1.h"
#include "ui_TrafficWindow.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvik;
using namespace std::chrono_literals;

namespace {

using testsupport::kBlack;
using testsupport::kExchangeMs;
using testsupport::kRed;
using testsupport::WindowRig;

// Cell 10 of pattern(5) holds 375 & 0xFF = 119.
using testsupport::pattern;

// Counts how often a widget is enabled and disabled.
class EnabledChanges : public QObject
{
public:
    // The filter sees the widget's events before the widget does. Qt drops the filter when this
    // object goes, so a local counter needs no clean-up.
    explicit EnabledChanges(QWidget *widget) { widget->installEventFilter(this); }
    // One lock followed by one unlock counts as 2.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Qt sends this event only when the enabled state really changes, so disabling a disabled
        // button again adds nothing.
        if (event->type() == QEvent::EnabledChange)
            ++count;
        return false;
    }
};

// The traffic log's lines.
QStringList logLines(const WindowRig &w)
{
    return w.form.traffic().log().lines();
}

// Position first, then the size, as in "10,20 300x200". Used for the messages of failed placement
// checks.
QString rectText(const QRect &rect)
{
    return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// Its comments, without the "# " and the time of day that each one carries; a comment without
// its time is kept whole, so that it fails a comparison.
QStringList notes(const WindowRig &w)
{
    // Built once and kept for later calls. The capture is the text behind the time: "# 22:58:03
    // Auslesen: COM1" gives "Auslesen: COM1".
    static const QRegularExpression timed("^# \\d\\d:\\d\\d:\\d\\d (.*)$");
    QStringList notes;
    for (const QString &line : logLines(w)) {
        // Lines of sent and received bytes start with a number instead and are left out.
        if (!line.startsWith("# "))
            continue;
        const QRegularExpressionMatch match = timed.match(line);
        notes << (match.hasMatch() ? match.captured(1) : line);
    }
    return notes;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data is no test of
// its own: it fills the table for the slot of the same name, which then runs once per row with
// freshly built objects.
class TestSafety : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void menuItems();
    void programming_data();
    void programming();
    void imageChangedDuringProgramming_data();
    void imageChangedDuringProgramming();
    void buttonsStayLockedBetweenSteps();
    void backupRoundTrip();
    void trafficOfReadout();
    void trafficWindow();
    void trafficWindowBeside_data();
    void trafficWindowBeside();
    void trafficLogCap_data();
    void trafficLogCap();
    void trafficLogRecordsAndView();
};

void TestSafety::initTestCase()
{
    // Qt Test calls this slot before the first test, so the windows built later in the run already
    // find the appearance installed.
    installAppearance();
}

// Compares the whole menu in order, so an entry that is added, lost or moved fails here along with
// a changed text.
void TestSafety::menuItems()
{
    TForm1 form;
    QMenu *menu = form.form()->MKommunikation;
    QStringList texts;
    // A separator stands in the list as "--", which makes its place part of the comparison.
    for (QAction *item : menu->actions())
        texts << (item->isSeparator() ? QStringLiteral("--") : item->text());
    QCOMPARE(texts,
             (QStringList{"Daten &senden", "Daten &empfangen", "COM&1", "COM&2", "COM&3", "COM&4",
                          "&Weitere Schnittstellen", "--", "&Vor dem Programmieren sichern",
                          "&Nach dem Programmieren prüfen", "Sicherung &zurückspielen…",
                          "&Protokoll…", "Ver&bindung prüfen…"}));
    // Off at every start; each access key once in the menu.
    QVERIFY(form.form()->Sichern1->isCheckable() && !form.form()->Sichern1->isChecked());
    QVERIFY(form.form()->Pruefen1->isCheckable() && !form.form()->Pruefen1->isChecked());
    QVERIFY(!form.form()->Protokoll1->isCheckable());
    // The access keys met so far, in lower case, because Alt with a letter does not tell the cases
    // apart.
    QSet<QChar> keys;
    for (const QString &text : texts) {
        // The character behind the first ampersand is the access key: "COM&1" gives "1",
        // "Ver&bindung prüfen…" gives "b". Entries without an ampersand, the separator among them,
        // are skipped.
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at < 0)
            continue;
        const QChar key = text.at(at + 1).toLower();
        QVERIFY2(!keys.contains(key), qPrintable(text));
        keys.insert(key);
    }
    // Building the form does not build the traffic window; the pointer stays null until the window
    // is first asked for.
    QVERIFY(form.traffic().window() == nullptr);
}

// Each row sets the two menu options and one fault, and names what the status line, the backup
// folder, the device and the log must show afterwards.
void TestSafety::programming_data()
{
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("check");
    // programming() compares these words as a whole. "none" matches no comparison there and so
    // leaves the device without a fault.
    QTest::addColumn<QString>("fault"); // "none", "silent", "corrupt 10", "stop after answers N"
    // A %1 in this text, or in the last note, is replaced by the path of the backup folder, which
    // is known only once the window's temporary folder exists.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("error");
    QTest::addColumn<int>("backups");  // files in the backup folder afterwards
    QTest::addColumn<bool>("written"); // the device holds the image
    // The log's comments after the one that names the backup: each exchange's end first.
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("options off: the programming as ever")
        << false << false << "none"
        << "Daten erfolgreich programmiert" << false << 0 << true
        << QStringList{"Programmieren: COM1", "Daten erfolgreich programmiert"};
    // The backup's own read-out ends with its success comment before the comment that opens the
    // programming, which fixes the order of the two steps.
    QTest::newRow("backup, then programming")
        << true << false << "none"
        << "Daten erfolgreich programmiert" << false << 1 << true
        << QStringList{"Daten erfolgreich gelesen", "Programmieren: COM1",
                       "Daten erfolgreich programmiert"};
    // The very first request, E3 00, gets no answer. The failed backup ends the whole run: no
    // comment for a programming follows, and the device keeps its cells.
    QTest::newRow("backup read times out")
        << true << false << "silent"
        << "Sicherung fehlgeschlagen: Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"
        << true << 0 << false
        << QStringList{
               "Übertragungsfehler bei Byte 0: keine Antwort auf E3 00",
               "Sicherung fehlgeschlagen: Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"};
    // The backup's read-out meets a test plug: its echo is no backup, nothing is programmed.
    QTest::newRow("backup read on a looped-back line")
        << true << false << "loopback"
        << "Sicherung fehlgeschlagen: Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"
        << true << 0 << false
        << QStringList{
               "Übertragungsfehler bei Byte 0: Echo der Anfrage 00 00 00 00 E3 00 statt einer "
               "Antwort",
               "Sicherung fehlgeschlagen: Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"};
    // Here the read-out succeeds and only the storing fails. That must stop the programming just
    // as a failed read does, hence the success comment followed by the failure.
    QTest::newRow("backup folder cannot be made")
        << true << false << "folder is a file"
        << "Sicherung fehlgeschlagen: Ordner %1 kann nicht angelegt werden" << true << 0 << false
        << QStringList{"Daten erfolgreich gelesen",
                       "Sicherung fehlgeschlagen: Ordner %1 kann nicht angelegt werden"};
    QTest::newRow("check: all equal")
        << false << true << "none"
        << "Daten erfolgreich programmiert und geprüft" << false << 0 << true
        << QStringList{"Programmieren: COM1", "Daten erfolgreich programmiert",
                       "Prüfung: Zurücklesen von COM1", "Daten erfolgreich gelesen",
                       "Daten erfolgreich programmiert und geprüft"};
    // The device stores 120 where 119 was sent. The programming itself reports success, so only
    // the read-back finds the difference; its text is expected twice in a row in the log. The
    // device does not hold the image, so "written" is false.
    QTest::newRow("check: cell 10 stored wrong")
        << false << true << "corrupt 10"
        << "Prüfung: Zelle 10 erwartet 119, gelesen 120" << true << 0 << false
        << QStringList{"Programmieren: COM1",
                       "Daten erfolgreich programmiert",
                       "Prüfung: Zurücklesen von COM1",
                       "Daten erfolgreich gelesen",
                       "Prüfung: Zelle 10 erwartet 119, gelesen 120",
                       "Prüfung: Zelle 10 erwartet 119, gelesen 120"};
    // The programming uses 126 answers, for cells 0 to 125, and the read-back gets the other 25,
    // for bytes 0 to 24. The request for byte 25, hex 19, stays unanswered. By then the device
    // already holds the image, so "written" is true although the run ends as an error.
    QTest::newRow("check: read-back times out")
        << false << true << "stop after answers 151"
        << "Daten programmiert, Prüfung fehlgeschlagen: Übertragungsfehler bei Byte 25" << true << 0
        << true
        << QStringList{
               "Programmieren: COM1", "Daten erfolgreich programmiert",
               "Prüfung: Zurücklesen von COM1",
               "Übertragungsfehler bei Byte 25: keine Antwort auf E3 19",
               "Daten programmiert, Prüfung fehlgeschlagen: Übertragungsfehler bei Byte 25"};
}

// Runs one row from a click on the program button to the end of the last step, then compares
// everything the run may have touched: status line, beeps, image, display, backup folder, device
// and log.
void TestSafety::programming()
{
    QFETCH(bool, backup);
    QFETCH(bool, check);
    QFETCH(QString, fault);
    QFETCH(QString, text);
    QFETCH(bool, error);
    QFETCH(int, backups);
    QFETCH(bool, written);
    QFETCH(QStringList, notes);
    // The device starts with other contents than the image loaded below, so it can be told
    // afterwards whether anything was programmed.
    const CellImage device = pattern(99);
    FakePort::Script script;
    script.cells = device;
    script.faults.silent = fault == "silent";
    script.faults.loopback = fault == "loopback";
    // Cell 0 is a valid cell, so -1 stands for no corrupted cell; the limit on answers below uses
    // it in the same way.
    script.faults.corrupt = fault == "corrupt 10" ? 10 : -1;
    script.faults.stopAfterAnswers = fault == "stop after answers 151" ? 151 : -1;
    WindowRig w(script);
    w.form.loadImage(pattern(5));
    // A copy from before the run is needed, because a programming that starts changes the form's
    // own image.
    const CellImage before = w.form.image();
    // A plain file that already has the folder's name keeps the folder from being made. It stays
    // on disk when the QFile object closes at the end of this block.
    if (fault == "folder is a file") {
        QFile blocker(w.dir.filePath("backups"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        text = text.arg(w.dir.filePath("backups"));
        // Only the last note names the folder; the one before it has no place for a path.
        notes.last() = notes.last().arg(w.dir.filePath("backups"));
    }
    w.form.form()->Sichern1->setChecked(backup);
    w.form.form()->Pruefen1->setChecked(check);
    // Remembered to show below that the reads for a backup or a check leave this label alone.
    const QString shownTimeout = w.u.timeoutprot->text();
    // The counter and the spy exist before the click, so that nothing emitted during it is missed.
    BeepCounter beeps;
    QSignalSpy exchanges(&w.form.exchange(), &Exchange::stateChanged);

    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    // The button, not the end of an exchange, marks the end of the run, since a run has up to
    // three exchanges. This relies on the click having disabled the button before it returns;
    // otherwise the wait would be over at once.
    QTRY_VERIFY_WITH_TIMEOUT(w.u.ProgButton->isEnabled(), kExchangeMs);

    QCOMPARE(w.form.status().text(), text);
    QCOMPARE(w.infoColour(), error ? kRed : kBlack);
    QCOMPARE(beeps.count(), error ? 1 : 0);
    // The image keeps what was sent; nothing read for a backup or a check reaches it or
    // the display.
    QCOMPARE(w.form.image(), fault == "silent" || fault == "folder is a file" || fault == "loopback"
                                 ? before
                                 : testsupport::withProgrammingStart(before));
    QCOMPARE(w.u.timeoutprot->text(), shownTimeout);
    QCOMPARE(w.form.exchangeControls().receiveLog().size(), 0);
    QCOMPARE(w.backups().size(), backups);
    // Cells 126 and 127 are not programmed: the device must still hold its own values there,
    // whatever the image says.
    CellImage expected = testsupport::withProgrammingStart(before);
    expected[126] = device[126];
    expected[127] = device[127];
    // Comparing the result of == with "written" lets one line serve the rows that program and
    // those that must not.
    QCOMPARE(w.device->cells() == expected, written);
    // A run that stopped before programming leaves every cell as it was. The corrupted row is left
    // out, as there all but the bad cell were written.
    if (!written && fault != "corrupt 10")
        QCOMPARE(w.device->cells(), device);
    // One exchange per step: the backup, the programming, the check.
    const int steps = fault == "folder is a file" || fault == "silent" || fault == "loopback"
                          ? 1
                          : 1 + backup + check;
    // The state changes twice per exchange, at its start and its end. Backup plus programming
    // makes 2 steps and 4 signals; a backup that fails makes 1 step and 2 signals. An exchange
    // that times out counts like a complete one.
    QCOMPARE(exchanges.count(), 2 * steps);
    // The scope operator is needed because the fetched column "notes" hides the function of the
    // same name.
    QStringList logged = ::notes(w);
    // The backup's opening comment names a file with the time in it, so it is checked up to the
    // folder only and then taken off, leaving the fixed texts.
    if (backup) {
        QVERIFY2(logged.first().startsWith("Sicherung: COM1 nach " + w.backupFolder() + "/"),
                 qPrintable(logged.first()));
        logged.removeFirst();
    }
    QCOMPARE(logged, notes);
}

// The rows differ in whether the image is replaced halfway and whether the read-back follows. The
// longer status text is expected exactly when the image was replaced.
void TestSafety::imageChangedDuringProgramming_data()
{
    QTest::addColumn<bool>("change");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("text");
    QTest::newRow("unchanged") << false << false << "Daten erfolgreich programmiert";
    QTest::newRow("another file loaded at cell 10")
        << true << false
        << "Daten erfolgreich programmiert (Stand vom Start; die Anzeige wurde seither geändert)";
    QTest::newRow("another file loaded, with the check")
        << true << true
        << "Daten erfolgreich programmiert und geprüft (Stand vom Start; die Anzeige wurde "
           "seither geändert)";
}

// Loads another image while the first is being sent. The device must get one image throughout,
// never the head of one and the tail of the other.
void TestSafety::imageChangedDuringProgramming()
{
    QFETCH(bool, change);
    QFETCH(bool, check);
    QFETCH(QString, text);
    const CellImage device = pattern(99);
    FakePort::Script script;
    script.cells = device;
    WindowRig w(script);
    w.form.loadImage(pattern(5));
    const CellImage before = w.form.image();
    w.form.form()->Pruefen1->setChecked(check);
    bool loaded = false;
    // Sender and receiver live in the same thread, so the lambda runs inside the signal, in the
    // middle of the programming, and not after it.
    connect(&w.form.exchange(), &Exchange::progressChanged, &w.form, [&] {
        // At cell 10 some cells are already sent and most are still to come. ProgActive() keeps
        // the read-back, which passes the same cell, from triggering the load.
        if (change && !loaded && w.form.exchange().ProgActive() &&
            w.form.exchange().CellCounter() == 10) {
            // Set before the load, so that a progress signal raised meanwhile could not load a
            // second time.
            loaded = true;
            w.form.loadImage(pattern(7));
        }
    });

    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.u.ProgButton->isEnabled(), kExchangeMs);

    // Without this a row could pass although the load never happened.
    QCOMPARE(loaded, change);
    // The device holds the image of the start, whole; the window shows what was loaded.
    CellImage expected = testsupport::withProgrammingStart(before);
    expected[126] = device[126];
    expected[127] = device[127];
    // Had the programming read the window's image as it went along, the cells after 10 would now
    // hold values of pattern(7).
    QCOMPARE(w.device->cells(), expected);
    QCOMPARE(w.form.status().text(), text);
    // The hint about the changed display is part of a success and keeps the colour of one.
    QCOMPARE(w.infoColour(), kBlack);
    if (change)
        QCOMPARE(w.form.image()[10], pattern(7)[10]);
}

// Switches on both options, so that one click runs backup, programming and check, and watches the
// read button over the whole run.
void TestSafety::buttonsStayLockedBetweenSteps()
{
    FakePort::Script script;
    script.cells = pattern(99);
    WindowRig w(script);
    w.form.form()->Sichern1->setChecked(true);
    w.form.form()->Pruefen1->setChecked(true);
    // Counting the changes catches a button that is enabled for a moment between two steps, which
    // a look at the end would miss.
    EnabledChanges lese(w.u.LeseButton);
    QSignalSpy progress(&w.form.exchange(), &Exchange::progressChanged);

    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.u.LeseButton->isEnabled(), kExchangeMs);

    // Locked once and unlocked once over all three exchanges; the gauge starts at 0 each time.
    QCOMPARE(lese.count, 2);
    QCOMPARE(w.form.status().text(), QString("Daten erfolgreich programmiert und geprüft"));
    int starts = 0;
    // The signal's first argument is the position of the gauge. Zeros are counted, one at least
    // per exchange; an exchange may report 0 more than once, hence "at least 3" below.
    for (const auto &args : progress)
        starts += args.first().toInt() == 0 ? 1 : 0;
    QVERIFY(starts >= 3);
    QVERIFY(w.u.Gauge->isHidden());
}

void TestSafety::backupRoundTrip()
{
    // The backup file is an ordinary configuration that loads back.
    FakePort::Script script;
    script.cells = pattern(42);
    WindowRig w(script);
    w.form.form()->Sichern1->setChecked(true);
    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w.u.ProgButton->isEnabled(), kExchangeMs);

    // The backups are listed only after the run, when the device has already been programmed over.
    const QStringList files = w.backups();
    QCOMPARE(files.size(), 1);
    // Date, time and port, with hyphens in the time where colons would not be allowed in Windows
    // file names.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d_COM1\\.rt1$")
                 .match(files.first())
                 .hasMatch(),
             qPrintable(files.first()));
    const rt1::LoadResult loaded = rt1::loadFile(w.dir.filePath("backups/" + files.first()));
    QVERIFY(loaded.ok);
    // The device has been programmed by now, so finding its old contents in the file shows that
    // they were read before the first cell was written.
    QCOMPARE(loaded.cells, pattern(42));
    QCOMPARE(loaded.portName, QString("COM1"));
    // Its name in the log's comment at the start of the backup.
    QVERIFY(
        notes(w).contains("Sicherung: COM1 nach " + w.dir.filePath("backups/" + files.first())));
}

void TestSafety::trafficOfReadout()
{
    FakePort::Script script;
    script.cells = pattern(3);
    WindowRig w(script);
    // Each comment at the start and the end of an exchange with the time of day it was made.
    int asked = 0; // a second later each time
    // Both rigs below share the counter. The first read-out takes 22:58:03 and 22:58:04, the
    // failing one 22:58:05 and 22:58:06. A clock asked for byte lines too would shift these times.
    const auto timeOfDay = [&asked] { return QTime(22, 58, 3).addSecs(asked++); };
    w.form.traffic().setTimeOfDay(timeOfDay);
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));

    // A comment, the lead-in, request and answer per cell, a comment.
    const QStringList lines = logLines(w);
    // 1 + 4 + 384 + 1 makes 390 lines: a lead-in of four bytes, then two sent and one received for
    // each of the 128 cells.
    QCOMPARE(lines.size(), 1 + 4 + 3 * 128 + 1);
    QCOMPARE(lines.first(), QString("# 22:58:03 Auslesen: COM1"));
    QCOMPARE(lines.last(), QString("# 22:58:04 Daten erfolgreich gelesen"));
    // Time, direction, the byte as two upper-case hex digits, and the port.
    const QRegularExpression byteLine("^(\\d+) (TX|RX) ([0-9A-F]{2}) COM1$");
    QStringList traffic;
    // Times may repeat but not go back, as two bytes can fall into the same microsecond.
    qint64 previous = 0;
    for (const QString &line : lines.mid(1, lines.size() - 2)) {
        const QRegularExpressionMatch match = byteLine.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QVERIFY(match.captured(1).toLongLong() >= previous);
        previous = match.captured(1).toLongLong();
        traffic << match.captured(2) + ' ' + match.captured(3);
    }
    // The four zeros of the lead-in, the request for cell 0 and its value 3.
    QCOMPARE(traffic.mid(0, 7),
             (QStringList{"TX 00", "TX 00", "TX 00", "TX 00", "TX E3", "TX 00", "RX 03"}));
    // The next request counts up to cell 1, whose value is 40, hex 28.
    QCOMPARE(traffic.mid(7, 3), (QStringList{"TX E3", "TX 01", "RX 28"}));

    // A failing exchange ends with what was awaited.
    script.faults.silent = true;
    // A second window with its own log and a device that never answers.
    WindowRig silent(script);
    silent.form.traffic().setTimeOfDay(timeOfDay);
    QTest::mouseClick(silent.u.LeseButton, Qt::LeftButton);
    QVERIFY(silent.finished.wait(kExchangeMs));
    QCOMPARE(logLines(silent).last(),
             QString("# 22:58:06 Übertragungsfehler bei Byte 0: keine Antwort auf E3 00"));
}

void TestSafety::trafficWindow()
{
    FakePort::Script script;
    script.cells = pattern(3);
    WindowRig w(script);
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));

    // The read-out is over before the window exists, so the window must fetch the lines already
    // logged and not just the new ones.
    w.form.form()->Protokoll1->trigger();
    TrafficWindow *view = w.form.traffic().window();
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QCOMPARE(view->windowTitle(), QString("Protokoll"));
    QCOMPARE(view->shownText(), w.form.traffic().log().text());
    auto *text = view->findChild<QPlainTextEdit *>("text");
    QVERIFY(text && text->isReadOnly());
    // QFontInfo describes the font really in use; the requested one could have been replaced by a
    // proportional one.
    QVERIFY(QFontInfo(text->font()).fixedPitch());
    // About 80 by 25 characters, as far as the screen holds them, wholly on it.
    const QFontMetrics metrics(text->font());
    // Two columns fewer than 80 are allowed, and on a narrow screen a window as wide as the screen
    // will do.
    QVERIFY(text->width() >= 78 * metrics.horizontalAdvance('0') ||
            view->frameGeometry().width() == view->screen()->availableGeometry().width());
    QVERIFY(text->height() >= 24 * metrics.lineSpacing());
    QVERIFY2(view->screen()->availableGeometry().contains(view->frameGeometry()),
             qPrintable(rectText(view->frameGeometry()) + " beside " +
                        rectText(w.form.frameGeometry()) + " on " +
                        rectText(view->screen()->availableGeometry())));

    // Follows a new exchange live, without taking the focus from the main window.
    w.form.activateWindow();
    // Activation comes from the window system with a delay. Without the wait, the check of the
    // active window below could fail or pass by chance.
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));
    QCOMPARE(view->shownText(), w.form.traffic().log().text());
    QCOMPARE(QApplication::activeWindow(), &w.form);

    // Saved as shown, byte for byte, in UTF-8.
    const QString target = w.dir.filePath("protokoll.txt");
    // Takes the place of the file dialog and receives the suggested name. With any other
    // suggestion it returns no path, and the file is then missing when it is opened below.
    view->setSaveAsker([&](QWidget *, const QString &current) -> std::optional<QString> {
        if (current != "protokoll.txt")
            return std::nullopt;
        return target;
    });
    // Umlauts take two bytes each in UTF-8, so a file saved in another encoding differs from the
    // expected bytes.
    w.form.traffic().log().appendComment("Prüfung: ä");
    view->findChild<QPushButton *>("SaveButton")->click();
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(bytes, view->shownText().toUtf8());
    // The literal is split behind \xBC because the "f" that follows is a hex digit and would be
    // read as part of the escape.
    QVERIFY(bytes.endsWith("# Pr\xC3\xBC"
                           "fung: \xC3\xA4\n"));

    // Closed by "Schließen" or Esc and opened again: the same lines. "Leeren" empties the
    // view, nothing else.
    auto *closeButton = view->findChild<QPushButton *>("CloseButton");
    QVERIFY(closeButton);
    QCOMPARE(closeButton->text(), QString("Schließen"));
    closeButton->click();
    QVERIFY(!view->isVisible());
    w.form.form()->Protokoll1->trigger();
    // Closing only hides the window; opening it again shows the same object, so the pointers taken
    // above stay valid.
    QCOMPARE(w.form.traffic().window(), view);
    QVERIFY(view->isVisible());
    // The key goes to the text field, as when the user has clicked into it, and must still close
    // the window.
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    w.form.form()->Protokoll1->trigger();
    QVERIFY(view->isVisible());
    QCOMPARE(view->shownText(), w.form.traffic().log().text());
    // The main window's receive log is separate from the traffic lines, and clearing the view must
    // leave its size alone.
    const int logged = w.form.exchangeControls().receiveLog().size();
    view->findChild<QPushButton *>("ClearButton")->click();
    QCOMPARE(view->shownText(), QString());
    QCOMPARE(w.form.exchangeControls().receiveLog().size(), logged);
}

void TestSafety::trafficWindowBeside_data()
{
    QTest::addColumn<bool>("mainAtLeft");
    QTest::newRow("main window at the left edge: right of it") << true;
    QTest::newRow("main window at the right edge: left of it") << false;
}

// Tests the placement with a plain widget in place of the form, as the recorder needs just an
// exchange, a port and a window to stand beside.
void TestSafety::trafficWindowBeside()
{
    QFETCH(bool, mainAtLeft);
    // A main window a quarter of the screen wide, at the top of the screen, at one edge.
    QWidget main;
    const QRect screen = main.screen()->availableGeometry();
    main.resize(screen.width() / 4, screen.height() / 3);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919 a frame
    // 480 wide starts at 1440 and ends at 1919.
    const int left = mainAtLeft ? screen.left() : screen.right() + 1 - main.frameGeometry().width();
    main.move(left, screen.top());
    // The window system may carry out the move later, so the position is polled before the second
    // window is placed by it.
    QTRY_COMPARE(main.frameGeometry().topLeft(), QPoint(left, screen.top()));
    // Port and cells are declared before the exchange and the recorder that are built on them, and
    // so are destroyed after them.
    FakePort port;
    CellImage cells{};
    Exchange exchange(port, cells);
    TrafficRecorder traffic(exchange, port, &main);

    traffic.showWindow();
    TrafficWindow *view = traffic.window();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    const QRect place = view->frameGeometry();
    const QRect mainPlace = main.frameGeometry();
    QVERIFY2(screen.contains(place), qPrintable(rectText(place) + " on " + rectText(screen)));
    QVERIFY(!place.intersects(mainPlace));
    // With no overlap and the same top edge, a window that is not right of the main one is left of
    // it, so this covers both rows.
    QCOMPARE(place.left() > mainPlace.right(), mainAtLeft);
    QCOMPARE(place.top(), mainPlace.top());
}

void TestSafety::trafficLogCap_data()
{
    QTest::addColumn<int>("appended");
    QTest::addColumn<QString>("first"); // the dropped-lines note, or the first line
    QTest::addColumn<QString>("oldestKept");
    QTest::newRow("exactly full") << 100'000 << "# 0"
                                  << "# 0";
    // The comments 0 to 100000 are one too many, so 0 goes. A single dropped line is reported in
    // the singular, more of them in the plural.
    QTest::newRow("one more") << 100'001 << "# 1 ältere Zeile verworfen"
                              << "# 1";
    QTest::newRow("5000 more") << 105'000 << "# 5000 ältere Zeilen verworfen"
                               << "# 5000";
}

void TestSafety::trafficLogCap()
{
    QFETCH(int, appended);
    QFETCH(QString, first);
    QFETCH(QString, oldestKept);
    TrafficLog log;
    // Counts the signal that would make a window show its whole text anew.
    QSignalSpy reset(&log, &TrafficLog::reset);
    for (int i = 0; i < appended; ++i)
        log.appendComment(QString::number(i));

    // Each line beyond the cap drops the oldest one; nothing has to be shown anew for it.
    QCOMPARE(log.size(), qsizetype(100'000));
    const QStringList lines = log.lines();
    QCOMPARE(lines.first(), first);
    // The note about dropped lines comes on top of the 100'000 kept ones. With it there are
    // 100'001 lines and the oldest kept is at index 1; without it, at index 0.
    QCOMPARE(lines.at(lines.size() - 100'000), oldestKept);
    QCOMPARE(lines.last(), "# " + QString::number(appended - 1));
    QCOMPARE(reset.count(), 0);
}

void TestSafety::trafficLogRecordsAndView()
{
    using namespace std::chrono;
    // The log is given its start, and the entries are placed at fixed distances from it, so the
    // printed times do not depend on the clock.
    const steady_clock::time_point start = steady_clock::now();
    TrafficLog log(start);
    log.appendComment("Auslesen: COM1");
    // Opened after the first comment, so the view has to take over an existing line and then
    // follow the later ones.
    TrafficWindow view(log);
    // One line is there and two more fit, so nothing is dropped until the fourth.
    log.setCapacity(3);
    // The direction is not set for the first entry, and the log prints it as TX.
    Traffic entry;
    entry.byte = 0xE3;
    // The log prints whole microseconds since its start, here 1234.
    entry.at = start + microseconds(1234);
    entry.task = Task::Readout;
    log.append(entry, "COM1");
    entry.direction = Traffic::Direction::Rx;
    // A value below 10 hex is printed with a leading zero, "07".
    entry.byte = 0x07;
    entry.at = start + microseconds(2345);
    log.append(entry, "/dev/ttyUSB0");
    QCOMPARE(log.text(), QString("# Auslesen: COM1\n"
                                 "1234 TX E3 COM1\n"
                                 "2345 RX 07 /dev/ttyUSB0\n"));
    QCOMPARE(view.shownText(), log.text());

    // Full: the oldest goes, comments and bytes alike, in the log and in the window.
    log.appendComment("Daten erfolgreich gelesen");
    QCOMPARE(log.text(), QString("# 1 ältere Zeile verworfen\n"
                                 "1234 TX E3 COM1\n"
                                 "2345 RX 07 /dev/ttyUSB0\n"
                                 "# Daten erfolgreich gelesen\n"));
    QCOMPARE(view.shownText(), log.text());
    // Two more lines push out the two byte lines, making three dropped in all. The note at the top
    // is brought up to date, not added a second time.
    log.appendComment("Auslesen: COM2");
    // The same entry as before, now with another port: the port is noted per line and is no
    // property of the log.
    log.append(entry, "COM1");
    QCOMPARE(log.text(), QString("# 3 ältere Zeilen verworfen\n"
                                 "# Daten erfolgreich gelesen\n"
                                 "# Auslesen: COM2\n"
                                 "2345 RX 07 COM1\n"));
    QCOMPARE(view.shownText(), log.text());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included because
// the class with Q_OBJECT is defined in a source file, not a header.
QTEST_MAIN(TestSafety)
#include "tst_safety.moc"
