// "Anlage prüfen" through the window: opened from the main window's menu, three files added,
// the findings, the marked picture and what a screen reader finds of them, the picture
// saved; then the main window's image followed, a file changed on disk read again, drops.
#include "Appearance.h"
#include "BeepCounter.h"
#include "Rt1File.h"
#include "SiteCells.h"
#include "SiteCheckWindow.h"
#include "TForm1.h"
#include "ui_SiteCheckWindow.h"
#include "ui_TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace zarvik;
using namespace sitetest;

namespace {

QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

bool writeConfig(const QString &path, const CellImage &image)
{
    return testsupport::writeFile(
        path, rt1::encodeLines(rt1::buildLines(image, QStringLiteral("COM1"), "0.0")));
}

// Opens the window as a user does, from the main window's menu.
SiteCheckWindow *openFrom(TForm1 &form)
{
    form.form()->Anlagepruefen1->trigger();
    return form.findChild<SiteCheckWindow *>();
}

} // namespace

class TestSiteCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void addThreeFilesSeeFindingsSavePicture();
    void followsMainWindowAndDisk();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestSiteCheckWindow::initTestCase()
{
    installAppearance();
    QVERIFY(m_dir.isValid());
    // The start of the help text's chain, and a receiver that gives up before g2 reports.
    QVERIFY(writeConfig(path("g1.rt1"), cells(1, 2, 3)));
    QVERIFY(writeConfig(path("g2.rt1"), cells(2, 3, 4, kSends | kAck | kCyclic)));
    QVERIFY(writeConfig(path("sirene.rt1"), cells(3, 4, 3, kCyclic, 5, 4)));
    QStringList bad = rt1::buildLines(cells(1, 2, 3), QStringLiteral("COM1"), "0.0");
    bad[60] = QStringLiteral("x");
    QVERIFY(testsupport::writeFile(path("bad.rt1"), rt1::encodeLines(bad)));
}

void TestSiteCheckWindow::addThreeFilesSeeFindingsSavePicture()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SiteCheckWindow *window = openFrom(form);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QVERIFY(form.isEnabled());
    QCOMPARE(openFrom(form), window);
    QCOMPARE(form.findChildren<SiteCheckWindow *>().size(), 1);
    const Ui::SiteCheckWindow &u = *window->form();
    QVERIFY(!u.SaveButton->isEnabled());

    window->setOpenAsker([&](QWidget *) {
        return QStringList{path("g1.rt1"), path("g2.rt1"), path("sirene.rt1")};
    });
    QTest::mouseClick(u.AddButton, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList), (QStringList{"g1.rt1", "g2.rt1", "sirene.rt1"}));
    QCOMPARE(texts(u.FindingList),
             (QStringList{"Fehler: sirene.rt1 geht nach 4 s ohne Nachricht von g2.rt1 in den "
                          "Fehlerzustand, g2.rt1 meldet sich aber nur alle 5 s: die Zeit muss "
                          "größer sein als das Meldeintervall. Abhilfe: bei sirene.rt1 "
                          "\"Fehlerzustand nach … ohne Nachricht von A\" auf mindestens 15 s "
                          "stellen (das 3-fache Meldeintervall).",
                          "Fehler: g2.rt1 verlangt eine Rückmeldung von sirene.rt1 (\"Rückmeldung "
                          "erforderlich\"), aber sirene.rt1 sendet nicht selbst und agiert nur als "
                          "Zuhörer: g2.rt1 geht nach 12 s ohne Antwort von C in den "
                          "Fehlerzustand. Abhilfe: bei g2.rt1 \"Rückmeldung erforderlich\" "
                          "ausschalten oder bei sirene.rt1 \"selbst senden\" einschalten.",
                          "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                          "Auswahl hat; der Sender ist vielleicht nicht dabei."}));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("3 Geräte geprüft: 2 Fehler, 0 Warnungen, 1 Hinweis."));
    QCOMPARE(u.FindingList->item(0)->toolTip(), QStringLiteral("Regel 2, nach der Hilfe Zeile 48"));
    QCOMPARE(u.FindingList->item(1)->toolTip(),
             QStringLiteral("Regel 9, nach der Hilfe Zeile 34, 37-41"));

    // Choosing a finding marks its devices in the picture.
    QCOMPARE(u.Picture->marked(), -1);
    const QRect third = u.FindingList->visualItemRect(u.FindingList->item(2));
    QTest::mouseClick(u.FindingList->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(u.Picture->marked(), 2);
    QCOMPARE(u.Picture->picture()->findings().at(2).devices, QList<int>{0});

    // A screen reader: the window, both lists with their entries, the picture in words.
    QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(frame->role(), QAccessible::Dialog);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Anlage prüfen"));
    for (QListWidget *list : {u.DeviceList, u.FindingList}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(iface->role(), QAccessible::List);
        QCOMPARE(iface->childCount(), list->count());
        QCOMPARE(iface->child(1)->role(), QAccessible::ListItem);
        QCOMPARE(iface->child(1)->text(QAccessible::Name), list->item(1)->text());
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(u.DeviceList)->text(QAccessible::Name),
             QStringLiteral("Geräte"));
    QCOMPARE(QAccessible::queryAccessibleInterface(u.FindingList)->text(QAccessible::Name),
             QStringLiteral("Befunde"));
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(u.Picture);
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Bild der Anlage"));
    QCOMPARE(picture->text(QAccessible::Description),
             QStringLiteral("g1.rt1 sendet an g2.rt1 (Adresse 3), mit Rückmeldung, und g2.rt1 "
                            "überwacht die zyklischen Meldungen von g1.rt1 (Adresse 2): ein Pfeil "
                            "mit Auge.\n"
                            "g2.rt1 sendet an sirene.rt1 (Adresse 4), mit Rückmeldung: Fehler, rot "
                            "beschriftet „ohne Rückmeldung“.\n"
                            "sirene.rt1 überwacht die zyklischen Meldungen von g2.rt1 "
                            "(Adresse 3): Fehler."));

    const QString png = path("anlage.png");
    window->setSaveAsker([&](QWidget *, const QString &current) {
        return current == QStringLiteral("anlage.png") ? std::optional(png) : std::nullopt;
    });
    QVERIFY(u.SaveButton->isEnabled());
    QTest::mouseClick(u.SaveButton, Qt::LeftButton);
    // The path as the system writes it (backslashes on Windows).
    QCOMPARE(u.Message->text(),
             QStringLiteral("Bild gespeichert: ") + QDir::toNativeSeparators(png));
    QImage saved;
    QVERIFY(saved.load(png, "PNG"));
    QCOMPARE(saved.size(), (u.Picture->picture()->size() * 2).toSize());

    // Never over a device's file: not through a link, not through a hard link.
    const QByteArray g1 = testsupport::readFile(path("g1.rt1"));
    QVERIFY(QFile::link(path("g1.rt1"), path("verweis.png")));
    QVERIFY(::link(QFile::encodeName(path("g1.rt1")).constData(),
                   QFile::encodeName(path("hart.pdf")).constData()) == 0);
    BeepCounter beeps;
    for (const QString name : {"verweis.png", "hart.pdf"}) {
        window->setSaveAsker([&](QWidget *, const QString &) { return std::optional(path(name)); });
        QTest::mouseClick(u.SaveButton, Qt::LeftButton);
        QCOMPARE(u.Message->text(),
                 QStringLiteral("Bild nicht gespeichert: das Bild würde die Gerätedatei %1 "
                                "überschreiben (%2)")
                     .arg(path("g1.rt1"), path(name)));
        QCOMPARE(u.Message->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x00));
        QCOMPARE(testsupport::readFile(path("g1.rt1")), g1);
    }
    QCOMPARE(beeps.count(), 2);

    // The same file again, under another name: one device.
    window->addFiles({path("./g2.rt1")});
    QCOMPARE(texts(u.DeviceList), (QStringList{"g1.rt1", "g2.rt1", "sirene.rt1"}));
    QCOMPARE(u.Message->text(), QStringLiteral("Schon dabei: g2.rt1"));
}

void TestSiteCheckWindow::followsMainWindowAndDisk()
{
    QVERIFY(writeConfig(path("wechsel.rt1"), cells(1, 2, 1)));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SiteCheckWindow *window = openFrom(form);
    QVERIFY(QTest::qWaitForWindowActive(window));
    const Ui::SiteCheckWindow &u = *window->form();
    window->addFiles({path("wechsel.rt1")});
    QTest::mouseClick(u.CurrentBox, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList), (QStringList{"aktuelles Bild", "wechsel.rt1"}));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 1 Fehler, 1 Warnung, 2 Hinweise."));

    // A change in the main window is followed at once (a read-out or a load does the same):
    // now a pair, each sending to the other and receiving from it.
    testsupport::setCells(
        form, {{cell::kReceiveFrom, 2}, {cell::kOwnAddress, 1}, {cell::kTargetAddress, 2}});
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."));
    // An edit by hand: "selbst senden" off, so wechsel.rt1 waits for an answer in vain.
    QTest::mouseClick(form.form()->CBtransmit, Qt::LeftButton);
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."));
    QTest::mouseClick(form.form()->CBtransmit, Qt::LeftButton);
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."));

    // The file changes on disk while the main window is in front: read again on return.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(writeConfig(path("wechsel.rt1"), cells(1, 2, 1, kSends | kAck | kCyclic, 5, 5)));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(u.Summary->text(),
                 QStringLiteral("2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."));

    // Dropped: the .rt1 files are added, one that cannot be read is named, the rest ignored.
    BeepCounter beeps;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("bad.rt1")), QUrl::fromLocalFile(path("g2.rt1")),
                  QUrl::fromLocalFile(path("notiz.txt"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(texts(u.DeviceList), (QStringList{"aktuelles Bild", "wechsel.rt1", "g2.rt1"}));
    QCOMPARE(u.Message->text(), QStringLiteral("Nicht gelesen: bad.rt1 (Zeile 61 ist keine Zahl)"));
    QCOMPARE(beeps.count(), 1);
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(path("notiz.txt"))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &refused);
    QVERIFY(!refused.isAccepted());

    // "Entfernen" on the current image unticks its box.
    u.DeviceList->setCurrentRow(0);
    QTest::mouseClick(u.RemoveButton, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList), (QStringList{"wechsel.rt1", "g2.rt1"}));
    QVERIFY(!u.CurrentBox->isChecked());
    // The Delete key in the list does the same.
    u.DeviceList->setFocus();
    u.DeviceList->setCurrentRow(1);
    QTest::keyClick(u.DeviceList, Qt::Key_Delete);
    QCOMPARE(texts(u.DeviceList), QStringList{"wechsel.rt1"});
}

QTEST_MAIN(TestSiteCheckWindow)
#include "tst_sitecheckwindow.moc"
