/*
 * Tests the help window Thelpform from the outside: frame, controls, text, keyboard order, ways of
 * closing, contact labels, homepage link and tooltip. Each test gets a fresh main window and a
 * hidden help window from init(), and cleanup() removes them again. Tests that need the window
 * modal hand a callback to runModal(), which runs it inside exec(); the callback has to close the
 * window itself, or a guard timer does so and the test fails. Controls are found by object name,
 * so renaming one in the window breaks the tests that look it up. Addresses opened with the http
 * scheme end up in a sink object instead of a browser, where the homepage test reads them.
 */
#include "BeepCounter.h"
#include "Thelpform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <functional>

namespace {

// Compared whole with the tooltip in hintOnlyOverHomepage(), so a change of wording in the window
// has to be repeated here.
const QString kHint = QStringLiteral("ein Doppelklick öffnet die Homepage");
const QString kStars = QStringLiteral(
    "********************************************************************************");

// Lines 1 to 90 of the help text; lines 91 to 93 are our own usage terms, line 94 is kStars.
const char *const kHelpLines[] = {
    "Kurzhilfe:",
    "",
    "(bitte benutzen Sie unbedingt das aktuellste Datenblatt für eine ausführliche Beschreibung "
    "der Funktionen!)",
    "",
    "********************************************************************************",
    "1. Geräte-Grundeinstellung:",
    "---------------------------",
    "1.a \"eigene Adresse (B)\"",
    "dies ist die eigene Teilnehmeradresse (Wertebereich 0.255), welche für andere Sender gültig "
    "ist, die dieses Gerät ansprechen möchten.",
    "Ein solcher anderer Sender muß genau diese Adresse als Zieladresse gespeichert haben oder als "
    "Empfangsadresse.",
    "",
    "1.b \"Zieladresse (C)\"",
    "dies ist die Adresse des Funkteilnehmers, an welchen gesendet werden soll.",
    "",
    "1.c \"Empfang von Adresse (A)\"",
    "vom Sender mit dieser Adresse wird das Schaltsignal empfangen.",
    "",
    "Die Unterscheidung zwischen diesen 3 Adressen macht dann Sinn, wenn eine Funkstrecke nicht "
    "nur aus 2 Geräten besteht,",
    "sondern z.B. für eine Reichweitenverlängerung aus mehrerer hintereinander geschalteten "
    "Transceiver aufgebaut wird.",
    "Die Adressenangaben sind dann z.B so aufgebaut:",
    "Gerät 1: 1,2,3  Gerät 2: 2,3,4  Gerät 3: 3,4,5 usw.",
    "",
    "Besteht das Funksystem aus nur 2 Teilnehmern (der wohl häufigste Fall !), so kann für beide "
    "Teilnehmer immer dieselbe Adresse für alle 3",
    "Adressarten verwendet werden.",
    "Bei Parallbetrieb mehrerer solcher Systeme darf diesselbe Adresse nur innerhalb eines Systems "
    "verwendet werden.",
    "",
    "Beispiele über die Adressierung sind im Datenblatt aufgeführt.",
    "",
    "1.d \"automatisches Meldeintervall B\"; \"selbst senden\"",
    "Eine selbst gestartete Funkübertragung findet nur im Moment einer Zustandsänderung statt. Um "
    "dennoch das Vorhandensein des ",
    "Funkpartners bei einem",
    "statischen Zustand überprüfen zu können, wird in diesem einstellbaren Intervall eine "
    "Testbotschaft gesendet.",
    "Im \"Broadcastbetrieb\" wird die Datensendung ebenfalls in diesem Intervall wiederholt (dann "
    "allerdings ohne Fehlererkennung).",
    "Wird die dazugehörige Option \"selbst senden\" deaktiviert, so agiert dieser Funkknoten nur "
    "als Zuhörer!",
    "[Einheit 1s]",
    "",
    "1.e \"Fehlerzustand nach ... ohne Antwort von C\"; \"Rückmeldung erforderlich\"",
    "Für eine Verbindungsüberwachung zum Empfänger muss dieser jede Botschaft quittieren. Bei "
    "keiner Antwort vom Empfänger wird die ",
    "Sendung mehrmals wiederholt.",
    "Nach der eingestellten Zeit ohne Rückmeldung vom Empfänger (C) wird ein Fehler generiert, "
    "wenn die Option \"Rückmeldung erforderlich\" ",
    "aktiviert ist.",
    "[Einheit 10ms]",
    "",
    "1.f \"Fehlerzustand nach ... ohne Nachricht von A\"; \"zykl. Meldung erforderlich\"",
    "Soll die Funkstrecke in eine Richtung überwacht werden, zu welcher selbst nicht aktiv "
    "gesendet wird (z.B. reiner Empfänger in ",
    "Broadcastbetrieb oder Repeater in Kettenschaltung), dann muss die Option \"zykl. Meldung "
    "erforderlich\" selektiert werden.",
    "Wird innerhalb dieser Zeit keine gültige Meldung von der Adresse \"A\" empfangen, so wird der "
    "Fehlerzustand generiert.",
    "Diese Zeit muss natürlich größer sein als das automatische Meldeintervall des Gerätes \"A\", "
    "empfohlen ist min. der 3 fache Wert.",
    "[Einheit 1s]",
    "",
    "1.g \"Normalbetrieb\" und \"Broadcastbetrieb\"",
    "Ein wesentliches Merkmal des Zarvik-Transceivergerätes ist die Möglichkeit der Überwachung "
    "der Funkstrecke.",
    "Diese wird im \"Normalbetrieb\" durch ein Handshakeprotokoll zwischen den beteiligten "
    "Geräten bewerkstelligt und im",
    "Falle einer Störung mehrmals wiederholt.",
    "Im gebräuchlichsten Anwendungsfall mit nur 2 Funkteilnehmern ist somit diese Betriebsart "
    "auszuwählen.",
    "Im Repeaterbetrieb mit min. 3 Geräten ist diese Betriebsart ebenso erforderlich.",
    "Für den Fall, daß ein sendendes Gerät gleichzeitig mehrere empfangende Geräte ansprechen "
    "soll (=Broadcastsendung), ist ein derartiges",
    "Handshakeprotokoll nicht möglich.",
    "Durch die Wahl des Broadcastbetriebes wird das abgesicherte Funkprotokoll deaktiviert und im "
    "Sendefall die Daten mehrmals wiederholt",
    "(sooft wie in der Angabe \"Wiederholungen\" eingestellt ist), um eine sichere "
    "Datenübertragung an die einzelnen Empfänger zu gewährleisten.",
    "Eine Funküberlagerung durch alle antwortenden Geräte wird somit vermieden. Allerdings sind "
    "die Funktionen der Funkstreckenüberwachung",
    "damit nicht mehr möglich.",
    "Innerhalb eines Funksystems können je nach Funktionsanforderung Geräte mit "
    "\"Broadcastbetrieb\" und \"Normalbetrieb\" gemischt werden.",
    "",
    "",
    "********************************************************************************",
    "2. \"Funktion Relais 1\" und \"Funktion Relais 2\"",
    "----------------------------------------------",
    "Hier kann die Arbeitsweise der Schaltrelais eingestellt werden.",
    "",
    "",
    "********************************************************************************",
    "3. \"Auslesen / Programmieren\":",
    "------------------------------",
    "Um das Gerät mit dieser Software programmieren zu können, muß das Gerät über ein "
    "Schnittstellenkabel (KW17) und einem ",
    "Programmieradapter (MOTIQ9) mit einem PC verbunden werden. Im Programm ist die verwendete "
    "serielle Schnittstelle (COM1 / COM2) des",
    "PCs unter dem Menupunkt \"Kommunikation\" selektierbar.",
    "",
    "",
    "********************************************************************************",
    "4. \"Speichern / Laden\" der Konfiguration zu Archivierungszwecken:",
    "-------------------------------------------------------------",
    "Man kann die komplette Konfiguration auf einem Datenträger abspeichern und auch wieder "
    "abrufen.",
    "Diese Funktionen sind unter dem Menuepunt 'Datei' zu finden.",
    "Die Konfigurationsdateien der Systemkomponenten haben die Dateierweiterung '*.rt1",
    "",
    "",
    "********************************************************************************",
    "Wenn Sie Fehler in der Software entdecken oder Anregungen und Änderungsvorschläge haben, "
    "bitten wir um Benachrichtung.",
    "",
};

// Searches all descendants of the window, not just its direct children, by type and object name. A
// missing name or a wrong type ends the whole test program through qFatal(), so callers use the
// result without a null check. T may be a base class: controls() asks for QWidget so that one test
// body can handle the button, the text, the panel and the labels.
template <typename T> T *child(const Thelpform &help, const char *name)
{
    auto *w = help.findChild<T *>(QString::fromLatin1(name));
    if (!w)
        qFatal("help window has no control %s", name);
    return w;
}

QPlainTextEdit *memo(const Thelpform &help)
{
    return child<QPlainTextEdit>(help, "Memo1");
}
QPushButton *okButton(const Thelpform &help)
{
    return child<QPushButton>(help, "closebutton");
}

// The offscreen platform may call a window active before the application has switched its
// focus to it; key presses without a target go where the application says.
bool waitActive(QWidget *window)
{
    window->activateWindow();
    // Activation is only requested above and may arrive later, so this polls while events are
    // processed. A window that does not become active within qWaitFor()'s default timeout gives
    // false instead of a hang.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Shows the window modally, as the help command does, runs `whileShown` inside the modal loop
// once the window is active and returns after the window has closed. False when the window
// did not close within five seconds (it is then closed by force).
bool runModal(Thelpform &help, const std::function<void()> &whileShown)
{
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    // The lambda writes to the local timedOut, which is valid because guard is destroyed before
    // timedOut when runModal() returns.
    QObject::connect(&guard, &QTimer::timeout, &help, [&] {
        timedOut = true;
        help.reject();
    });
    // Queued now, but run by the event loop that exec() starts below; a direct call would run
    // whileShown before the window is up. The references captured here stay valid because exec()
    // returns only after the window has closed.
    QTimer::singleShot(0, &help, [&] {
        // Started inside the modal loop, so the five seconds cover the wait for activation as well
        // as the callback.
        guard.start(5000);
        // If the window does not become active, the callback is skipped and nothing closes the
        // window. The guard then ends the loop, and the caller sees false.
        if (waitActive(&help))
            whileShown();
    });
    help.exec();
    // A forced close hides the window too, so visibility alone could not tell it from a close made
    // by the callback.
    return !timedOut && !help.isVisible();
}

// Receives what the window hands to the desktop's "open" action.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Outlives the single test, so init() empties it; otherwise addresses opened in one row would
    // be counted in the next.
    QList<QUrl> urls;
public slots:
    // Called by name through the string "open" given to setUrlHandler(), so it has to remain a
    // slot of that name taking one QUrl. Renaming it would still compile.
    void open(const QUrl &url) { urls << url; }
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table for the test of
// the same name, which then runs once per row, each time between its own init() and cleanup().
// State that a test leaves in the windows therefore does not reach the next row.
class TestHelpform : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void frameAndKeyboardOrder();
    void controls_data();
    void controls();
    void helpTextLines();
    void textTakesNoInputButCopies();
    void closes_data();
    void closes();
    void mainWindowBlockedWhileShown();
    void keepsScrollSelectionAndPlace();
    void focusReturnsToLastControl();
    void setContactsFillsLabels();
    void doubleClickOpensHomepage_data();
    void doubleClickOpensHomepage();
    void hintOnlyOverHomepage();

private:
    // Has to exist for as long as the http handler is registered, from initTestCase() to
    // cleanupTestCase(), hence a member and not a local.
    UrlSink m_sink;
    QMainWindow *m_main = nullptr;
    QPushButton *m_mainButton = nullptr;
    Thelpform *m_help = nullptr;
};

void TestHelpform::initTestCase()
{
    // Covers the http scheme only; an address opened with another scheme would still go to the
    // real desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_sink, "open");
}

void TestHelpform::cleanupTestCase()
{
    // Takes the registration back while m_sink still exists.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TestHelpform::init()
{
    // As at start-up: the main window first, then the hidden help window.
    m_main = new QMainWindow;
    m_mainButton = new QPushButton(QStringLiteral("Auslesen"), m_main);
    // As the central widget the button fills the main window's content area, which gives
    // mainWindowBlockedWhileShown() a large target to click.
    m_main->setCentralWidget(m_mainButton);
    m_main->resize(938, 600);
    m_main->show();
    // A failure here makes Qt Test skip the test itself but still call cleanup(), where m_help is
    // then null.
    QVERIFY(waitActive(m_main));
    m_help = new Thelpform(m_main);
    m_sink.urls.clear();
}

void TestHelpform::cleanup()
{
    // The button and the help window are children of the main window and are destroyed with it, so
    // m_help gets no delete of its own.
    delete m_main;
    m_main = nullptr;
    m_help = nullptr;
}

// Looks at the window as constructed and does not show it, so what it checks must already be set
// by the constructor.
void TestHelpform::frameAndKeyboardOrder()
{
    Thelpform &help = *m_help;
    QVERIFY(!help.isVisible());
    QCOMPARE(help.windowTitle(), QStringLiteral("Hilfe zu Funksystem-Konfiguration"));
    QCOMPARE(help.size(), QSize(721, 531));
    // Equal minimum and maximum sizes are what keep the user from resizing the window, although
    // the maximize button hint is expected further down.
    QCOMPARE(help.minimumSize(), QSize(721, 531));
    QCOMPARE(help.maximumSize(), QSize(721, 531));
    const Qt::WindowFlags flags = help.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(help.palette().color(QPalette::Window), QColor(0xF7, 0xDD, 0xC4));
    // QFont::family() gives the requested family, not the one finally used for drawing, so this
    // holds on machines without that font as well.
    QCOMPARE(help.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(help.font().pointSize(), 8);
    QVERIFY(!help.windowIcon().pixmap(32, 32).isNull());

    // Tab stops from the window on: "o.k.", the text, and round again; the panel is none.
    QList<QWidget *> stops;
    // The focus chain is a ring that also contains widgets Tab does not stop at, hence the filter.
    // Three stops are gathered although two are expected: the third must be the first one again,
    // which shows that no further stop lies between the text and "o.k.". The loop ends as long as
    // the ring holds at least one tab stop.
    for (QWidget *w = help.nextInFocusChain(); stops.size() < 3; w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            stops << w;
    }
    QCOMPARE(stops, (QList<QWidget *>{okButton(help), memo(help), okButton(help)}));
    QCOMPARE(child<QFrame>(help, "homepage")->focusPolicy(), Qt::NoFocus);
}

// Positions are relative to a control's parent. The small coordinates of Label6 and url are
// therefore measured from the homepage panel they sit on, while the other rows are measured from
// the window.
void TestHelpform::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place"); // width 0: the label sizes itself to its text
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour"); // invalid: window text

    const QColor green(0x00, 0x80, 0x00);
    const QColor black(0x00, 0x00, 0x00);
    QTest::newRow("closebutton") << "closebutton" << QRect(16, 488, 689, 33) << 12 << true
                                 << QColor();
    QTest::newRow("Memo1") << "Memo1" << QRect(16, 21, 689, 345) << 8 << false << QColor();
    QTest::newRow("homepage") << "homepage" << QRect(528, 416, 177, 57) << 8 << false << QColor();
    QTest::newRow("Label6") << "Label6" << QRect(8, 9, 0, 0) << 10 << true << green;
    // The one label with a fixed size. From x = 8 it reaches 8 + 163 = 171 and from y = 33 down to
    // 33 + 20 = 53, which stays inside the panel of 177 by 57.
    QTest::newRow("url") << "url" << QRect(8, 33, 163, 20) << 12 << true << green;
    QTest::newRow("Label8") << "Label8" << QRect(16, 384, 0, 0) << 10 << true << black;
    QTest::newRow("Label9") << "Label9" << QRect(624, 392, 0, 0) << 10 << true << black;
    QTest::newRow("Firma") << "Firma" << QRect(16, 408, 0, 0) << 10 << true << green;
    QTest::newRow("strasse") << "strasse" << QRect(16, 424, 0, 0) << 10 << true << green;
    QTest::newRow("ort") << "ort" << QRect(16, 440, 0, 0) << 10 << true << green;
    QTest::newRow("email") << "email" << QRect(16, 456, 0, 0) << 10 << true << green;
    QTest::newRow("tel") << "tel" << QRect(256, 440, 0, 0) << 10 << true << green;
    QTest::newRow("fax") << "fax" << QRect(256, 456, 0, 0) << 10 << true << green;
}

void TestHelpform::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);

    // The contact labels get a text first, so that the comparison with sizeHint() below measures a
    // filled label.
    m_help->setContacts(QStringLiteral("Firma"), QStringLiteral("Straße"), QStringLiteral("Ort"),
                        QStringLiteral("Tel"), QStringLiteral("Fax"), QStringLiteral("E-Mail"),
                        QStringLiteral("www.example.com"));
    auto *w = child<QWidget>(*m_help, name.toLatin1().constData());
    QCOMPARE(w->pos(), place.topLeft());
    // Self-sizing labels are compared with their own size hint instead of fixed numbers, because
    // text widths differ with the fonts installed.
    if (place.width() > 0)
        QCOMPARE(w->size(), place.size());
    else
        QCOMPARE(w->size(), w->sizeHint());
    QCOMPARE(w->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(w->font().pointSize(), points);
    QCOMPARE(w->font().bold(), bold);
    // Rows with an invalid colour leave the text colour unchecked.
    if (colour.isValid())
        QCOMPARE(w->palette().color(QPalette::WindowText), colour);
}

void TestHelpform::helpTextLines()
{
    // toPlainText() has a newline only between paragraphs. Lines wrapped on screen add none, so
    // the count does not depend on the window's width or font.
    const QStringList lines = memo(*m_help)->toPlainText().split(QLatin1Char('\n'));
    // Has to come before the loops: QCOMPARE leaves the test on a mismatch, so at() below is not
    // reached with an index past the end.
    QCOMPARE(lines.size(), 94);
    // Neighbouring literals in kHelpLines without a comma between them join into one line. A lost
    // or surplus comma there would shift the lines after it and show up here as a mismatch.
    for (int i = 0; i < 90; ++i)
        QCOMPARE(lines.at(i), QString::fromUtf8(kHelpLines[i]));
    for (int i = 90; i < 93; ++i)
        QVERIFY2(!lines.at(i).trimmed().isEmpty(), qPrintable(QString::number(i + 1)));
    QCOMPARE(lines.at(93), kStars);
}

void TestHelpform::textTakesNoInputButCopies()
{
    QPlainTextEdit *text = memo(*m_help);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    const QString before = text->toPlainText();
    // Differs from the help text, so a paste that got through would change the text, and a copy
    // that did nothing would leave this word behind for the last comparison.
    QApplication::clipboard()->setText(QStringLiteral("eingefügt"));

    // Results leave the callback through locals and are checked after runModal(). A failing
    // QVERIFY inside the lambda would return from the lambda only and skip the close() at its end.
    bool stillShown = false;
    QString copied;
    QVERIFY(runModal(*m_help, [&] {
        text->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(text, QStringLiteral("abc"));
        // Return and Enter also matter for the window: a key the text ignores is passed on to its
        // parents, where a default button could react and close the window. stillShown records
        // that this did not happen.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Delete})
            QTest::keyClick(text, key);
        // Uses the platform's own key binding for pasting instead of a fixed Ctrl+V.
        QTest::keySequence(text, QKeySequence::Paste);
        stillShown = m_help->isVisible();
        QTest::keySequence(text, QKeySequence::SelectAll);
        QTest::keySequence(text, QKeySequence::Copy);
        copied = QApplication::clipboard()->text();
        m_help->close();
    }));
    QVERIFY(stillShown);
    QCOMPARE(text->toPlainText(), before);
    QCOMPARE(copied, before);
}

// Column type of closes_data(); the switch in closes() turns each value into the input that
// belongs to it. A new way needs both a row and a case.
enum class CloseWay { OkClick, OkSpace, OkEnter, Escape, Close, TitleBar };

void TestHelpform::closes_data()
{
    QTest::addColumn<CloseWay>("way");
    QTest::newRow("o.k. clicked") << CloseWay::OkClick;
    QTest::newRow("o.k. space") << CloseWay::OkSpace;
    QTest::newRow("o.k. enter") << CloseWay::OkEnter;
    QTest::newRow("escape") << CloseWay::Escape;
    QTest::newRow("close()") << CloseWay::Close;
    QTest::newRow("title-bar close") << CloseWay::TitleBar;
}

void TestHelpform::closes()
{
    QFETCH(CloseWay, way);
    Thelpform &help = *m_help;
    QPushButton *ok = okButton(help);
    // The second round shows that closing leaves the window object usable: it opens again, modal
    // as before, and closes the same way.
    for (int showing = 0; showing < 2; ++showing) {
        // Set anew in each round, so the pointer from the first showing cannot satisfy the check
        // after the second.
        QWidget *modal = nullptr;
        QVERIFY(runModal(help, [&] {
            // Has to be read while the window is up, since no modal widget is left after it
            // closes.
            modal = QApplication::activeModalWidget();
            switch (way) {
            case CloseWay::OkClick:
                QTest::mouseClick(ok, Qt::LeftButton);
                break;
            case CloseWay::OkSpace:
                QTest::keyClick(ok, Qt::Key_Space);
                break;
            case CloseWay::OkEnter:
                // Return reaches the button through the default-button handling of QPushButton and
                // QDialog, a different path from Space, hence a row of its own.
                QTest::keyClick(ok, Qt::Key_Return);
                break;
            case CloseWay::Escape:
                // to whatever holds the focus, as a key press would go
                QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
                break;
            case CloseWay::Close:
                help.close();
                break;
            case CloseWay::TitleBar:
                // Closes the native window, so the close event comes from the window side as with
                // the title bar's button, whereas help.close() starts at the widget. The handle
                // exists here because the window has been shown.
                help.windowHandle()->close();
                break;
            }
        }));
        QCOMPARE(modal, &help);
        QVERIFY(!help.isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
}

void TestHelpform::mainWindowBlockedWhileShown()
{
    QSignalSpy mainClicks(m_mainButton, &QPushButton::clicked);
    // The click goes to the window and not to the button, so the button's centre has to be
    // converted to main window coordinates.
    const QPoint onButton = m_mainButton->mapTo(m_main, m_mainButton->rect().center());
    auto clickMain = [&] {
        // Sent to the window handle so that it passes through the application's modal blocking. A
        // click delivered straight to the button widget could reach it regardless.
        QTest::mouseClick(m_main->windowHandle(), Qt::LeftButton, {}, onButton);
    };

    // Stands in for background work that must go on while the help window is open. Declared before
    // ticker so that it outlives the timer whose lambda increments it.
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    bool ticking = false;
    // -1 tells "not recorded" apart from the expected 0 clicks.
    int clicksWhileShown = -1;
    QVERIFY(runModal(*m_help, [&] {
        const int before = ticks;
        clickMain();
        // Space would press the main window's button if the keyboard got through to it, so both
        // kinds of input are tried before the clicks are counted.
        QTest::keyClick(m_main->windowHandle(), Qt::Key_Space);
        clicksWhileShown = mainClicks.size();
        // Counts from the current value: with before = 12 it waits for 15, about 30 ms at the 10
        // ms interval.
        ticking = QTest::qWaitFor([&] { return ticks >= before + 3; });
        QTest::mouseClick(okButton(*m_help), Qt::LeftButton);
    }));
    QVERIFY(ticking);
    QCOMPARE(clicksWhileShown, 0);

    // Counter-check for the zero above: the same click now arrives, so it was the modal window
    // that stopped it and not a position that misses the button. The total of 1 also shows that
    // the earlier click was not delivered late.
    clickMain();
    QCOMPARE(mainClicks.size(), 1);
}

void TestHelpform::keepsScrollSelectionAndPlace()
{
    QPlainTextEdit *text = memo(*m_help);
    QScrollBar *bar = text->verticalScrollBar();
    int scrolled = -1;
    QString selected;
    QPoint place;
    QVERIFY(runModal(*m_help, [&] {
        // Puts the text cursor near the top, so that the three Shift+Down presses select from
        // there.
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(text, Qt::Key_Down, Qt::ShiftModifier);
        // Scrolling through the bar leaves cursor and selection where they are. Two pages down the
        // cursor is out of view, so a window that scrolled back to its cursor on reopening would
        // be noticed.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        scrolled = bar->value();
        selected = text->textCursor().selectedText();
        place = m_help->pos();
        m_help->close();
    }));
    // Without a real offset and a real selection, the comparisons at the end would also hold for a
    // window that resets both.
    QVERIFY(scrolled > 0);
    QVERIFY(!selected.isEmpty());

    // The main window moves meanwhile; the help window still opens where it was.
    m_main->move(m_main->pos() + QPoint(150, 90));
    int scrolledAgain = -1;
    QString selectedAgain;
    QPoint placeAgain;
    QVERIFY(runModal(*m_help, [&] {
        scrolledAgain = bar->value();
        selectedAgain = text->textCursor().selectedText();
        placeAgain = m_help->pos();
        m_help->close();
    }));
    QCOMPARE(scrolledAgain, scrolled);
    QCOMPARE(selectedAgain, selected);
    QCOMPARE(placeAgain, place);
}

void TestHelpform::focusReturnsToLastControl()
{
    QPlainTextEdit *text = memo(*m_help);
    QList<QWidget *> focusAtShowing;
    // 1st showing: the user clicks into the text and leaves with Escape.
    QVERIFY(runModal(*m_help, [&] {
        // Read before any input in each showing, so the list holds the focus the window opened
        // with and not the one the test sets.
        focusAtShowing << QApplication::focusWidget();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Escape);
    }));
    // 2nd showing: the user tabs back to "o.k." and closes from the title bar.
    QVERIFY(runModal(*m_help, [&] {
        focusAtShowing << QApplication::focusWidget();
        // Tab has to leave the text instead of typing a tab character; with two stops in the ring
        // it lands on "o.k.".
        QTest::keyClick(static_cast<QWidget *>(nullptr), Qt::Key_Tab);
        m_help->windowHandle()->close();
    }));
    QVERIFY(runModal(*m_help, [&] {
        focusAtShowing << QApplication::focusWidget();
        m_help->close();
    }));
    // The first entry is the initial focus; the second and third are where the first and second
    // showing left it.
    QCOMPARE(focusAtShowing, (QList<QWidget *>{okButton(*m_help), text, okButton(*m_help)}));
}

void TestHelpform::setContactsFillsLabels()
{
    // Much longer than the texts in controls(), so labels that did not grow with their content
    // would fail the size check.
    const QStringList values{QStringLiteral("Zarvik Funksysteme und Relaistechnik GmbH & Co. KG"),
                             QStringLiteral("Lange Industriestraße 123 (Hinterhaus)"),
                             QStringLiteral("99999 Großkleinhausen an der Zarvik"),
                             QStringLiteral("Telefon +49 (0) 1234 / 567 890-12"),
                             QStringLiteral("Telefax +49 (0) 1234 / 567 890-99"),
                             QStringLiteral("vertrieb.und.service@zarvik.example"),
                             QStringLiteral("www.zarvik.example")};
    m_help->setContacts(values[0], values[1], values[2], values[3], values[4], values[5],
                        values[6]);
    // Same order as the values and the setContacts() parameters, so index i pairs a text with the
    // label that must show it.
    const char *const names[] = {"Firma", "strasse", "ort", "tel", "fax", "email", "url"};
    for (int i = 0; i < 7; ++i) {
        auto *label = child<QLabel>(*m_help, names[i]);
        QCOMPARE(label->text(), values[i]);
        if (i < 6) // the address label keeps its fixed size
            QCOMPARE(label->size(), label->sizeHint());
    }
    QCOMPARE(child<QLabel>(*m_help, "url")->size(), QSize(163, 20));
}

void TestHelpform::doubleClickOpensHomepage_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("panel") << "homepage";
    QTest::newRow("homepage:") << "Label6";
    QTest::newRow("address") << "url";
}

void TestHelpform::doubleClickOpensHomepage()
{
    QFETCH(QString, target);
    m_help->setContacts({}, {}, {}, {}, {}, {}, QStringLiteral("www.zarvik-funk.example"));
    // Shown with show() instead of runModal(), so the test carries on in this function without a
    // modal loop.
    m_help->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_help));
    auto *w = child<QWidget>(*m_help, target.toLatin1().constData());
    // On the panel: a point beside its labels.
    const QPoint at = target == QLatin1String("homepage") ? QPoint(3, 28) : w->rect().center();
    // No child at this point means that the click hits w itself. For the panel, x = 3 lies left of
    // its labels, which start at x = 8.
    QCOMPARE(w->childAt(at), nullptr);

    // Must exist before the clicks it is to count.
    BeepCounter beeps;
    // The right button comes first, while both the beep count and the address list are still
    // empty.
    QTest::mouseDClick(w, Qt::RightButton, {}, at); // only the left button opens it
    QCOMPARE(beeps.count(), 0);
    QVERIFY(m_sink.urls.isEmpty());
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    // Exactly one beep and one address: a double click handled by a label and then again by the
    // panel would give two.
    QCOMPARE(beeps.count(), 1);
    QCOMPARE(m_sink.urls, (QList<QUrl>{QUrl(QStringLiteral("http://www.zarvik-funk.example"))}));
}

void TestHelpform::hintOnlyOverHomepage()
{
    m_help->setContacts(QStringLiteral("Firma"), QStringLiteral("Straße"), QStringLiteral("Ort"),
                        QStringLiteral("Tel"), QStringLiteral("Fax"), QStringLiteral("E-Mail"),
                        QStringLiteral("www.example.com"));
    m_help->show();
    QVERIFY(waitActive(m_help));

    QList<QWidget *> all = m_help->findChildren<QWidget *>();
    // findChildren() does not return the window itself, whose bare area must show no hint either.
    all.prepend(m_help);
    const QStringList withHint{QStringLiteral("homepage"), QStringLiteral("Label6"),
                               QStringLiteral("url")};
    for (QWidget *w : all) {
        // A hidden control cannot be pointed at, so it is left out.
        if (!w->isVisible())
            continue;
        QToolTip::hideText();
        // Hiding a tooltip can take effect with a delay. Without the wait, the tip of the previous
        // control would be taken for one of this control.
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint at = w->rect().center();
        QHelpEvent event(QEvent::ToolTip, at, w->mapToGlobal(at));
        // An unhandled tooltip event travels on from a child to its parents, so a hint set on the
        // window as a whole would show up here at controls that must have none.
        QApplication::sendEvent(w, &event);
        const bool expected = withHint.contains(w->objectName());
        QVERIFY2(QToolTip::isVisible() == expected, qPrintable(w->objectName()));
        if (expected)
            QCOMPARE(QToolTip::text(), kHint);
    }
    QToolTip::hideText();
}

// Creates the QApplication that widgets, clipboard and tooltips need.
QTEST_MAIN(TestHelpform)
#include "tst_helpform.moc"
