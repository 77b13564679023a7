// "Weitere Schnittstellen": ports found on the machine, stable names and any other name,
// chosen like the four port items.
#include "Appearance.h"
#include "ConfigImage.h"
#include "FakePort.h"
#include "PortList.h"
#include "PortMenu.h"
#include "SimulatorProcess.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "ui_TForm1.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvik;

namespace {
// Matches on the entry's data, the bare port name, since the text can also carry a link's target
// or a description. Returns null when no entry has that name. Ask again after each openMenu()
// instead of keeping the pointer, as the list is read anew there.
QAction *entryFor(const TForm1 &form, const QString &name)
{
    const auto entries = form.portMenu().moreMenu()->actions();
    for (QAction *entry : entries) {
        if (entry->data().toString() == name)
            return entry;
    }
    return nullptr;
}

// Joins object name and data of the marked action with a bar, so one comparison tells the port
// items from the submenu's entries: a port item has no data and gives "COM21|". The result is
// empty when nothing is marked.
QString checkedName(const TForm1 &form)
{
    QAction *checked = form.form()->PortGroup->checkedAction();
    return checked ? checked->objectName() + QLatin1Char('|') + checked->data().toString()
                   : QString();
}

// Emits the signal by hand, so the list is filled as on a real opening but no popup appears that
// would have to be closed again.
void openMenu(const TForm1 &form)
{
    emit form.portMenu().moreMenu()->aboutToShow();
}

// The texts of the submenu's entries for ports, in order.
QStringList portEntries(const TForm1 &form)
{
    QStringList texts;
    const auto entries = form.portMenu().moreMenu()->actions();
    for (QAction *entry : entries) {
        // Entries without a name in their data are passed over, among them "Andere…" as long as no
        // name was typed there.
        if (!entry->data().toString().isEmpty())
            texts << entry->text();
    }
    return texts;
}

PortInfo port(const QString &location, const QString &description = {})
{
    // The name is the last part of the location: "/dev/ttyS4" gives "ttyS4", while "COM5" stays as
    // it is.
    return {QFileInfo(location).fileName(), location, description, {}, {}, std::nullopt};
}

// What the machine is said to have: two of the ports that COM1 and COM4 open, two others.
QList<PortInfo> machinePorts()
{
#ifdef Q_OS_WIN
    return {port("COM1"), port("COM4"), port("COM5"), port("COM7", "USB Serial Port (COM7)")};
#else
    return {port("/dev/ttyS0"), port("/dev/ttyS3"), port("/dev/ttyS4"),
            port("/dev/ttyUSB0", "FT232R USB UART")};
#endif
}
} // namespace

// All tests but choiceOnItsOwn() drive the menu inside a whole TForm1; that one builds a PortMenu
// on a FakePort, where opens and refusals can be counted.
class TestPortMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void menuFollowsThePortItems();
    void stableNameIsListedChosenAndUsed();
    void noPortTwice();
    void otherAsksForAName_data();
    void otherAsksForAName();
    void cancelledOtherKeepsTheMark();
    void choiceOnItsOwn_data();
    void choiceOnItsOwn();
};

void TestPortMenu::initTestCase()
{
    installAppearance();
}

void TestPortMenu::menuFollowsThePortItems()
{
    TForm1 form;
    const auto items = form.form()->MKommunikation->actions();
    // indexOf() gives -1 for a missing item, so 0 here means that COM41 is not in the menu. The
    // check that follows also keeps at() within the list.
    const qsizetype after = items.indexOf(form.form()->COM41) + 1;
    QVERIFY(after > 0 && after < items.size());
    QCOMPARE(items.at(after)->menu(), form.portMenu().moreMenu());
    QCOMPARE(form.portMenu().moreMenu()->title(), QStringLiteral("&Weitere Schnittstellen"));
    openMenu(form);
    QAction *other = form.portMenu().moreMenu()->actions().last();
    QCOMPARE(other->text(), QStringLiteral("&Andere…"));
    // One shared exclusive group is what lets a choice in the submenu clear the mark of a port
    // item, and the other way round.
    QVERIFY(other->actionGroup() == form.form()->PortGroup);
    QVERIFY(form.form()->COM11->isChecked());
}

void TestPortMenu::stableNameIsListedChosenAndUsed()
{
    if (!SimulatorProcess::canLink())
        QSKIP("Stable names are links to the port, in a folder of Linux's (/dev/serial/by-id)");
    QTemporaryDir byId;
    QVERIFY(byId.isValid());
    const QString stable = byId.filePath(QStringLiteral("usb-FTDI_FT232R_A10K3XYZ-if00-port0"));
    CellImage cells = testsupport::kStartImage;
    // A marker value: finding 77 in the window's image at the end shows that the read-out came
    // from this simulator through the link.
    cells[cell::kOwnAddress] = 77;
    SimulatorProcess sim({QStringLiteral("--link"), stable}, cells);
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));

    TForm1 form;
    // Must be set before the menu opens, because the folder is read at that moment.
    form.portMenu().setStableNameFolder(byId.path());
    openMenu(form);
    QAction *entry = entryFor(form, stable);
    QVERIFY(entry);
    QVERIFY(entry->text().startsWith(stable + QStringLiteral(" → ")));
    QVERIFY(entry->text().endsWith(QFileInfo(sim.terminalPath()).canonicalFilePath()));

    entry->trigger();
    // The port keeps the link's own path and not the terminal it points to.
    QCOMPARE(form.port().port(), stable);
    QCOMPARE(form.statusPanelText(0), stable);
    QVERIFY(entry->isChecked());
    QVERIFY(!form.form()->COM11->isChecked());

    // Read anew when the menu opens again; the mark stays on the chosen name.
    openMenu(form);
    QAction *again = entryFor(form, stable);
    QVERIFY(again);
    QVERIFY(again->isChecked());

    // The chosen name works for an exchange.
    form.form()->LeseButton->click();
    // The exchange runs on the event loop after the click, so the image may be compared only once
    // the status line reports the end.
    QTRY_COMPARE_WITH_TIMEOUT(form.status().text(), QStringLiteral("Daten erfolgreich gelesen"),
                              5000);
    QCOMPARE(int(form.image()[cell::kOwnAddress]), 77);

    // A port item takes the mark back, and a new list leaves it there. Closed first: with
    // the port open the item would open the machine's real /dev/ttyS1 at once.
    form.port().close();
    form.form()->COM21->trigger();
    openMenu(form);
    QCOMPARE(checkedName(form), QStringLiteral("COM21|"));
    QCOMPARE(form.port().port(), QStringLiteral("COM2"));
}

void TestPortMenu::noPortTwice()
{
    // The ports that the items COM1..COM4 open are chosen there, not under "Weitere" too.
    QTemporaryDir noStableNames;
    TForm1 form;
    // An empty folder and a fixed lister keep the ports of the machine running the test out of the
    // result.
    form.portMenu().setStableNameFolder(noStableNames.path());
    form.portMenu().setPortLister(&machinePorts);
    openMenu(form);
#ifdef Q_OS_WIN
    QCOMPARE(portEntries(form), (QStringList{"COM5", "COM7 – USB Serial Port (COM7)"}));
#else
    // Four ports go in and two come out: ttyS0 and ttyS3 belong to COM1 and COM4. The dash appears
    // only where there is a description.
    QCOMPARE(portEntries(form), (QStringList{"/dev/ttyS4", "/dev/ttyUSB0 – FT232R USB UART"}));
#endif
}

void TestPortMenu::otherAsksForAName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("marked"); // the text of the entry with the mark
    QTest::newRow("a name of its own")
        << "/dev/zarvik-elsewhere" << QString::fromUtf8("&Andere…: /dev/zarvik-elsewhere");
    QTest::newRow("blanks around it")
        << "  /dev/zarvik-elsewhere " << QString::fromUtf8("&Andere…: /dev/zarvik-elsewhere");
    // A single ampersand in an action's text would mark an access key, so it is doubled for
    // display; the port's name keeps just one.
    QTest::newRow("an ampersand, no access key")
        << "/dev/a&b" << QString::fromUtf8("&Andere…: /dev/a&&b");
#ifdef Q_OS_WIN
    QTest::newRow("a port of the list") << "COM7"
                                        << "COM7 – USB Serial Port (COM7)";
#else
    QTest::newRow("a port of the list") << "/dev/ttyUSB0"
                                        << "/dev/ttyUSB0 – FT232R USB UART";
#endif
    // A typed name that a port item already stands for marks that item, whose text contains its
    // access key, and not "Andere…".
    QTest::newRow("a port item's name") << "COM2"
                                        << "COM&2";
}

void TestPortMenu::otherAsksForAName()
{
    QFETCH(QString, typed);
    QFETCH(QString, marked);
    QTemporaryDir noStableNames;
    TForm1 form;
    form.portMenu().setStableNameFolder(noStableNames.path());
    form.portMenu().setPortLister(&machinePorts);
    QString offered;
    // Takes the place of the question to the user, so trigger() returns without waiting for input.
    // It hands back the text untrimmed: "  /dev/zarvik-elsewhere " has to lose its blanks on the
    // way to the port.
    form.portMenu().setNameAsker([&](QWidget *, const QString &current) -> std::optional<QString> {
        offered = current;
        return typed;
    });
    openMenu(form);
    QAction *other = form.portMenu().moreMenu()->actions().last();
    other->trigger();
    // The name offered for editing is the port in use, COM1 at the start.
    QCOMPARE(offered, QStringLiteral("COM1"));
    const QString name = typed.trimmed();
    QCOMPARE(form.port().port(), name);
    QCOMPARE(form.statusPanelText(0), name);
    QAction *checked = form.form()->PortGroup->checkedAction();
    QVERIFY(checked);
    QCOMPARE(checked->text(), marked);
    // The mark stays where it is when the menu reopens.
    openMenu(form);
    checked = form.form()->PortGroup->checkedAction();
    QVERIFY(checked);
    QCOMPARE(checked->text(), marked);
    // Another port item takes the mark, and "Andere…" reads as before.
    form.form()->COM31->trigger();
    openMenu(form);
    QCOMPARE(checkedName(form), QStringLiteral("COM31|"));
    QCOMPARE(form.portMenu().moreMenu()->actions().last()->text(), QString::fromUtf8("&Andere…"));
}

void TestPortMenu::cancelledOtherKeepsTheMark()
{
    TForm1 form;
    form.portMenu().setNameAsker(
        [](QWidget *, const QString &) { return std::optional<QString>(); });
    // Starts from COM3 and not the preset COM1, so that falling back to the preset would show as
    // well as a lost mark.
    form.form()->COM31->trigger();
    openMenu(form);
    form.portMenu().moreMenu()->actions().last()->trigger();
    QCOMPARE(checkedName(form), QStringLiteral("COM31|"));
    QCOMPARE(form.port().port(), QStringLiteral("COM3"));
}

void TestPortMenu::choiceOnItsOwn_data()
{
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("failure");
    QTest::newRow("closed: only the name") << false << false << "";
    QTest::newRow("open: reopened") << true << false << "";
    // The error number in the text is the one expected for PortError::NotFound, the refusal set on
    // the port below.
    QTest::newRow("open, new name refused")
        << true << true << QString("Unable to open com port (Error: %1)").arg(ENOENT);
}

void TestPortMenu::choiceOnItsOwn()
{
    QFETCH(bool, open);
    QFETCH(bool, refused);
    QFETCH(QString, failure);
    // The port items as the form has them.
    QMenu menu;
    // The group is a child of the menu and also a local: declared after it, it is destroyed first
    // and leaves its parent in time. The other order would delete it twice.
    QActionGroup group(&menu);
    QList<QAction *> items;
    for (int i = 1; i <= 4; ++i) {
        items << menu.addAction(QString("COM&%1").arg(i));
        // The last digit is appended separately because "%11" would be read as place marker 11.
        // For i = 2 the name is "COM21".
        items.last()->setObjectName(QString("COM%1").arg(i) + QLatin1Char('1'));
        items.last()->setCheckable(true);
        group.addAction(items.last());
    }
    items.first()->setChecked(true);
    QMenu *more = menu.addMenu(QString("&Weitere Schnittstellen"));
    FakePort port;
    if (open)
        QVERIFY(port.open().ok());
    // Set after the first open(), so a refusal meets only the reopening under the new name.
    port.setRefuseOpen(refused ? std::optional(PortError::NotFound) : std::nullopt);
    PortMenu ports(more, &group, port, nullptr);
    QSignalSpy changed(&ports, &PortMenu::portChanged);
    QSignalSpy failed(&ports, &PortMenu::reopenFailed);

    items.at(1)->trigger();

    QCOMPARE(port.port(), QString("COM2"));
    QCOMPARE(group.checkedAction(), items.at(1));
    // The change is announced once in each case, even when the new port refuses to open: the name
    // is kept and the port stays closed.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(port.isOpen(), open && !refused);
    // Only successful opens count: 0 for a port left closed, 2 for the first open plus the
    // reopening, 1 when the reopening is refused.
    QCOMPARE(port.opens(), open ? (refused ? 1 : 2) : 0);
    QCOMPARE(failed.count(), failure.isEmpty() ? 0 : 1);
    if (!failure.isEmpty())
        QCOMPARE(failed.first().first().toString(), failure);
}

QTEST_MAIN(TestPortMenu)
#include "tst_portmenu.moc"
