// What assistive technology finds: the status bar by its role with both panels as text,
// every control a user operates with its role and a name, every window with its title.
#include "Appearance.h"
#include "ConnectionCheckDialog.h"
#include "FakePort.h"
#include "FileDialogs.h"
#include "RestoreDialog.h"
#include "SiteCheckWindow.h"
#include "TForm1.h"
#include "Thelpform.h"
#include "TrafficRecorder.h"
#include "TrafficWindow.h"
#include "ui_TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QtTest>

using zarvik::ConnectionCheckDialog;
using zarvik::SiteCheckWindow;

namespace {
// The interfaces below `root`, depth first.
void collect(QAccessibleInterface *root, QList<QAccessibleInterface *> &all)
{
    // Walks in pre-order: a child is listed before its own descendants, and `root` itself is left
    // out. `root` is used without a check, so callers must pass an interface that exists.
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        // An index may yield no interface; skipping it keeps null out of the list, so the loops
        // over `all` need no check of their own.
        if (!child)
            continue;
        all << child;
        collect(child, all);
    }
}

bool operable(QAccessible::Role role)
{
    // The roles that everyControlNamed holds to having a name. Any other role, such as a label or
    // the status bar, counts as not operable, so a new kind of control is checked only once its
    // role is added here.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// "role|name" of a window as assistive technology sees it.
QString windowSeen(QWidget *window)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window);
    // "none" takes the place of the pair, so a window without an interface shows up as a failed
    // comparison and not as a crash.
    if (!iface)
        return QStringLiteral("none");
    QString role;
    switch (iface->role()) {
    case QAccessible::Window:
        role = QStringLiteral("window");
        break;
    case QAccessible::Dialog:
        role = QStringLiteral("dialog");
        break;
    case QAccessible::AlertMessage: // a message box: read out with its text at once
        role = QStringLiteral("alert");
        break;
    default:
        // A role that was not expected keeps its number, which then appears in the failure output
        // next to the window's title.
        role = QStringLiteral("role %1").arg(int(iface->role()));
    }
    return role + QLatin1Char('|') + iface->text(QAccessible::Name);
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void statusBarByRole();
    void everyControlNamed();
    void everyWindowByRoleAndTitle();
};

void TestAccessibility::initTestCase()
{
    // Qt Test runs this once before the first test function, so each form below is built with the
    // appearance already installed.
    zarvik::installAppearance();
}

void TestAccessibility::statusBarByRole()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QList<QAccessibleInterface *> all;
    collect(QAccessible::queryAccessibleInterface(&form), all);

    QAccessibleInterface *statusBar = nullptr;
    for (QAccessibleInterface *iface : all) {
        // The loop has no break: with several status bars the last one found would count.
        if (iface->role() == QAccessible::StatusBar)
            statusBar = iface;
    }
    QVERIFY(statusBar);
    // Ties the accessible object to the very widget of the form, so that a status bar elsewhere in
    // the tree cannot satisfy the test.
    QCOMPARE(statusBar->object(), form.form()->SB1);
    QStringList panels;
    // The names are gathered in child order, so the comparison below fixes the order of the panels
    // as well as their text.
    for (int i = 0; i < statusBar->childCount(); ++i)
        panels << statusBar->child(i)->text(QAccessible::Name);
    QCOMPARE(panels, (QStringList{"COM1", "neue datei.rt1"}));
}

void TestAccessibility::everyControlNamed()
{
    TForm1 form;
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    help->open();
    // These commands and showRestore bring up the windows that the list further down looks up, so
    // they have to run before it.
    form.form()->Protokoll1->trigger();
    form.form()->Anlagepruefen1->trigger();
    form.findChild<QAction *>(QStringLiteral("VerbindungPruefen1"))->trigger();
    QWidget *restore = form.showRestore();
    QList<QAccessibleInterface *> all;
    // The casts give the braced list one common element type. Each entry has to exist by now,
    // because collect uses the interface it gets without a check.
    for (QWidget *window :
         {static_cast<QWidget *>(&form), static_cast<QWidget *>(help),
          static_cast<QWidget *>(form.traffic().window()),
          static_cast<QWidget *>(form.siteCheckWindow()),
          static_cast<QWidget *>(form.findChild<ConnectionCheckDialog *>()), restore})
        collect(QAccessible::queryAccessibleInterface(window), all);
    // The menus are walked on their own, starting from each entry of the menu bar; an entry
    // without a menu has nothing below it to collect.
    for (QAction *menu : form.menuBar()->actions()) {
        if (menu->menu())
            collect(QAccessible::queryAccessibleInterface(menu->menu()), all);
    }

    QStringList checked;
    QStringList unnamed;
    for (QAccessibleInterface *iface : all) {
        // Disabled ones too: a screen reader lists them.
        if (!operable(iface->role()) || iface->state().invisible)
            continue;
        // Remembers which controls were really looked at. Without this list the test would also
        // pass if the walk had found nothing at all.
        if (iface->object())
            checked << iface->object()->objectName();
        const QString name = iface->text(QAccessible::Name).trimmed();
        const QString description = iface->text(QAccessible::Description).trimmed();
        // A description alone is enough, and trimming makes a name of blanks count as empty. Menu
        // items may lack both, as a separator does. An entry reads "control in parent", or "?" for
        // an interface without an object behind it.
        if (name.isEmpty() && description.isEmpty() && iface->role() != QAccessible::MenuItem)
            unnamed << (iface->object() ? iface->object()->objectName() + " in " +
                                              iface->object()->parent()->objectName()
                                        : QStringLiteral("?"));
    }
    // Reports all nameless controls together, where a check inside the loop would stop at the
    // first.
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    // Controls of every kind were among them.
    for (const char *name :
         {"LeseButton",     "ProgButton",       "Adr_self",     "Testzyklus",
          "RBnormal",       "RBbroadcast",      "CBtransmit",   "RBF11",
          "RBF12",          "VRelais2",         "Memo1",        "text",
          "SaveButton",     "OpenFolderButton", "AddButton",    "ReadButton",
          "OpenMainButton", "ProposalButton",   "ReportButton", "ZurueckspielenButton"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
    // The blank spacer of the menu bar is nothing to operate.
    QVERIFY(!form.form()->N2->isEnabled());
    // The typing line of a relay list says which list it is.
    QCOMPARE(form.form()->VRelais2->lineEdit()->accessibleName(),
             QString("Relais 2: Betriebsart mit überwachter Funkstrecke"));
}

void TestAccessibility::everyWindowByRoleAndTitle()
{
    auto port = std::make_unique<FakePort>();
    // The form takes over the port in the next line, so the plain pointer is kept first; it is
    // good only while the form still holds that port.
    FakePort *device = port.get();
    TForm1 form(std::move(port));
    auto *help = new Thelpform(&form);
    form.setHelpForm(help);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    help->open();
    form.form()->Protokoll1->trigger();
    // The port is open and cannot be reopened under the name chosen: a message box.
    QVERIFY(device->open().ok());
    // Has to follow the open above: that one must succeed, and only the reopening that COM21 sets
    // off is to be refused.
    device->setRefuseOpen(zarvik::PortError::Busy);
    form.form()->COM21->trigger();
    // Polls until exactly one message box exists, so the box may appear with a delay, while a
    // second one would fail the test.
    QTRY_COMPARE(form.findChildren<QMessageBox *>().size(), 1);
    form.form()->Anlagepruefen1->trigger();
    form.findChild<QAction *>(QStringLiteral("VerbindungPruefen1"))->trigger();
    // Both file dialogs are held by owning pointers and are never shown; they must stay alive
    // until windowSeen has read them below.
    const auto openDialog = zarvik::makeOpenDialog(&form, QStringLiteral("a.rt1"));
    const auto saveDialog = zarvik::makeSaveDialog(&form, QStringLiteral("a.rt1"));
    QWidget *restore = form.showRestore();

    QStringList seen;
    // The order here is the order of the expected list below; a window added in one place needs
    // its line at the same position in the other.
    for (QWidget *window : {static_cast<QWidget *>(&form), static_cast<QWidget *>(help),
                            static_cast<QWidget *>(form.traffic().window()),
                            static_cast<QWidget *>(form.findChild<QMessageBox *>()),
                            static_cast<QWidget *>(openDialog.get()),
                            static_cast<QWidget *>(saveDialog.get()), restore})
        seen << windowSeen(window);
    QCOMPARE(seen, (QStringList{"window|Zarvik", "dialog|Hilfe zu Funksystem-Konfiguration",
                                "window|Protokoll", "alert|Zarvik", "dialog|Datei Laden",
                                "dialog|Datei Speichern", "dialog|Sicherung zurückspielen"}));
}

// The tests show widgets, so they need the main function that sets up a full QApplication.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
