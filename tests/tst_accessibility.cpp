// What assistive technology finds in the main window: the status bar by its role with
// both panels as text, and every control a user operates with its role and a name.
#include "Appearance.h"
#include "TForm1.h"
#include "ui_TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QtTest>

namespace {
// The interfaces below `root`, depth first.
void collect(QAccessibleInterface *root, QList<QAccessibleInterface *> &all)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child)
            continue;
        all << child;
        collect(child, all);
    }
}

bool operable(QAccessible::Role role)
{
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
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void statusBarByRole();
    void everyControlNamed();
};

void TestAccessibility::initTestCase()
{
    zarvik::installAppearance(*qobject_cast<QApplication *>(QCoreApplication::instance()));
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
        if (iface->role() == QAccessible::StatusBar)
            statusBar = iface;
    }
    QVERIFY(statusBar);
    QCOMPARE(statusBar->object(), form.form()->SB1);
    QStringList panels;
    for (int i = 0; i < statusBar->childCount(); ++i)
        panels << statusBar->child(i)->text(QAccessible::Name);
    QCOMPARE(panels, (QStringList{"COM1", "neue datei.rt1"}));
}

void TestAccessibility::everyControlNamed()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QList<QAccessibleInterface *> all;
    collect(QAccessible::queryAccessibleInterface(&form), all);
    for (QAction *menu : form.menuBar()->actions()) {
        if (menu->menu())
            collect(QAccessible::queryAccessibleInterface(menu->menu()), all);
    }

    QStringList checked;
    QStringList unnamed;
    for (QAccessibleInterface *iface : all) {
        if (!operable(iface->role()) || iface->state().invisible || iface->state().disabled)
            continue;
        if (iface->object())
            checked << iface->object()->objectName();
        const QString name = iface->text(QAccessible::Name).trimmed();
        const QString description = iface->text(QAccessible::Description).trimmed();
        if (name.isEmpty() && description.isEmpty() && iface->role() != QAccessible::MenuItem)
            unnamed << (iface->object() ? iface->object()->objectName() + " in " +
                                              iface->object()->parent()->objectName()
                                        : QStringLiteral("?"));
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    // Controls of every kind were among them.
    for (const char *name : {"LeseButton", "ProgButton", "Adr_self", "Testzyklus", "RBnormal",
                             "RBbroadcast", "CBtransmit", "RBF11", "RBF12", "VRelais2"})
        QVERIFY2(checked.contains(QLatin1String(name)), name);
    // The blank spacer of the menu bar is nothing to operate.
    QVERIFY(!form.form()->N2->isEnabled());
    // The typing line of a relay list says which list it is.
    QCOMPARE(form.form()->VRelais2->lineEdit()->accessibleName(),
             QString("Relais 2: Betriebsart mit überwachter Funkstrecke"));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
