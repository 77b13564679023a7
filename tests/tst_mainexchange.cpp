// Read-out, programming and port choice through the main window, against the device
// simulator on a pseudo-terminal.
#include "Appearance.h"
#include "BeepCounter.h"
#include "ConfigImage.h"
#include "EndOnSignal.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "FakePort.h"
#include "Gauge.h"
#include "PortMenu.h"
#include "Protocol.h"
#include "SafeProgramming.h"
#include "SimulatorProcess.h"
#include "StatusLine.h"
#include "StopSignals.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "Thelpform.h"
#include "TrafficLog.h"
#include "TrafficRecorder.h"
#include "WindowRig.h"
#include "ui_TForm1.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <optional>

using namespace zarvik;
using testsupport::kBlack;
using testsupport::kExchangeMs;
using testsupport::kRed;
using testsupport::WindowRig;

namespace {

const QString kMissingPort = QStringLiteral("/dev/does-not-exist");
// What the system says when asked to open it: ENOENT on Linux, ERROR_PATH_NOT_FOUND on Windows
// (tests/CMakeLists.txt).
constexpr int kMissingPortError = ZARVIK_MISSING_PORT_ERROR;
// Where the status line's tool tip sends the user when the device cannot be reached.
const QString kToTheCheck = QStringLiteral("Ursache suchen: Kommunikation → Verbindung prüfen…");

// A consistent normal-mode image as a device holds it: start values, testsupport::pattern()
// in the cells the tool passes through and in some it shows, a 200 in cell 5, an own address
// of 42, firmware 2.10 and a foreign tool version.
CellImage deviceCells(int seed)
{
    const CellImage varied = testsupport::pattern(seed);
    CellImage cells;
    // Must come before the assignments below: run later, it would put start values back over the
    // pattern and the fixed cells.
    initdata(cells);
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8, 12})
        cells[i] = varied[i];
    // Stops short of the tool version, because that cell and the firmware cells get known values
    // below which the tests compare as text.
    for (int i = 93; i < cell::kToolVersionMajor; ++i)
        cells[i] = varied[i];
    cells[5] = 200;
    cells[cell::kOwnAddress] = 42;
    cells[cell::kToolVersionMajor] = 9;
    cells[cell::kToolVersionMinor] = 9;
    cells[cell::kFirmwareMajor] = 2;
    cells[cell::kFirmwareMinor] = 10;
    return cells;
}

bool idle(const TForm1 &form)
{
    // Looks at the widgets, the exchange's flags and the reply timer together. A timer left
    // running would report a time-out for an exchange that has already ended.
    const Ui::TForm1 &u = *form.form();
    return u.LeseButton->isEnabled() && u.ProgButton->isEnabled() && u.Gauge->isHidden() &&
           !form.exchange().ReadActive() && !form.exchange().ProgActive() &&
           !form.exchange().replyTimerActive();
}

QStringList checkedPortItems(const TForm1 &form)
{
    // Returns names and not actions so that a failed comparison prints them, and returns a list so
    // that two ticks at once, or none, are noticed.
    const Ui::TForm1 &u = *form.form();
    QStringList names;
    for (QAction *item : {u.COM11, u.COM21, u.COM31, u.COM41}) {
        if (item->isChecked())
            names << item->objectName();
    }
    return names;
}

QList<QMessageBox *> messageBoxes(const TForm1 &form)
{
    // Finds the boxes that are children of the form, visible or not. The count therefore drops
    // only when a box is destroyed, not when it is merely closed.
    return form.findChildren<QMessageBox *>();
}

// What the window showed while the first answer was being handled.
struct MidExchange
{
    void watch(TForm1 &form)
    {
        // The lambda writes into this object, so a MidExchange must live until the exchange it
        // watches has ended.
        QObject::connect(&form.exchange(), &Exchange::progressChanged, &form, [this, &form] {
            const Ui::TForm1 &u = *form.form();
            if (++answers != 2) // the start's 0, then the first answer
                return;
            leseEnabled = u.LeseButton->isEnabled();
            progEnabled = u.ProgButton->isEnabled();
            gaugeShown = u.Gauge->isVisible();
            menuEnabled = u.Datenempfangen1->isEnabled() && u.Datensenden1->isEnabled();
        });
    }
    int answers = 0;
    // The starting values are the opposite of what the tests expect. If the signal never came a
    // second time, the checks would fail instead of passing unnoticed.
    bool leseEnabled = true;
    bool progEnabled = true;
    bool gaugeShown = false;
    bool menuEnabled = false;
};

} // namespace

// Apart from the port menu test, which needs only a TForm1, the tests work on a WindowRig: the
// main window with a port to either a SimulatorProcess or a scripted FakePort. The simulator
// covers the path through a real terminal; FakePort allows failures and stopping points at an
// exact answer. An exchange runs only while the event loop turns, so checks placed directly after
// a start see the window before any answer.
class TestMainExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedReadBeeps();
    void readout_data();
    void readout();
    void programming_data();
    void programming();
    void focusReturnsToAuslesen_data();
    void focusReturnsToAuslesen();
    void silentDevice();
    void portThatCannotBeOpened_data();
    void portThatCannotBeOpened();
    void portMenuBeforeExchange();
    void portChoiceAfterExchange_data();
    void portChoiceAfterExchange();
    void portLostDuringReadout();
    void sendFailureAtStart();
    void secondStart_data();
    void secondStart();
    void shutDown_data();
    void shutDown();
    void stopSignal_data();
    void stopSignal();
    void exchangeGoesOnWhileHelpShown();
};

void TestMainExchange::initTestCase()
{
    // Qt Test calls this slot once before the other tests, so their windows are built with the
    // appearance already in place.
    installAppearance();
}

void TestMainExchange::readout_data()
{
    // The button and the menu item must lead to the same exchange, so both rows go through
    // identical checks.
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Auslesen") << false;
    QTest::newRow("Daten empfangen") << true;
}

void TestMainExchange::readout()
{
    QFETCH(bool, fromMenu);
    const CellImage cells = deviceCells(3);
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    WindowRig w(sim.terminalPath());
    QVERIFY(w.exposed());
    // An old red text is needed: on a fresh window an empty line would not show that the start
    // clears it, nor that the colour stays.
    w.form.status().show(QStringLiteral("vorher"), kRed, QString());
    MidExchange mid;
    mid.watch(w.form);
    BeepCounter beeps;

    w.start(false, fromMenu);
    // These checks come before the wait and so before any answer is handled. They show that the
    // start itself locks the buttons and brings up the gauge.
    QVERIFY(!w.u.LeseButton->isEnabled());
    QVERIFY(!w.u.ProgButton->isEnabled());
    QVERIFY(w.u.Gauge->isVisible());
    QCOMPARE(w.form.status().text(), QString());
    QCOMPARE(w.u.info->text(), QString());
    QCOMPARE(w.infoColour(), kRed); // emptied, colour kept
    QVERIFY(w.finished.wait(kExchangeMs));

    QVERIFY(w.succeeded());
    // The buttons stay locked during the exchange but the menu items stay enabled, which is what
    // lets secondStart begin another exchange from the menu.
    QVERIFY(!mid.leseEnabled && !mid.progEnabled);
    QVERIFY(mid.gaugeShown);
    QVERIFY(mid.menuEnabled);
    QCOMPARE(w.form.image(), testsupport::shownImage(cells));
    QCOMPARE(w.u.Adr_self->text(), QStringLiteral(" 42"));
    QCOMPARE(w.u.Firmware->text(), QStringLiteral("2.10"));
    QCOMPARE(w.form.exchangeControls().receiveLog().size(), kCellCount);
    QCOMPARE(w.form.exchangeControls().receiveLog().first(),
             QStringLiteral("Rx: [0] %1").arg(cells[0]));
    QCOMPARE(w.form.exchangeControls().receiveLog().at(5), QStringLiteral("Rx: [5] 200"));
    QCOMPARE(w.form.exchangeControls().receiveLog().last(), QStringLiteral("Rx: [127] 10"));
    QCOMPARE(w.form.status().text(), QStringLiteral("Daten erfolgreich gelesen"));
    QCOMPARE(w.u.info->text(), w.form.status().text());
    QCOMPARE(w.infoColour(), kBlack);
    QVERIFY(w.u.info->toolTip().isEmpty());
    QCOMPARE(w.u.Gauge->progress(), 100);
    QVERIFY(idle(w.form));
    // A finished exchange leaves the port open. portChoiceAfterExchange relies on this, as only an
    // open port is opened again on a change of name.
    QVERIFY(w.form.port().isOpen());
    QCOMPARE(beeps.count(), 0);
}

void TestMainExchange::programming_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::newRow("Daten senden") << true;
    QTest::newRow("Programmieren") << false;
}

void TestMainExchange::programming()
{
    QFETCH(bool, fromMenu);
    // The seeds of the device and of the loaded image differ, so cells that were never written
    // would show up in the comparison below.
    const CellImage before = deviceCells(99);
    SimulatorProcess sim({}, before);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    WindowRig w(sim.terminalPath());
    QVERIFY(w.exposed());
    CellImage cells = deviceCells(5);
    cells[cell::kRadioTimeout] = 7;
    w.form.loadImage(cells);
    // Read before the start, since the check after the programming is about this text staying as
    // it was.
    const QString shownTimeout = w.u.timeoutprot->text();
    w.form.status().show(QStringLiteral("vorher"), kRed, QString());
    MidExchange mid;
    mid.watch(w.form);

    w.start(true, fromMenu);
    QVERIFY(w.finished.wait(kExchangeMs));
    QVERIFY(w.succeeded());
    QVERIFY(sim.stop());

    // After a programming the window's own image must hold 100, 100 and 35 in cells 60 to 62. The
    // device is therefore compared with this image and not with the local cells.
    QCOMPARE(int(w.form.image()[60]), 100);
    QCOMPARE(int(w.form.image()[61]), 100);
    QCOMPARE(int(w.form.image()[62]), 35);
    const auto device = sim.dump();
    QVERIFY(device.has_value());
    // Only the first kProgramCellCount cells are written. The firmware cells are checked apart and
    // must still hold the device's own values.
    for (int i = 0; i < kProgramCellCount; ++i)
        QCOMPARE(int(device->at(i)), int(w.form.image()[i]));
    QCOMPARE(device->at(cell::kFirmwareMajor), before[cell::kFirmwareMajor]);
    QCOMPARE(device->at(cell::kFirmwareMinor), before[cell::kFirmwareMinor]);
    // No refresh after a programming: the field still shows the value before it.
    QCOMPARE(w.u.timeoutprot->text(), shownTimeout);
    // Gives the comparison above its meaning: had the field read 100 from the start, a refreshed
    // field could not be told from one left alone.
    QVERIFY(shownTimeout.trimmed() != QStringLiteral("100"));
    QCOMPARE(w.form.status().text(), QStringLiteral("Daten erfolgreich programmiert"));
    QCOMPARE(w.infoColour(), kBlack);
    QVERIFY(!mid.leseEnabled && !mid.progEnabled && mid.gaugeShown && mid.menuEnabled);
    // The receive log takes lines from a read-out; the answers to a programming must not appear in
    // it.
    QVERIFY(w.form.exchangeControls().receiveLog().isEmpty());
    QVERIFY(idle(w.form));
}

void TestMainExchange::focusReturnsToAuslesen_data()
{
    // The focused button is pressed by the space bar and by Enter.
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestMainExchange::focusReturnsToAuslesen()
{
    QFETCH(int, key);
    SimulatorProcess sim({}, deviceCells(3));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    WindowRig w(sim.terminalPath());
    w.form.activateWindow();
    // A widget has keyboard focus only in an active window, so without this wait the focus check
    // below could fail at random.
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    QPushButton *lese = w.u.LeseButton;
    lese->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(lese->hasFocus());

    // The key is handled before keyClick returns, so the lock can be checked at once, while the
    // exchange is still at its start.
    QTest::keyClick(lese, Qt::Key(key));
    // Locked: the window holds the focus, no control that keys could change.
    QVERIFY(!lese->isEnabled());
    QCOMPARE(QApplication::focusWidget(), &w.form);
    QVERIFY(w.finished.wait(kExchangeMs));

    QVERIFY(w.succeeded());
    // Qt takes the focus away from a button that is disabled and does not give it back on
    // enabling, so the window has to restore it at the end.
    QCOMPARE(QApplication::focusWidget(), lese);
}

void TestMainExchange::silentDevice()
{
    SimulatorProcess sim({"--silent"});
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    WindowRig w(sim.terminalPath());
    const CellImage before = w.form.image();
    BeepCounter beeps;
    QElapsedTimer clock;
    clock.start();

    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));

    // The lower bound shows that the full second was waited out, the upper one that no second
    // attempt or further time-out was added.
    QVERIFY(clock.elapsed() >= 1000);
    QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(w.form.status().text(),
             QStringLiteral("Übertragungsfehler bei Byte 0    ! Verbindung prüfen !"));
    // The label breaks the long text over two lines, whereas the status holds it in one. Turning
    // the line break back into a space must give the same text.
    QCOMPARE(w.u.info->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), w.form.status().text());
    QCOMPARE(w.u.info->toolTip(), kToTheCheck);
    QCOMPARE(w.infoColour(), kRed);
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(w.form.image(), before);
    QVERIFY(w.form.exchangeControls().receiveLog().isEmpty());
    QVERIFY(idle(w.form));
}

void TestMainExchange::portThatCannotBeOpened_data()
{
    QTest::addColumn<bool>("programming");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wholeText");
    QTest::newRow("Auslesen") << false << kMissingPort << true;
    QTest::newRow("Programmieren") << true << kMissingPort << true;
    // With "/dev/" the name has 95 characters, too many for the message to fit even on two lines,
    // so the label must shorten it.
    QTest::newRow("name too long for two lines")
        << false << QStringLiteral("/dev/") + QString(90, QLatin1Char('x')) << false;
}

void TestMainExchange::portThatCannotBeOpened()
{
    QFETCH(bool, programming);
    QFETCH(QString, name);
    QFETCH(bool, wholeText);
    WindowRig w(name);
    QVERIFY(w.exposed());
    QLabel *info = w.u.info;
    // The label's place while it has one line. It is compared twice: the bottom edge while the
    // message is shown, and the whole rectangle after the next start.
    const QRect home = info->geometry();
    // Gives the image a timeout of its own, so that a start which changed the image before failing
    // would show in the comparison with before.
    testsupport::setCells(w.form, {{cell::kRadioTimeout, 7}});
    const CellImage before = w.form.image();
    BeepCounter beeps;

    // No wait follows: opening fails inside the start, so the message, the beep and the finished
    // signal are there when it returns.
    w.start(programming, false);

    const QString status =
        QStringLiteral(" Schnittstelle %1 kann nicht geöffnet werden: nicht vorhanden").arg(name);
    QCOMPARE(w.form.status().text(), status);
    QCOMPARE(w.infoColour(), kRed);
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(w.form.image(), before);
    QVERIFY(idle(w.form));
    QVERIFY(!w.form.port().isOpen());

    // Too wide for the label: two lines in the free band above it, bottom edge kept, so
    // nothing covers the buttons; each line fits.
    const QStringList lines = info->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    for (const QString &line : lines)
        QVERIFY(info->fontMetrics().horizontalAdvance(line) <= info->width());
    QCOMPARE(info->geometry().bottom(), home.bottom());
    QVERIFY(info->geometry().top() >= 0);
    QVERIFY(info->geometry().bottom() < w.u.ProgButton->geometry().top());
    QVERIFY(info->height() >= 2 * info->fontMetrics().lineSpacing());
    // The label has no room for the detail, so it is taken from the Outcome that the last finished
    // signal carried as its first argument.
    const QString detail = w.finished.last().first().value<Outcome>().detail;
    QVERIFY(!detail.isEmpty());
    if (wholeText) {
        QCOMPARE(lines.join(QLatin1Char(' ')), status);
        QCOMPARE(info->toolTip(), detail + QStringLiteral("\n\n") + kToTheCheck);
    } else {
        // The text is cut before its end: the ellipsis stands in the second line, which must still
        // finish with the reason. What was cut can be read in full at the top of the tool tip.
        QVERIFY(lines.last().contains(QChar(0x2026)));
        QVERIFY(lines.last().endsWith(QStringLiteral("nicht vorhanden")));
        QCOMPARE(info->toolTip(),
                 status + QStringLiteral("\n\n") + detail + QStringLiteral("\n\n") + kToTheCheck);
    }

    // The next start empties the text and the tool tip, keeps the colour, and gives the
    // label its one-line place back.
    SimulatorProcess sim({}, deviceCells(1));
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    // The port is closed after the failure, so this only stores the new name; the start that
    // follows opens it.
    w.form.port().setPort(sim.terminalPath());
    w.start(programming, false);
    QCOMPARE(info->text(), QString());
    QVERIFY(info->toolTip().isEmpty());
    QCOMPARE(w.infoColour(), kRed);
    QCOMPARE(info->geometry(), home);
    QVERIFY(w.finished.wait(kExchangeMs));
    QVERIFY(w.succeeded());
}

void TestMainExchange::portMenuBeforeExchange()
{
    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    // A new form starts with COM1, which is why COM11 is ticked before anything has been chosen.
    QCOMPARE(checkedPortItems(form), QStringList{"COM11"});

    u.COM21->trigger();
    QCOMPARE(form.port().port(), QStringLiteral("COM2"));
    QCOMPARE(form.statusPanelText(0), QStringLiteral("COM2"));
    QCOMPARE(checkedPortItems(form), QStringList{"COM21"});
    // Without an exchange before it, a choice only stores the name. The port stays closed, so
    // names that do not exist on this machine raise no message box.
    QVERIFY(!form.port().isOpen());

    u.COM31->trigger();
    QCOMPARE(form.statusPanelText(0), QStringLiteral("COM3"));
    u.COM11->trigger();
    QCOMPARE(checkedPortItems(form), QStringList{"COM11"});
    QCOMPARE(form.statusPanelText(0), QStringLiteral("COM1"));

    u.COM41->trigger();
    QCOMPARE(checkedPortItems(form), QStringList{"COM41"});
    QCOMPARE(form.port().port(), QStringLiteral("COM4"));
    QVERIFY(!form.port().isOpen());
    QVERIFY(messageBoxes(form).isEmpty());
}

void TestMainExchange::portChoiceAfterExchange_data()
{
    QTest::addColumn<bool>("reopens");
    QTest::newRow("port that does not exist") << false;
    QTest::newRow("another device") << true;
}

void TestMainExchange::portChoiceAfterExchange()
{
    QFETCH(bool, reopens);
    SimulatorProcess sim({}, deviceCells(3));
    SimulatorProcess other({}, deviceCells(4));
    QVERIFY2(sim.start() && other.start(), qPrintable(sim.errorText() + other.errorText()));
    WindowRig w(sim.terminalPath());
    QVERIFY(w.exposed());
    // The read-out is there to leave the port open. With a closed port both rows would merely
    // store the name and no box could appear.
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));
    QVERIFY(w.form.port().isOpen());

    const QString name = reopens ? other.terminalPath() : kMissingPort;
    // choose() takes the menu item and the name separately, so the tick must go to COM41 while the
    // status panel shows the full path.
    w.form.portMenu().choose(w.u.COM41, name);

    QCOMPARE(w.form.port().port(), name);
    QCOMPARE(w.form.statusPanelText(0), name);
    // The item is ticked and the name shown even when the port could not be opened, so the menu
    // shows the user's choice and not the last port that worked.
    QCOMPARE(checkedPortItems(w.form), QStringList{"COM41"});
    QCOMPARE(w.form.port().isOpen(), reopens);
    const QList<QMessageBox *> boxes = messageBoxes(w.form);
    QCOMPARE(boxes.size(), reopens ? 0 : 1);
    if (!reopens) {
        QMessageBox *box = boxes.first();
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("Zarvik"));
        QCOMPARE(box->text(),
                 QStringLiteral("Unable to open com port (Error: %1)").arg(kMissingPortError));
        // The box does not hold up the window: the port menu still works behind it.
        w.u.COM11->trigger();
        QCOMPARE(w.form.statusPanelText(0), QStringLiteral("COM1"));
        box->close();
        // The box must vanish from the form's children, which may take a later turn of the event
        // loop than close(), hence the repeated check.
        QTRY_VERIFY(messageBoxes(w.form).isEmpty());
    }
}

void TestMainExchange::portLostDuringReadout()
{
    if (!SimulatorProcess::canLink())
        QSKIP("A port name of the test's own: under Wine tests/wine's unplug scenario "
              "plugs the simulator in again");
    QTemporaryDir dir;
    // The link gives both simulators the same port name, so the window can read again after the
    // loss without a new choice of port.
    const QString link = dir.filePath("port");
    SimulatorProcess first({"--vanish-after", "20", "--link", link}, deviceCells(3));
    QVERIFY2(first.start(), qPrintable(first.errorText()));
    WindowRig w(link);
    QVERIFY(w.exposed());
    const CellImage before = w.form.image();
    BeepCounter beeps;

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));

    // Ended by the loss, not by the one-second time-out; the user reads the same.
    QVERIFY2(clock.elapsed() < 900, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!w.succeeded());
    QVERIFY(w.form.exchangeControls().receiveLog().size() >= 20);
    // The size of the log is also the number of the missing byte: with 20 lines the cells 0 to 19
    // have arrived and the failure is at byte 20. The number is taken from the log because the
    // port may go a little later than planned.
    QCOMPARE(w.form.status().text(), QStringLiteral("Übertragungsfehler bei Byte %1")
                                         .arg(w.form.exchangeControls().receiveLog().size()));
    // Beside the text: the adapter or the cable was pulled, and where to look for more.
    QCOMPARE(w.u.info->toolTip(), QStringLiteral("Adapter oder Kabel abgezogen: die Schnittstelle "
                                                 "ist während der Übertragung verschwunden.\n\n") +
                                      kToTheCheck);
    const int missing = w.form.exchangeControls().receiveLog().size();
    // The log's last comment: a byte handed over as the port went may follow it.
    QString lastNote;
    for (const QString &line : w.form.traffic().log().lines()) {
        if (line.startsWith(QLatin1String("# ")))
            lastNote = line;
    }
    // The note repeats the cell in hexadecimal, as the request was sent: byte 20 ends in "E3 14",
    // and a single digit such as 5 is padded to 05.
    QVERIFY2(
        lastNote.endsWith(
            QStringLiteral(" Übertragungsfehler bei Byte %1: Adapter oder Kabel "
                           "abgezogen, keine Antwort auf E3 %2")
                .arg(missing)
                .arg(QString::number(missing, 16).toUpper().rightJustified(2, QLatin1Char('0')))),
        qPrintable(lastNote));
    QCOMPARE(w.infoColour(), kRed);
    QCOMPARE(beeps.count(), 1);
    // Cells have arrived by now, but the window's image must be untouched: a broken read-out never
    // shows a mixture of old and new values.
    QCOMPARE(w.form.image(), before);
    QVERIFY(idle(w.form));
    // The first simulator has to be gone before the second one takes over the same link name.
    QVERIFY(first.waitForExit());

    const CellImage cells = deviceCells(77);
    SimulatorProcess second({"--link", link}, cells);
    QVERIFY2(second.start(), qPrintable(second.errorText()));
    // The log is not emptied between exchanges, so the second read-out is counted from here. Its
    // cells come from another seed, which keeps leftovers of the first from passing as its result.
    const int logged = w.form.exchangeControls().receiveLog().size();
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.finished.wait(kExchangeMs));
    QVERIFY(w.succeeded());
    QCOMPARE(w.form.image(), testsupport::shownImage(cells));
    QCOMPARE(w.form.exchangeControls().receiveLog().size(), logged + kCellCount);
    QCOMPARE(w.form.status().text(), QStringLiteral("Daten erfolgreich gelesen"));
}

void TestMainExchange::sendFailureAtStart()
{
    FakePort::Script script;
    // The first transmission fails, so the request never leaves. The errno set beside it is the
    // number the message box must show.
    script.failTransmit = 1;
    script.transmitErrno = 5;
    WindowRig w(script);
    QVERIFY(w.exposed());
    TForm1 &form = w.form;
    form.status().show(QStringLiteral("vorher"), kBlack, QString());
    BeepCounter beeps;

    w.start(true);

    // The failure ends the exchange inside the start, so finished has been emitted once without
    // any waiting.
    QCOMPARE(w.finished.count(), 1);
    const QList<QMessageBox *> boxes = messageBoxes(form);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->text(), QStringLiteral("TransmitCommChar function failed (Error: 5)"));
    QVERIFY(boxes.first()->isVisible());
    // The exchange never ran: the status line and the buttons are as before.
    QCOMPARE(form.status().text(), QStringLiteral("vorher"));
    QVERIFY(idle(form));
    // The message box is the only notice here: no beep and no new status text, unlike a failure
    // after the exchange has begun.
    QCOMPARE(beeps.count(), 0);
    boxes.first()->close();
}

void TestMainExchange::secondStart_data()
{
    QTest::addColumn<bool>("programmingSecond"); // else a read-out during a programming
    QTest::addColumn<bool>("safetyNets");        // backup before and check after
    QTest::addColumn<int>("answers");            // the device's answers in all, -1 for no end
    QTest::addColumn<QString>("text");
    // The first exchange (a read-out, or the programming step of a programming) is replaced
    // once cell 10 is answered: by then the device has given 12 answers (cells 0..10 and the
    // one to the request in flight), after a backup read 128 more.
    const QString silentAt20 = QStringLiteral("Übertragungsfehler bei Byte 20");
    QTest::newRow("programming during a read-out")
        << true << false << -1 << "Daten erfolgreich programmiert";
    QTest::newRow("programming during a read-out, backup and check")
        << true << true << -1 << "Daten erfolgreich programmiert und geprüft";
    // 32 answers are 12 for the exchange that is replaced and 20 for the one that replaces it.
    // Those cover cells 0 to 19, so the failure is at byte 20.
    QTest::newRow("programming during a read-out, device falls silent")
        << true << false << 32 << silentAt20;
    // With the backup on, the second exchange begins by reading the device. The same 32 answers
    // thus run out during the backup, before anything is written.
    QTest::newRow("programming during a read-out, backup and check, device falls silent")
        << true << true << 32 << "Sicherung fehlgeschlagen: " + silentAt20;
    QTest::newRow("read-out during a programming")
        << false << false << -1 << "Daten erfolgreich gelesen";
    QTest::newRow("read-out during a programming, backup and check")
        << false << true << -1 << "Daten erfolgreich gelesen";
    QTest::newRow("read-out during a programming, device falls silent")
        << false << false << 32 << silentAt20;
    // The programming comes first here and has read its backup before writing: 128 + 12 + 20 makes
    // 160.
    QTest::newRow("read-out during a programming, backup and check, device falls silent")
        << false << true << 160 << silentAt20;
}

void TestMainExchange::secondStart()
{
    QFETCH(bool, programmingSecond);
    QFETCH(bool, safetyNets);
    QFETCH(int, answers);
    QFETCH(QString, text);
    FakePort::Script script;
    script.cells = deviceCells(4);
    script.faults.stopAfterAnswers = answers;
    WindowRig w(script);
    w.form.loadImage(deviceCells(9));
    w.form.form()->Sichern1->setChecked(safetyNets);
    w.form.form()->Pruefen1->setChecked(safetyNets);
    QVERIFY(w.exposed());
    // The user chooses the menu item (the buttons are locked) while the device is busy with
    // the next request: its answer comes on a later turn of the event loop than the choice.
    bool chosen = false;
    connect(&w.form.exchange(), &Exchange::progressChanged, &w.form, [&] {
        const Exchange &exchange = w.form.exchange();
        // Tells whether the step to be interrupted is running. When a programming comes first, its
        // backup read also passes cell 10, but ProgActive() is false then, so the choice waits for
        // the writing.
        const bool first = programmingSecond ? exchange.ReadActive() : exchange.ProgActive();
        if (chosen || !first || exchange.CellCounter() != 10)
            return;
        // Set before the menu item is triggered, because the second exchange may pass cell 10 in
        // the same state and must not be replaced in turn.
        chosen = true;
        QTimer::singleShot(0, &w.form, [&] {
            (programmingSecond ? w.u.Datensenden1 : w.u.Datenempfangen1)->trigger();
        });
    });
    BeepCounter beeps;

    w.start(!programmingSecond);
    // Waits for the state and not for a finished signal, since two exchanges are involved. chosen
    // is needed too, or a first exchange that ended without being replaced would pass as the end.
    QTRY_VERIFY_WITH_TIMEOUT(chosen && idle(w.form), kExchangeMs);

    QCOMPARE(w.form.status().text(), text);
    const bool failed = answers >= 0;
    QCOMPARE(w.infoColour(), failed ? kRed : kBlack);
    // Being replaced is no failure, so the first exchange must not beep; the one beep belongs to
    // the device falling silent.
    QCOMPARE(beeps.count(), failed ? 1 : 0);
    QVERIFY(messageBoxes(w.form).isEmpty());
    // One backup is expected with the option on, unless the backup read itself broke off. That
    // happens only when the programming is the second exchange and the device stops answering; in
    // the read-out rows the backup was stored before the choice.
    QCOMPARE(w.backups().size(), safetyNets && !(programmingSecond && failed) ? 1 : 0);
}

void TestMainExchange::shutDown_data()
{
    QTest::addColumn<QString>("start"); // "read-out", "programming", "none"
    QTest::addColumn<bool>("backup");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("step");      // of the programming, in which it comes at cell 10
    QTest::addColumn<int>("stopAfter"); // the device's last answer, -1 for all
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("programmed"); // the device holds the image
    const int backup = int(ProgrammingResult::Step::Backup);
    const int programming = int(ProgrammingResult::Step::Programming);
    const int check = int(ProgrammingResult::Step::Check);
    QTest::newRow("nothing runs") << "none" << false << false << 0 << -1 << "" << false;
    QTest::newRow("read-out: cancelled at once")
        << "read-out" << false << false << 0 << -1 << "abgebrochen bei Zelle 10" << false;
    // A running programming is not cut off at cell 10 but carried to its end, as the device would
    // otherwise hold half of an image. Reads change nothing on the device and are cancelled at
    // once.
    QTest::newRow("programming: finished first") << "programming" << false << false << programming
                                                 << -1 << "Daten erfolgreich programmiert" << true;
    // The last answer is the one for cell 19, so the request at cell 10 comes while all is well.
    // The programming goes on and ends by its own time-out at byte 20.
    QTest::newRow("programming: its reply time-out ends it")
        << "programming" << false << false << programming << 19 << "Übertragungsfehler bei Byte 20"
        << false;
    QTest::newRow("programming: finished, the check not begun")
        << "programming" << false << true << programming << -1
        << "Daten programmiert; Prüfung abgebrochen" << true;
    QTest::newRow("backup read: cancelled at once")
        << "programming" << true << false << backup << -1
        << "Sicherung abgebrochen bei Zelle 10; nichts programmiert" << false;
    QTest::newRow("check: cancelled at once")
        << "programming" << false << true << check << -1
        << "Daten programmiert; Prüfung abgebrochen bei Zelle 10" << true;
}

void TestMainExchange::shutDown()
{
    QFETCH(QString, start);
    QFETCH(bool, backup);
    QFETCH(bool, check);
    QFETCH(int, step);
    QFETCH(int, stopAfter);
    QFETCH(QString, line);
    QFETCH(bool, programmed);
    const CellImage device = deviceCells(4);
    FakePort::Script script;
    script.cells = device;
    script.faults.stopAfter = stopAfter;
    WindowRig w(script);
    TForm1 &form = w.form;
    FakePort *fake = w.device;
    form.loadImage(deviceCells(9));
    const CellImage image = form.image();
    form.form()->Sichern1->setChecked(backup);
    form.form()->Pruefen1->setChecked(check);
    QVERIFY(w.exposed());
    QStringList lines;
    // Collects what is reported in a list and not in a single string, so that a second report
    // would be noticed.
    const auto shutDown = [&] { form.shutDown([&](const QString &what) { lines << what; }); };
    bool asked = false;
    connect(&form.exchange(), &Exchange::progressChanged, &form, [&] {
        // Finds the step in which to ask. The programming step is known by ProgActive(); backup
        // and check are both reads and are told apart by whether a byte 0xE4 has been sent, which
        // happens only once the writing has begun.
        const bool inStep =
            start == "read-out" ||
            (step == int(ProgrammingResult::Step::Programming) ? form.exchange().ProgActive()
             : step == int(ProgrammingResult::Step::Backup)
                 ? form.exchange().ReadActive() && fake->sent().count(char(0xE4)) == 0
                 : form.exchange().ReadActive() && fake->sent().count(char(0xE4)) > 0);
        if (!asked && inStep && form.exchange().CellCounter() == 10) {
            // Set before the call, so that a further progress signal at cell 10 cannot ask a
            // second time.
            asked = true;
            shutDown();
        }
    });
    BeepCounter beeps;

    // With nothing running the callback must still come once, or a caller waiting for it before
    // ending would wait for ever.
    if (start == "none")
        shutDown();
    else
        QTest::mouseClick(start == "read-out" ? form.form()->LeseButton : form.form()->ProgButton,
                          Qt::LeftButton);

    // One word on how it ended, once; the port closed.
    QTRY_COMPARE_WITH_TIMEOUT(lines.size(), 1, kExchangeMs);
    QCOMPARE(lines.first(), line);
    QVERIFY(!fake->isOpen());
    QVERIFY(idle(form));
    const CellImage expected = testsupport::programmedImage(image, device);
    // Compared as a yes or no, so the rows that expect no programming fail if the whole image did
    // reach the device.
    QCOMPARE(fake->cells() == expected, programmed);
    // Left out for the row that stops at answer 19: there some cells were written before the
    // time-out, so the device matches neither image.
    if (!programmed && stopAfter < 0)
        QCOMPARE(fake->cells(), device);
    QVERIFY(messageBoxes(form).isEmpty());
    QCOMPARE(beeps.count(), line.startsWith("Übertragungsfehler") ? 1 : 0);
    // Leaves time for a late second report, which the count after it would show.
    QTest::qWait(200);
    QCOMPARE(lines.size(), 1);
}

void TestMainExchange::stopSignal_data()
{
    QTest::addColumn<QString>("start"); // "programming", "read-out", "none"
    QTest::addColumn<int>("answerDelayMs");
    QTest::addColumn<QString>("said");
    QTest::newRow("programming: finished, then the end")
        << "programming" << 2 << "zarvik-config: Daten erfolgreich programmiert\n";
    // Raised on the answer for cell 2, handled while the one for cell 3 is awaited.
    QTest::newRow("read-out: cancelled at once")
        << "read-out" << 100 << "zarvik-config: abgebrochen bei Zelle 3\n";
    QTest::newRow("nothing runs") << "none" << 0 << "";
}

void TestMainExchange::stopSignal()
{
    // SIGTERM as at log-off, through the program's own handling, to its last line.
    if (!testsupport::onLinux())
        QSKIP("POSIX signals; the console's Ctrl-C: tests/wine's ctrl-c scenario");
    QFETCH(QString, start);
    QFETCH(int, answerDelayMs);
    QFETCH(QString, said);
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("zarvik-config");
    // The application object is shared by all tests, so the name must be put back even when a
    // failed check returns early. The guard keeps its own copy of the old name.
    const auto restoreName =
        qScopeGuard([testName] { QCoreApplication::setApplicationName(testName); });
    const CellImage device = deviceCells(4);
    FakePort::Script script;
    script.cells = device;
    script.answerDelayMs = answerDelayMs;
    WindowRig w(script);
    TForm1 &form = w.form;
    FakePort *fake = w.device;
    // The device's answers are slow on purpose.
    form.exchange().setReplyTimeout(kReplyTimeout);
    form.loadImage(deviceCells(9));
    const CellImage image = form.image();
    QVERIFY(w.exposed());
    std::FILE *messages = std::tmpfile();
    QVERIFY(messages);
    // Placed after the check of the pointer, because fclose must not be given null.
    const auto closeMessages = qScopeGuard([messages] { std::fclose(messages); });
    // Must exist before the signal is raised: without a handler SIGTERM would end the test process
    // itself.
    StopSignals stopSignals;
    int quits = 0;
    std::optional<CellImage> deviceAtQuit;
    bool openAtQuit = true;
    // The last argument replaces quitting the application. It records the cells and the port at
    // that very moment, so work that was finished only after the quit would be found out.
    endOnStopSignal(stopSignals, form, messages, [&] {
        ++quits;
        deviceAtQuit = fake->cells();
        openAtQuit = fake->isOpen();
    });
    bool raised = false;
    // Raises the signal from within an exchange, as the answer for cell 2 is counted. The flag
    // limits it to one, since a second signal would be a different case.
    connect(&form.exchange(), &Exchange::progressChanged, &form, [&] {
        if (!raised && form.exchange().CellCounter() == 2) {
            raised = true;
            std::raise(SIGTERM);
        }
    });

    if (start == "none")
        std::raise(SIGTERM);
    else
        QTest::mouseClick(start == "read-out" ? form.form()->LeseButton : form.form()->ProgButton,
                          Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(quits, 1, kExchangeMs);
    QVERIFY(!openAtQuit);
    // A read-out or an idle window leaves the device as it was; a programming must have reached
    // its last cell before the quit.
    CellImage expected = device;
    if (start == "programming") {
        // Every cell written before the end.
        expected = testsupport::programmedImage(image, device);
    }
    // Dereferencing is allowed because quits has reached 1, and the callback sets the image in the
    // same call.
    QCOMPARE(*deviceAtQuit, expected);
    // Output and input on one stream need a repositioning in between; this also goes back to the
    // first byte, so the whole text is compared.
    std::rewind(messages);
    QByteArray written(4096, '\0');
    written.truncate(
        qsizetype(std::fread(written.data(), 1, std::size_t(written.size()), messages)));
    QCOMPARE(QString::fromLocal8Bit(written), said);
    QTest::qWait(200);
    QCOMPARE(quits, 1);
}

void TestMainExchange::exchangeGoesOnWhileHelpShown()
{
    const CellImage cells = deviceCells(8);
    // The delay for each answer keeps the exchange running long enough for the help window to open
    // while it is still under way.
    SimulatorProcess sim({"--delay-us", "500"}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    WindowRig w(sim.terminalPath());
    QVERIFY(w.exposed());
    auto *help = new Thelpform(&w.form);
    w.form.setHelpForm(help);
    bool helpShownAtEnd = false;
    connect(&w.form.exchange(), &Exchange::finished, help, [&] {
        helpShownAtEnd = help->isVisible();
        // Closed by a zero timer and not directly, so that the other receivers of finished are
        // served before the help window's own event loop ends.
        QTimer::singleShot(0, help, &Thelpform::closebuttonClick);
    });
    // Should the exchange never end, the help window still closes.
    QTimer::singleShot(kExchangeMs, help, &Thelpform::closebuttonClick);

    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    w.u.MHilfe->trigger(); // returns when the help window is closed

    // Checked without a wait: the exchange must have run to its end inside the help window's event
    // loop.
    QCOMPARE(w.finished.count(), 1);
    QVERIFY(helpShownAtEnd);
    QVERIFY(help->isHidden());
    QCOMPARE(w.form.status().text(), QStringLiteral("Daten erfolgreich gelesen"));
    QCOMPARE(w.form.image(), testsupport::shownImage(cells));
    QVERIFY(idle(w.form));
}

// A byte announced by the port that cannot be read: the window warns with one beep, and the
// exchange goes on to its answer or its time-out.
void TestMainExchange::failedReadBeeps()
{
    FakePort::Script script;
    // With a silent device no answer can arrive beside the announced byte, so the exchange has to
    // end in its time-out.
    script.faults.silent = true;
    WindowRig w(script);
    QVERIFY(w.exposed());
    BeepCounter beeps;
    w.start(false);
    // The failure is armed before the signal is emitted. The emit calls the window's handler
    // directly, so the beep can be counted on the next line, before the time-out adds one of its
    // own.
    w.device->failNextRead();
    emit w.device->rxChar(1);
    QCOMPARE(beeps.count(), 1);
    QVERIFY(w.finished.wait(kExchangeMs));
    QVERIFY(!w.succeeded());
}

// Widgets need a full QApplication, which this macro creates, so the tests need a display or an
// offscreen platform plugin.
QTEST_MAIN(TestMainExchange)
#include "tst_mainexchange.moc"
