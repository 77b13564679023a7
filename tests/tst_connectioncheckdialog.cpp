// "Verbindung prüfen" in the window: the dialog's list for screen readers and its copy, the
// window's command on a scripted device and on the simulator, and the command while an
// exchange runs.
#include "Appearance.h"
#include "ConnectionCheck.h"
#include "ConnectionCheckDialog.h"
#include "Exchange.h"
#include "FakePort.h"
#include "SimulatorProcess.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "ui_TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvik;

namespace {

// The longest a wait may take before the test fails; a wait that is met earlier ends at once.
constexpr int kWaitMs = 5000;

// What the Linux checks find for /dev/ttyUSB0 on a machine laid out in an empty folder, before
// the line for the device.
const QStringList kEmptyMachine = {
    "Die Schnittstelle /dev/ttyUSB0 gibt es nicht.\n"
    "  → Den Adapter einstecken; „Kommunikation → Weitere Schnittstellen“ zeigt, unter welchem "
    "Namen er erscheint.",
    "Unter /sys ist kein USB-Seriell-Adapter zu sehen.",
    "brltty ist nicht eingerichtet: keine udev-Regeln, die USB-Seriell-Adapter übernehmen.",
    "Das Kernelprotokoll ist für diesen Benutzer nicht lesbar.\n"
    "  → Was es zuletzt über eingesteckte Adapter sagt, zeigt:\n"
    "    sudo dmesg | tail",
};

QStringList itemTexts(const QListWidget *list)
{
    // Gives the texts in the order of the rows, without icons, so a comparison covers number,
    // order and wording but not the verdicts.
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The dialog the window's command opened, once it is there.
ConnectionCheckDialog *openedDialog(TForm1 &window)
{
    ConnectionCheckDialog *dialog = nullptr;
    // The assignment inside the condition is intended: each try looks again and keeps what it
    // found. After the time limit the result is null, so callers check it before use.
    if (!QTest::qWaitFor([&] { return (dialog = window.findChild<ConnectionCheckDialog *>()); },
                         kWaitMs))
        return nullptr;
    return dialog;
}

} // namespace

class TestConnectionCheckDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listForScreenReadersAndCopy();
    void windowCommandOnAScriptedDevice();
    void menuCommandOnTheSimulator();
    void menuCommandDuringAnExchange();
    void noPortNotAsked();
};

void TestConnectionCheckDialog::initTestCase()
{
    // Runs before the first test, so that all windows here are created with the appearance
    // installed.
    installAppearance();
}

void TestConnectionCheckDialog::listForScreenReadersAndCopy()
{
    // QSKIP leaves the test function, so nothing below runs on other systems.
    if (!testsupport::onLinux())
        QSKIP("Its findings are the Linux checks' on a machine laid out in a folder");
    FakePort::Script silent;
    silent.faults.silent = true;
    auto port = std::make_unique<FakePort>(silent);
    // The port gets its name before it is handed over, because the dialog owns it from then on.
    port->setPort(QStringLiteral("/dev/ttyUSB0"));
    // Stands before the dialog, so the folder is removed only after the dialog is gone.
    QTemporaryDir emptyMachine;
    ConnectionCheckDialog dialog(std::move(port));
    // Root and timeout have to be set before start: the first decides what the checks find, the
    // second how long the silent device holds up the test.
    dialog.check().setSystemRoot(emptyMachine.path());
    dialog.check().setReplyTimeout(std::chrono::milliseconds(100));
    QSignalSpy finished(&dialog.check(), &ConnectionCheck::finished);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("Ergebnisse"));
    auto *stand = dialog.findChild<QLabel *>(QStringLiteral("Stand"));
    auto *again = dialog.findChild<QPushButton *>(QStringLiteral("ErneutButton"));

    dialog.start();
    // Read before the event loop gets to run, so this is the state during the check: the text
    // announces it, and the button for another check is locked until the end.
    QCOMPARE(stand->text(), QStringLiteral("Das Gerät wird abgefragt …"));
    QVERIFY(!again->isEnabled());
    QVERIFY(finished.wait(kWaitMs));

    // The verdict is the item's icon.
    const QStringList expected =
        kEmptyMachine + QStringList{
                            "Das Gerät hat auf die Leseanfrage nicht geantwortet.\n"
                            "  keine Antwort auf E3 00\n"
                            "  → Ist das Gerät eingeschaltet, das Programmierkabel an Gerät und "
                            "Adapter gesteckt und "
                            "dies die richtige Schnittstelle?",
                        };
    QCOMPARE(itemTexts(list), expected);
    // Icons cannot be compared directly, so both are drawn at 16 pixels and compared as images.
    // The style gets the dialog passed in, so that it draws for the same widget.
    const auto looksLike = [&dialog](const QListWidgetItem *item, QStyle::StandardPixmap icon) {
        return item->icon().pixmap(16).toImage() ==
               dialog.style()->standardIcon(icon, nullptr, &dialog).pixmap(16).toImage();
    };
    QVERIFY(looksLike(list->item(0), QStyle::SP_MessageBoxCritical));
    QVERIFY(looksLike(list->item(2), QStyle::SP_DialogApplyButton));
    // Guards the comparison itself: if a style drew both icons alike, the two checks above would
    // prove nothing.
    QVERIFY(!looksLike(list->item(2), QStyle::SP_MessageBoxCritical));
    QCOMPARE(stand->text(), QStringLiteral("Das Gerät antwortet nicht. Die rot markierten Punkte "
                                           "sagen, was zu tun ist."));
    QVERIFY(again->isEnabled());

    // A screen reader hears the verdict in words, item by item, in a named list.
    QAccessibleInterface *listIface = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(listIface->role(), QAccessible::List);
    QCOMPARE(listIface->text(QAccessible::Name), QStringLiteral("Ergebnisse der Prüfung"));
    // Four findings of the system and one of the device. Index 4 is therefore the device's finding
    // and index 2 the one on brltty.
    QCOMPARE(listIface->childCount(), 5);
    QCOMPARE(listIface->child(4)->role(), QAccessible::ListItem);
    // Words replace what is shown by icon and sign: "Problem:" stands for the red icon, "Abhilfe:"
    // for the arrow, and the indentation is gone.
    QCOMPARE(listIface->child(4)->text(QAccessible::Name),
             QStringLiteral("Problem: Das Gerät hat auf die Leseanfrage nicht geantwortet.\nkeine "
                            "Antwort auf E3 00\nAbhilfe: Ist das "
                            "Gerät eingeschaltet, das Programmierkabel an Gerät und Adapter "
                            "gesteckt und dies die richtige Schnittstelle?"));
    QCOMPARE(listIface->child(2)->text(QAccessible::Name),
             QStringLiteral("In Ordnung: brltty ist nicht eingerichtet: keine udev-Regeln, die "
                            "USB-Seriell-Adapter übernehmen."));
    for (const char *name : {"KopierenButton", "ErneutButton", "SchliessenButton"}) {
        QAccessibleInterface *button =
            QAccessible::queryAccessibleInterface(dialog.findChild<QPushButton *>(name));
        QCOMPARE(button->role(), QAccessible::PushButton);
        QVERIFY(!button->text(QAccessible::Name).isEmpty());
    }

    // Emptied first, so that text left over from before cannot make the comparison pass.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("KopierenButton")),
                      Qt::LeftButton);
    // The copy is plain text without icons, so each finding carries its sign (✗, ℹ or ✔) again. It
    // begins with the name of the port and ends with a line break.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Schnittstelle /dev/ttyUSB0\n"
                            "✗ Die Schnittstelle /dev/ttyUSB0 gibt es nicht.\n"
                            "  → Den Adapter einstecken; „Kommunikation → Weitere Schnittstellen“ "
                            "zeigt, unter welchem "
                            "Namen er erscheint.\n"
                            "ℹ Unter /sys ist kein USB-Seriell-Adapter zu sehen.\n"
                            "✔ brltty ist nicht eingerichtet: keine udev-Regeln, die "
                            "USB-Seriell-Adapter übernehmen.\n"
                            "ℹ Das Kernelprotokoll ist für diesen Benutzer nicht lesbar.\n"
                            "  → Was es zuletzt über eingesteckte Adapter sagt, zeigt:\n"
                            "    sudo dmesg | tail\n"
                            "✗ Das Gerät hat auf die Leseanfrage nicht geantwortet.\n"
                            "  keine Antwort auf E3 00\n"
                            "  → Ist das Gerät eingeschaltet, das Programmierkabel an Gerät und "
                            "Adapter gesteckt und dies die richtige Schnittstelle?\n"));
}

// The window's command asks the device through a port of its own, which the factory makes for
// the window's port, once the window's port is closed; "Erneut prüfen" asks through it again.
// Here the factory's port is a scripted device that answers.
void TestConnectionCheckDialog::windowCommandOnAScriptedDevice()
{
    if (!testsupport::onLinux())
        QSKIP("Its findings are the Linux checks' on a machine laid out in a folder");
    FakePort windowPort;
    windowPort.setPort(QStringLiteral("/dev/ttyUSB0"));
    // Opened on purpose: only an open port can show further down that the command closes it.
    QVERIFY(windowPort.open().ok());
    FakePort::Script answering;
    answering.cells[0] = 9;
    QStringList made;
    FakePort *device = nullptr;
    // Notes each name asked for and keeps a plain pointer to the port it hands over. Both are
    // captured by reference, so these variables have to outlive the dialog's use of the factory.
    const PortFactory ports = [&](const QString &name) -> std::unique_ptr<BytePort> {
        made << name;
        auto port = std::make_unique<FakePort>(answering);
        device = port.get();
        return port;
    };
    QWidget window;

    ConnectionCheckDialog *dialog =
        ConnectionCheckDialog::openFor(windowPort, false, &window, ports);

    QCOMPARE(made, QStringList{QStringLiteral("/dev/ttyUSB0")});
    QCOMPARE(dialog->check().portName(), QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(!windowPort.isOpen());
    // openFor has already started the check. As it is still running, the spy in the next line is
    // not too late.
    QVERIFY(dialog->check().isRunning());
    QSignalSpy finished(&dialog->check(), &ConnectionCheck::finished);
    QVERIFY(finished.wait(kWaitMs));
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("Ergebnisse"));
    // The first run looks at the real machine, whose findings are not known here, so only the last
    // line is compared.
    QCOMPARE(list->item(list->count() - 1)->text(),
             QStringLiteral("Gerät antwortet (Zelle 0 = 9)"));

    // Again, on a machine laid out in an empty folder, so that every line is known.
    QTemporaryDir emptyMachine;
    // The new root applies to the next run, which the click below starts.
    dialog->check().setSystemRoot(emptyMachine.path());
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("ErneutButton")),
                      Qt::LeftButton);
    QVERIFY(finished.wait(kWaitMs));

    // Still one port after two runs: the second check used the first one's port again and did not
    // ask the factory.
    QCOMPARE(made.size(), 1);
    // Six bytes for each run, one after the other on the same device, which makes twelve. `device`
    // is still valid because the dialog keeps its port between the runs.
    QCOMPARE(device->sent(), QByteArray::fromHex("00000000E300").repeated(2));
    QVERIFY(!device->isOpen());
    const QStringList expected = kEmptyMachine + QStringList{
                                                     "Gerät antwortet (Zelle 0 = 9)",
                                                 };
    QCOMPARE(itemTexts(list), expected);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Stand"))->text(),
             QStringLiteral("Das Gerät antwortet."));
    dialog->close();
}

// "Kommunikation → Verbindung prüfen…" checks the window's port on the simulator; the
// window's next read-out opens the port again.
void TestConnectionCheckDialog::menuCommandOnTheSimulator()
{
    CellImage cells{};
    // The other cells are zero, so a 9 in the finding can only come from cell 0.
    cells[0] = 9;
    SimulatorProcess sim({}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    TForm1 window;
    // Has to be set before the read-out and the command, as both use the window's port by this
    // name.
    window.port().setPort(sim.terminalPath());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy readout(&window.exchange(), &Exchange::finished);
    window.form()->LeseButton->click();
    QVERIFY(readout.wait(kWaitMs));
    // The read-out leaves the port open. Without this check, finding it closed after the command
    // would say nothing.
    QVERIFY(window.port().isOpen());

    QAction *command = window.findChild<QAction *>(QStringLiteral("VerbindungPruefen1"));
    QVERIFY(command);
    // The action is looked up by name in the whole window, so its place in the menu needs a check
    // of its own.
    QVERIFY(window.form()->MKommunikation->actions().contains(command));
    QCOMPARE(command->text(), QStringLiteral("Ver&bindung prüfen…"));
    command->trigger();
    ConnectionCheckDialog *dialog = openedDialog(window);
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    // The port has to be free before the dialog asks through its own, because both lead to the
    // same terminal.
    QVERIFY(!window.port().isOpen());
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("Ergebnisse"));
    // Polls the state and does not wait for the signal, since the check may already have ended
    // while the dialog was being looked up.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->check().isRunning(), kWaitMs);
    QCOMPARE(list->item(list->count() - 1)->text(),
             QStringLiteral("Gerät antwortet (Zelle 0 = 9)"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Schnittstelle"))->text(),
             "Schnittstelle " + sim.terminalPath());

    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("SchliessenButton")),
                      Qt::LeftButton);
    // Closing has to delete the dialog, not just hide it, or it would stay among the window's
    // children. Deletion may come later from the event loop, hence the polling.
    QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<ConnectionCheckDialog *>(), kWaitMs);
    window.form()->LeseButton->click();
    // Waits for a second read-out on the same spy. Its success shows that the port could be opened
    // again after the dialog had used the terminal.
    QVERIFY(readout.wait(kWaitMs));
    QCOMPARE(window.status().text(), QStringLiteral("Daten erfolgreich gelesen"));
}

// While an exchange runs the device is not asked, and the exchange goes on undisturbed.
void TestConnectionCheckDialog::menuCommandDuringAnExchange()
{
    FakePort::Script slow;
    // The delay for each answer keeps the read-out going long enough for the command to be
    // triggered in the middle of it.
    slow.answerDelayMs = 2;
    TForm1 window(std::make_unique<FakePort>(slow));
    window.port().setPort(QStringLiteral("/dev/zarvik-test-none"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy readout(&window.exchange(), &Exchange::finished);
    window.form()->LeseButton->click();
    // Makes sure that the exchange is really running; otherwise the command would simply check the
    // device.
    QVERIFY(window.exchange().ReadActive());

    window.findChild<QAction *>(QStringLiteral("VerbindungPruefen1"))->trigger();
    ConnectionCheckDialog *dialog = openedDialog(window);
    QVERIFY(dialog);
    QVERIFY(!dialog->check().isRunning());
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("Ergebnisse"));
    // Only the last line is compared, because the findings before it come from the machine that
    // runs the test.
    QCOMPARE(list->item(list->count() - 1)->text(),
             QStringLiteral("Das Gerät wurde nicht abgefragt: eine Übertragung läuft gerade."));
    // Short on purpose: the reason is the running exchange, so the text does not send the user to
    // the points marked red, as it does in noPortNotAsked.
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("Stand"))->text(),
             QStringLiteral("Das Gerät wurde nicht abgefragt."));

    // The read-out started before the dialog has to end successfully while the dialog is still
    // open.
    QVERIFY(readout.wait(kWaitMs));
    QCOMPARE(window.status().text(), QStringLiteral("Daten erfolgreich gelesen"));
    dialog->close();
}

// What is no serial port is not asked, and the dialog says why the device was not asked.
void TestConnectionCheckDialog::noPortNotAsked()
{
    if (!testsupport::onLinux())
        QSKIP("A device file that is no serial port is Linux's: Windows asks any name");
    auto port = std::make_unique<FakePort>(FakePort::Script{});
    // A reference taken before the port is handed over, so that its record can still be read while
    // the dialog owns it.
    FakePort &device = *port;
    port->setPort(QStringLiteral("/dev/null"));
    ConnectionCheckDialog dialog(std::move(port));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    dialog.start();

    // Nothing waits after start, so the check must have ended within it: the system's finding
    // alone decides here.
    QVERIFY(!dialog.check().isRunning());
    QCOMPARE(device.sent(), QByteArray());
    // Two items: the reason with its remedy as one text, then the statement that the device was
    // not asked.
    QCOMPARE(
        itemTexts(dialog.findChild<QListWidget *>(QStringLiteral("Ergebnisse"))),
        QStringList(
            {"/dev/null ist keine serielle Schnittstelle: ein anderes Gerät.\n"
             "  → Den Namen prüfen; „Kommunikation → Weitere Schnittstellen“ zeigt die seriellen "
             "Schnittstellen.",
             "Das Gerät wurde nicht abgefragt."}));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Stand"))->text(),
             QStringLiteral("Das Gerät wurde nicht abgefragt. Die rot markierten Punkte sagen, "
                            "warum und was zu tun ist."));
}

// The dialog, its icons and the clipboard need a full QApplication, unlike the tests of the check
// alone.
QTEST_MAIN(TestConnectionCheckDialog)
#include "tst_connectioncheckdialog.moc"
