// Start-up, frame and creation settings of the main window.
#include "Appearance.h"
#include "BeepCounter.h"
#include "ConfigImage.h"
#include "ExchangeControls.h"
#include "FileCommands.h"
#include "Gauge.h"
#include "MakerSettings.h"
#include "ModalGuard.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "Thelpform.h"
#include "ui_TForm1.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

using namespace zarvik;

namespace {
// Receives what the window asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
    // Stays -1 until a URL arrives while a counter is attached, so "no URL at all" cannot be
    // mistaken for "URL without a beep", which would give 0.
    int beepsBeforeFirstUrl = -1;
    // Not owned. The test sets it before the first click; while it is null, open() collects URLs
    // but records no beep count.
    const BeepCounter *beeps = nullptr;

public slots:
    // QDesktopServices calls this slot by its name, given as the text "open", so renaming it or
    // changing its parameter breaks the hand-over without a compile error.
    void open(const QUrl &url)
    {
        // The empty check has to come before the append: it is what limits the beep count to the
        // first URL.
        if (urls.isEmpty() && beeps)
            beepsBeforeFirstUrl = beeps->count();
        urls << url;
    }
};

// The QPalette constructor derives the remaining roles from the one dark colour. Text roles and
// the field background are then set by hand, so that any control which takes its colours from the
// application shows white on dark.
QPalette darkPalette()
{
    QPalette p(QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    return p;
}
} // namespace

// Every test after initTestCase() builds its own TForm1, so none depends on what another did to
// the window. What they do share is the process: the application palette, the URL handler and the
// focus.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void imageHoldsStartValues();
    void controlsAfterCreate();
    void startupTimerFocusesAuslesen();
    void webAddressOpensOnLeftDoubleClickAfterOneBeep();
    void clientAreaFixed();
    void exitClosesWithoutQuestion();
    void hiddenForever();
    void portItemsExclusive();
    void menuEntries_data();
    void menuEntries();
    void creationSettings_data();
    void creationSettings();
    void bevels_data();
    void bevels();
    void keyboardOrder();
    void tabSkipsUnselectedAndHidden();
    void hints_data();
    void hints();
    void gauge();
    void readableUnderDarkTheme();
    void helpMenuShowsHelpModally();
};

// Qt Test runs this once, before the first test.
void TestStartup::initTestCase()
{
    // Has to happen before any TForm1 is built, so that all the windows below are created under
    // the same application-wide appearance.
    installAppearance();
}

void TestStartup::imageHoldsStartValues()
{
    TForm1 form;
    // Comparing cell by cell lets a failure name the index of the first wrong cell.
    for (int i = 0; i < kCellCount; ++i)
        QVERIFY2(form.image()[i] == testsupport::kShownStartImage[i],
                 qPrintable(QStringLiteral("cell %1").arg(i)));
}

// Looks at the window straight after construction. It is not shown and no event loop runs here, so
// the start-up timer is armed but cannot fire, and urladd still has its placeholder text
// "homepage:".
void TestStartup::controlsAfterCreate()
{
    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    QCOMPARE(u.info->text(), QStringLiteral("Funksystem - Konfiguration"));
    // isHidden() asks whether the widget itself was hidden. isVisible() would prove nothing here,
    // since it is false for every child of a window not yet shown.
    QVERIFY(u.Gauge->isHidden());
    QCOMPARE(form.statusPanelText(0), QStringLiteral("COM1"));
    QCOMPARE(form.statusPanelText(1), QStringLiteral("neue datei.rt1"));
    QVERIFY(u.COM11->isChecked());
    // The leading blanks belong to the value: numbers are right-aligned with blanks, to three
    // characters for this address and to five for the times below, so 1200 becomes " 1200".
    QCOMPARE(u.Adr_self->text(), QStringLiteral("  1"));
    QCOMPARE(u.Testzyklus->text(), QStringLiteral("    5"));
    QCOMPARE(u.timeoutBC->text(), QStringLiteral(" 1200"));
    QCOMPARE(u.timeoutAB->text(), QStringLiteral("   16"));
    QCOMPARE(u.Firmware->text(), QStringLiteral("0.0"));
    QVERIFY(u.RBnormal->isChecked());
    QVERIFY(u.CBtransmit->isChecked());
    QVERIFY(u.CB_BC->isChecked());
    QVERIFY(!u.CB_AB->isChecked());
    QCOMPARE(u.urladd->text(), QStringLiteral("homepage:"));
    // Armed by the constructor, for one tick after 300 ms. startupTimerFocusesAuslesen() follows
    // what that tick does.
    QVERIFY(form.startupTimer().isActive());
    QVERIFY(form.startupTimer().isSingleShot());
    QCOMPARE(form.startupTimer().interval(), 300);
    QVERIFY(form.exchangeControls().receiveLog().isEmpty());
    QVERIFY(form.files().lines().isEmpty());
}

// Follows the single tick of the start-up timer: the focus goes to LeseButton and the web address
// replaces the placeholder in urladd.
void TestStartup::startupTimerFocusesAuslesen()
{
    TForm1 form;
    auto *help = new Thelpform(&form);
    // Handed over before any event loop runs, so the help window is in place when the timer fires.
    form.setHelpForm(help);
    // The spy has to exist before the window is shown, because the waits below run the event loop
    // and the tick may fall into any of them.
    QSignalSpy ticks(&form.startupTimer(), &QTimer::timeout);
    form.show();
    form.activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // can only be checked after activation.
    QVERIFY(QTest::qWaitForWindowActive(&form));

    // Polls with the event loop running; the 300 ms of the timer fit well into the default limit
    // of five seconds.
    QTRY_COMPARE(QApplication::focusWidget(), form.form()->LeseButton);
    QCOMPARE(form.form()->urladd->text(), QString::fromUtf8(maker::kWebAddress));
    // One tick and an inactive timer together show that it did not start again, which would pull
    // the focus away from the user later on.
    QCOMPARE(ticks.count(), 1);
    QVERIFY(!form.startupTimer().isActive());

    // The help window's contact block, in its order, from the maker's settings.
    const std::pair<const char *, const char *> contacts[] = {
        {"Firma", maker::kCompany}, {"strasse", maker::kStreet}, {"ort", maker::kTown},
        {"tel", maker::kPhone},     {"fax", maker::kFax},        {"email", maker::kEmail},
        {"url", maker::kWebAddress}};
    for (const auto &[name, value] : contacts) {
        // The first half of each pair is the label's object name. A renamed label gives null here,
        // and the next line reports its name instead of crashing on it.
        auto *label = help->findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(label, name);
        QCOMPARE(label->text(), QString::fromUtf8(value));
    }
    // Filling in the contact block must not bring the help window up.
    QVERIFY(help->isHidden());
}

// Puts a catcher in place of the browser, waits for the address to appear, then tries the three
// mouse buttons. The beep count is taken at the moment the URL arrives, which proves the order of
// beep and opening and not just that both happened.
void TestStartup::webAddressOpensOnLeftDoubleClickAfterOneBeep()
{
    BeepCounter beeps;
    UrlCatcher catcher;
    catcher.beeps = &beeps;
    // From here on QDesktopServices::openUrl() passes http addresses to the catcher. The handler
    // applies to the whole application, so it has to be removed again before the catcher goes out
    // of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");

    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Before the tick the label reads "homepage:", so a click made too early would not meet the
    // address.
    QTRY_COMPARE(form.form()->urladd->text(), QString::fromUtf8(maker::kWebAddress));
    // Start-up itself makes no sound; the counts below therefore come from the clicks alone.
    QCOMPARE(beeps.count(), 0);

    // Only the left button's double-click opens it.
    QTest::mouseDClick(form.form()->urladd, Qt::RightButton);
    QTest::mouseDClick(form.form()->urladd, Qt::MiddleButton);
    QCOMPARE(beeps.count(), 0);
    QVERIFY(catcher.urls.isEmpty());

    QTest::mouseDClick(form.form()->urladd, Qt::LeftButton);

    // Placed ahead of the comparisons because a failing QCOMPARE leaves the function at once and
    // would skip it.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first(),
             QUrl(QStringLiteral("http://") + QString::fromUtf8(maker::kWebAddress)));
    // A value of 1 means the beep had already sounded when the URL came in; 0 would mean it came
    // afterwards.
    QCOMPARE(catcher.beepsBeforeFirstUrl, 1);
    QCOMPARE(beeps.count(), 1);
}

// The size is that of the client area, 938 by 577 pixels. The menu bar lies above it and adds its
// own height, so the outer size depends on the menu font and is not written down as a number.
void TestStartup::clientAreaFixed()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.centralWidget()->size(), QSize(938, 577));
    QCOMPARE(form.centralWidget()->y(), form.menuBar()->height());
    // Equal minimum and maximum sizes are what stops the user from resizing the window, and with
    // that there is no use for a maximise button.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.size(), form.minimumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form.windowTitle(), QStringLiteral("Zarvik"));
    // Title bar and task list, window switcher; larger ones come from the icon theme.
    QCOMPARE(form.windowIcon().availableSizes(), QList<QSize>({QSize(32, 32), QSize(64, 64)}));
}

void TestStartup::exitClosesWithoutQuestion()
{
    // A question would be a modal window: the guard closes it and the test fails on it.
    const ModalGuard guard;
    {
        // The inner block destroys this window before the second one is built, while the guard
        // outlives both and watches the two ways of closing.
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        testsupport::setCells(form, {{cell::kOwnAddress, 99}}); // an unsaved change asks nothing
        // trigger() runs the connected slot directly, so the result can be checked on the next
        // line without waiting.
        form.form()->Exit1->trigger();
        QVERIFY(!form.isVisible());
    }
    {
        // The close button takes the same way.
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // close() returns false when the window refuses, for instance because its close event was
        // ignored.
        QVERIFY(form.close());
        QVERIFY(!form.isVisible());
    }
    QVERIFY2(guard.seen().isEmpty(), qPrintable(guard.report()));
}

// Some controls exist in the form but are shown in neither operating mode.
void TestStartup::hiddenForever()
{
    TForm1 form;
    form.show();
    // isVisible() is false for any child until the window is shown; without this wait the checks
    // below would pass for the wrong reason.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QStringList names{"WerkPanel", "Psys", "Label4", "Lrepeattime", "Lrepeatcnt", "Label34"};
    // 0 is normal mode and 5 a broadcast mode. Going there and back covers both switches, as
    // either could show a control that ought to stay hidden.
    for (int mode : {0, 5, 0}) {
        testsupport::setCells(form, {{cell::kMode, mode}});
        for (const QString &name : names)
            QVERIFY2(!form.findChild<QWidget *>(name)->isVisible(), qPrintable(name));
    }
}

// COM11 is the item checked at start. Choosing COM31 has to clear it, and choosing COM11 again has
// to clear COM31, so exactly one port stays checked.
void TestStartup::portItemsExclusive()
{
    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    u.COM31->trigger();
    QVERIFY(u.COM31->isChecked());
    QVERIFY(!u.COM11->isChecked());
    u.COM11->trigger();
    for (QAction *item : {u.COM21, u.COM31, u.COM41})
        QVERIFY(!item->isChecked());
    QVERIFY(u.COM11->isChecked());
}

// The ampersand is part of the text and marks the access key: "E&xit" answers to x and "COM&4" to
// 4. Moving it changes the keyboard use although the visible word stays the same.
void TestStartup::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    QTest::newRow("Laden1") << "Laden1"
                            << "&Laden";
    QTest::newRow("Speichern1") << "Speichern1"
                                << "&Speichern";
    QTest::newRow("Exit1") << "Exit1"
                           << "E&xit";
    QTest::newRow("Datensenden1") << "Datensenden1"
                                  << "Daten &senden";
    QTest::newRow("Datenempfangen1") << "Datenempfangen1"
                                     << "Daten &empfangen";
    QTest::newRow("COM41") << "COM41"
                           << "COM&4";
    // The spacer's text is one blank, not an empty string.
    QTest::newRow("N2") << "N2"
                        << " ";
    QTest::newRow("MHilfe") << "MHilfe"
                            << "&Hilfe";
}

void TestStartup::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    TForm1 form;
    // Looked up as QAction, so an object name that belongs to a widget or a menu does not match.
    auto *action = form.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    // The entries are reached by their access keys only; none has a key combination of its own.
    QVERIFY(action->shortcut().isEmpty());
    // The blank spacer has no command: nothing for the keyboard or a screen reader to stop at.
    QCOMPARE(action->isEnabled(), name != "N2");
}

void TestStartup::creationSettings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    // The palette role travels as an int and is turned back in creationSettings(). It names the
    // colour that matters for the control: Window for panels, WindowText for labels and group
    // titles, Text for input fields, ButtonText for buttons.
    QTest::addColumn<int>("role");
    QTest::addColumn<QColor>("colour");

    const QColor green(0x00, 0x80, 0x00);
    QTest::newRow("Panel2") << "Panel2" << QRect(8, 39, 921, 530) << "MS Sans Serif" << 8 << false
                            << int(QPalette::Window) << QColor(0x80, 0x80, 0x80);
    QTest::newRow("Pself") << "Pself" << QRect(466, 30, 120, 179) << "Arial" << 11 << true
                           << int(QPalette::Window) << QColor(0xBB, 0xBB, 0xBB);
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(15, 19, 890, 262) << "Arial" << 11 << true
                               << int(QPalette::WindowText) << QColor(0x00, 0x00, 0xFF);
    QTest::newRow("AdrRx") << "AdrRx" << QRect(40, 55, 40, 28) << "Courier New" << 14 << true
                           << int(QPalette::Text) << green;
    QTest::newRow("P01") << "P01" << QRect(310, 84, 155, 34) << "Courier New" << 20 << true
                         << int(QPalette::WindowText) << QColor(0x80, 0x00, 0x80);
    QTest::newRow("P04") << "P04" << QRect(587, 114, 162, 37) << "Courier New" << 20 << true
                         << int(QPalette::WindowText) << QColor(0xFF, 0x00, 0x00);
    QTest::newRow("timeoutAB") << "timeoutAB" << QRect(10, 25, 48, 20) << "Courier New" << 10
                               << true << int(QPalette::Text) << QColor(0x80, 0x00, 0x80);
    QTest::newRow("VRelais1") << "VRelais1" << QRect(8, 59, 321, 22) << "Arial" << 8 << true
                              << int(QPalette::Text) << green;
    QTest::newRow("Timer2Box") << "Timer2Box" << QRect(344, 24, 153, 57) << "MS Sans Serif" << 8
                               << true << int(QPalette::WindowText) << QColor(Qt::black);
    QTest::newRow("LeseButton") << "LeseButton" << QRect(44, 122, 265, 56) << "MS Sans Serif" << 10
                                << true << int(QPalette::ButtonText) << green;
    QTest::newRow("info") << "info" << QRect(0, 29, 360, 16) << "Arial" << 10 << true
                          << int(QPalette::WindowText) << QColor(Qt::black);
    QTest::newRow("Gauge") << "Gauge" << QRect(44, 29, 265, 17) << "MS Sans Serif" << 8 << true
                           << int(QPalette::WindowText) << QColor(Qt::black);
    // The bar's background is compared with the light palette's button colour instead of a
    // literal, so it follows a change of that palette.
    QTest::newRow("SB1") << "SB1" << QRect(1, 509, 919, 20) << "MS Sans Serif" << 8 << false
                         << int(QPalette::Window) << lightPalette().color(QPalette::Button);
    // The row is called "window", but the object looked up is the central widget, which carries
    // the client area's colour and font.
    QTest::newRow("window") << "centralwidget" << QRect(0, 0, 938, 577) << "MS Sans Serif" << 8
                            << false << int(QPalette::Window) << QColor(0xDF, 0xDF, 0xDF);
}

// Positions are relative to the parent widget, as geometry() gives them, so moving a group box
// does not alter the rows of the controls inside it.
void TestStartup::creationSettings()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, family);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(int, role);
    QFETCH(QColor, colour);

    TForm1 form;
    auto *w = form.findChild<QWidget *>(name);
    QVERIFY(w);
    if (name == QLatin1String("centralwidget"))
        QCOMPARE(w->size(), place.size()); // its place is below the menu bar
    else
        QCOMPARE(w->geometry(), place);
    // QFont::family() gives the family that was asked for, not the one found on the machine, so
    // this holds where the font is not installed.
    QCOMPARE(w->font().family(), family);
    // pointSize() is -1 for a font set in pixels, so this also requires the size to be given in
    // points.
    QCOMPARE(w->font().pointSize(), points);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->palette().color(QPalette::ColorRole(role)), colour);
}

void TestStartup::bevels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width"); // 0: no bevel

    QTest::newRow("Panel2") << "Panel2" << 1;
    QTest::newRow("urladd") << "urladd" << 1;
    QTest::newRow("Pfrom") << "Pfrom" << 3;
    QTest::newRow("Pself") << "Pself" << 5;
    QTest::newRow("Pziel") << "Pziel" << 3;
    QTest::newRow("WerkPanel") << "WerkPanel" << 1;
    QTest::newRow("P03") << "P03" << 0;
    QTest::newRow("PfehlerAB") << "PfehlerAB" << 0;
    QTest::newRow("Panel1") << "Panel1" << 0;
}

void TestStartup::bevels()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    TForm1 form;
    // QLabel derives from QFrame, so panels and labels can be looked up in the same way.
    auto *frame = form.findChild<QFrame *>(name);
    QVERIFY(frame);
    // Without a frame, shadow and line width have no effect and are not compared.
    if (width == 0) {
        QCOMPARE(frame->frameShape(), QFrame::NoFrame);
        return;
    }
    QCOMPARE(frame->frameShape(), QFrame::Panel);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QCOMPARE(frame->lineWidth(), width);
}

// The expected list holds the object names in the order the Tab key should reach them, hidden
// controls included, since hiding a widget does not take it out of the focus chain.
void TestStartup::keyboardOrder()
{
    const QStringList expected{
        "RBnormal",    "RBbroadcast", "CBtransmit", "Adr_self",   "Adr_fremd1", "AdrRx",
        "Testzyklus",  "CB_BC",       "timeoutBC",  "burst",      "timeoutAB",  "CB_AB",
        "timeoutprot", "repeattime",  "repeatcnt",  "VRelais1",   "RBT11",      "RBT12",
        "TimerR1",     "RBF11",       "RBF12",      "RBT21",      "RBT22",      "timerR2",
        "VRelais2",    "RBF21",       "RBF22",      "ProgButton", "LeseButton"};
    TForm1 form;
    // One round through the window's focus chain, starting at the first stop.
    QStringList chain;
    QWidget *const first = form.form()->RBnormal;
    QWidget *w = first;
    do {
        // The chain also passes widgets that are no input controls, so only the listed names are
        // kept. A listed control missing from the chain makes the result shorter and the
        // comparison fails.
        if (expected.contains(w->objectName()))
            chain << w->objectName();
        // The chain is circular, which is why the loop ends when it is back at the first widget
        // and needs no null check.
        w = w->nextInFocusChain();
    } while (w != first);
    QCOMPARE(chain, expected);
}

// Follows real Tab presses, where keyboardOrder() reads the chain alone: controls that are in the
// chain but cannot take the focus now must be passed over.
void TestStartup::tabSkipsUnselectedAndHidden()
{
    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.startupTimer().stop(); // keep the focus where the test puts it

    u.RBnormal->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), u.RBnormal);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // RBbroadcast comes next in the chain, but as the unselected button of its pair it is no stop;
    // the arrow keys lead to it.
    QCOMPARE(QApplication::focusWidget(), u.CBtransmit);

    // After CB_AB the hidden factory fields are skipped.
    u.CB_AB->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), u.CB_AB);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Passed over on the way: timeoutprot, repeattime and repeatcnt.
    QCOMPARE(QApplication::focusWidget(), u.VRelais1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Timer box hidden at start: the next stop is the selected "Tast-Funktion".
    QCOMPARE(QApplication::focusWidget(), u.RBF11);
}

// Rows named "has none" expect an empty text, which also equals the null string that toolTip()
// returns when no hint was set.
void TestStartup::hints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");

    QTest::newRow("RBnormal") << "RBnormal"
                              << "Betrieb mit Funkstrecken-Überwachung (Handshakeprotokoll)";
    QTest::newRow("Adr_fremd1") << "Adr_fremd1"
                                << "Empfänger-Adresse 0..255";
    QTest::newRow("timeoutAB") << "timeoutAB"
                               << "zyklischer Funktest (Angabe in Sekunden)";
    QTest::newRow("TimerR1") << "TimerR1"
                             << "Zeitdauer \"Relais ein\"";
    QTest::newRow("RBF21") << "RBF21"
                           << "Relais ist angezogen, solange Signal em Sender anliegt.";
    QTest::newRow("RBT12") << "RBT12"
                           << "Einheit der Zeitangabe links";
    QTest::newRow("repeattime") << "repeattime"
                                << "nächster Senderversuch nach... (Einheit: 0,5ms)";
    QTest::newRow("CBtransmit has none") << "CBtransmit"
                                         << "";
    QTest::newRow("LeseButton has none") << "LeseButton"
                                         << "";
}

void TestStartup::hints()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    TForm1 form;
    auto *w = form.findChild<QWidget *>(name);
    QVERIFY(w);
    QCOMPARE(w->toolTip(), hint);
}

void TestStartup::gauge()
{
    TForm1 form;
    ProgressGauge *gauge = form.form()->Gauge;
    QCOMPARE(gauge->backColor(), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(gauge->foreColor(), QColor(0x00, 0x00, 0xFF));
    gauge->setProgress(42);
    QCOMPARE(gauge->text(), QStringLiteral("42%"));
    // Values above the range are cut to 100, not rejected and not kept as they are.
    gauge->setProgress(150);
    QCOMPARE(gauge->progress(), 100);

    // Drawn: half-way the left end shows the bar colour, the right end the background.
    gauge->setProgress(50);
    // grab() renders the widget even though neither it nor its window is shown.
    const QImage image = gauge->grab().toImage();
    // The samples lie a few pixels inside the ends, clear of the edges. At the 265 pixels of the
    // form the bar ends near 132, so x = 3 falls in the bar and x = 261 in the background.
    QCOMPARE(image.pixelColor(3, image.height() / 2), gauge->foreColor());
    QCOMPARE(image.pixelColor(image.width() - 4, image.height() / 2), gauge->backColor());
}

// The window sets its own light colours, so its dark lettering must stay readable when the desktop
// hands the application a dark palette.
void TestStartup::readableUnderDarkTheme()
{
    const QPalette before = QApplication::palette();
    // Set before the window is built, as at a program start under a dark desktop.
    QApplication::setPalette(darkPalette());
    {
        TForm1 form;
        const Ui::TForm1 &u = *form.form();
        QCOMPARE(u.info->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(u.Label2->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(u.GroupBox2->palette().color(QPalette::Window),
                 lightPalette().color(QPalette::Button));
        QCOMPARE(u.Adr_self->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(u.ProgButton->palette().color(QPalette::Button),
                 lightPalette().color(QPalette::Button));
    }
    // The palette belongs to the application, and the tests that follow build their windows in the
    // same process. The block above has already destroyed this window.
    QApplication::setPalette(before);
}

// As the program starts it: the help window is made when "Hilfe" is first chosen, shown
// modally, and the same window comes back the next time.
void TestStartup::helpMenuShowsHelpModally()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Proves that the window is made on demand and not together with the main window.
    QVERIFY(form.findChild<Thelpform *>() == nullptr);

    QList<QWidget *> shown;
    for (int round = 0; round < 2; ++round) {
        // Has to be queued before the trigger, which blocks in the modal window's own event loop.
        // That loop runs this function, and closing the window there lets the trigger return.
        QTimer::singleShot(0, &form, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // A null is recorded as well, so a round in which no modal window came up fails the
            // comparison below.
            shown << modal;
            if (modal)
                modal->close();
        });
        form.form()->MHilfe->trigger(); // returns when the help window is closed
    }
    auto *help = form.findChild<Thelpform *>();
    QVERIFY(help != nullptr);
    // The same pointer twice: closing only hid the window, and the second choice showed it again
    // instead of building another.
    QCOMPARE(shown, QList<QWidget *>({help, help}));
    auto *company = help->findChild<QLabel *>(QStringLiteral("Firma"));
    QVERIFY(company);
    QCOMPARE(company->text(), QString::fromUtf8(maker::kCompany));
    QVERIFY(help->isHidden());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

// Creates the QApplication that widgets need, then runs the private slots in the order of their
// declaration.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
