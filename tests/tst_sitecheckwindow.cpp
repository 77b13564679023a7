// "Anlage prüfen" through the window: opened from the main window's menu, three files added,
// the findings, the marked picture and what a screen reader finds of them, the picture
// saved; then the main window's image followed, a file changed on disk read again, drops;
// files that cannot be read, each a red entry with its reason, counted.
#include "Appearance.h"
#include "BeepCounter.h"
#include "ConnectionCheck.h"
#include "ConnectionCheckDialog.h"
#include "ExchangeControls.h"
#include "FileCases.h"
#include "FileCommands.h"
#include "FileDialogs.h"
#include "FileLinks.h"
#include "PdfPages.h"
#include "Rt1File.h"
#include "SiteCells.h"
#include "SiteCheckWindow.h"
#include "SiteRecord.h"
#include "SiteRules.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TrafficLog.h"
#include "TrafficRecorder.h"
#include "UserSettings.h"
#include "WindowPlacement.h"
#include "WindowRig.h"
#include "ZarvikVersion.h"
#include "ui_SiteCheckWindow.h"
#include "ui_TForm1.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include "FileSizeLimit.h"
#endif

using namespace zarvik;
using namespace sitetest;

namespace {

// Row texts from top to bottom. Comparing the whole list checks number and order of the rows as
// well as their wording.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Encodes the image the way the program writes a device file, with COM1 as its port. The result is
// false when writing fails, so callers wrap it in QVERIFY rather than test against a missing file.
bool writeConfig(const QString &path, const CellImage &image)
{
    return testsupport::writeFile(
        path, rt1::encodeLines(rt1::buildLines(image, QStringLiteral("COM1"), "0.0")));
}

// What the window shows of its devices: the device list (" (rot)" after a red entry), the
// findings, the summary and the message line.
QString viewText(const SiteCheckWindow &window)
{
    const Ui::SiteCheckWindow &u = *window.form();
    QStringList lines;
    for (int i = 0; i < u.DeviceList->count(); ++i) {
        const QListWidgetItem *item = u.DeviceList->item(i);
        const bool red = item->foreground().color() == QColor(0xB0, 0x00, 0x00);
        lines << "Gerät: " + item->text() + (red ? " (rot)" : "");
    }
    for (const QString &finding : texts(u.FindingList))
        lines << "Befund: " + finding;
    lines << "Zusammenfassung: " + u.Summary->text();
    lines << "Meldung: " + (u.Message->isHidden() ? QString() : u.Message->text());
    return lines.join('\n');
}

QByteArray badLine61()
{
    QStringList lines = rt1::buildLines(cells({.receiveFrom = 1, .own = 2, .target = 3}),
                                        QStringLiteral("COM1"), "0.0");
    lines[60] = QStringLiteral("x");
    return rt1::encodeLines(lines);
}

// Opens the window as a user does, from the main window's menu.
SiteCheckWindow *openFrom(TForm1 &form)
{
    form.form()->Anlagepruefen1->trigger();
    return form.siteCheckWindow();
}

} // namespace

class TestSiteCheckWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openedAsAWindowOfItsOwn();
    void threeFilesAddedAndChecked();
    void findingsNameTheirRuleAndHelp();
    void chosenFindingMarkedInPicture();
    void screenReaderFindsListsAndPicture();
    void pictureSaved();
    void pictureNeverOverADevicesFile();
    void sameFileUnderAnotherNameOnce();
    void followsTheMainWindowsImage();
    void fileChangedOnDiskReadOnReturn();
    void droppedFilesAdded();
    void removingTheCurrentImageUnticksIt();
    void deleteKeyRemovesTheChosenFile();
    void currentImageTakesItsFilesPlace();
    void folderRemembered();
    void readDeviceIntoFolder();
    void readDeviceFails();
    void proposalTakenAndUndone();
    void undoNewestFirst();
    void proposalOnAChangedFile();
    void proposalRefusedWrites();
    void folderDialogBesideTheSystem();
    void placedBesideTheMainWindow_data();
    void placedBesideTheMainWindow();
    void openedInMainWindowAndProgrammed_data();
    void openedInMainWindowAndProgrammed();
    void anotherDeviceOfTheSystemAsked_data();
    void anotherDeviceOfTheSystemAsked();
    void reportSaved();
    void reportNeverOverADevicesFile();
    void unreadableFiles_data();
    void unreadableFiles();
    void largeSiteSaved_data();
    void largeSiteSaved();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The main window shown and "Anlage prüfen" opened from its menu, with g1.rt1, g2.rt1 and
    // sirene.rt1 added; null where that failed.
    SiteCheckWindow *openWithThreeFiles(TForm1 &form) const;
    // The main window shown and "Anlage prüfen" opened from its menu and active, with
    // wechsel.rt1 added and the main window's image included; null where that failed.
    SiteCheckWindow *openWithCurrentImage(TForm1 &form) const;
    QTemporaryDir m_dir;
};

void TestSiteCheckWindow::initTestCase()
{
    // The last folder is remembered in the settings: the test's own file, not the user's
    // (Windows keeps it where the test mode does not reach), nor another suite's.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath("settings"));
    userSettings()->clear();
    installAppearance();
    // The start of the help text's chain, and a receiver that gives up before g2 reports.
    QVERIFY(writeConfig(path("g1.rt1"), cells({.receiveFrom = 1, .own = 2, .target = 3})));
    QVERIFY(writeConfig(
        path("g2.rt1"),
        cells({.receiveFrom = 2, .own = 3, .target = 4, .flags = kSends | kAck | kCyclic})));
    QVERIFY(writeConfig(path("sirene.rt1"), cells({.receiveFrom = 3,
                                                   .own = 4,
                                                   .target = 3,
                                                   .flags = kCyclic,
                                                   .interval = 5,
                                                   .timeoutFromA = 4})));
    QVERIFY(testsupport::writeFile(path("bad.rt1"), badLine61()));
}

SiteCheckWindow *TestSiteCheckWindow::openWithThreeFiles(TForm1 &form) const
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return nullptr;
    SiteCheckWindow *window = openFrom(form);
    if (!window)
        return nullptr;
    window->setOpenAsker([this](QWidget *) {
        return QStringList{path("g1.rt1"), path("g2.rt1"), path("sirene.rt1")};
    });
    QTest::mouseClick(window->form()->AddButton, Qt::LeftButton);
    return window;
}

void TestSiteCheckWindow::openedAsAWindowOfItsOwn()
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
    // A window of its own beside the main window: not standing above it, not minimised
    // with it, closed with it.
    QVERIFY(!window->parentWidget());
    QVERIFY(window->windowHandle());
    QVERIFY(!window->windowHandle()->transientParent());
    const Ui::SiteCheckWindow &u = *window->form();
    QVERIFY(!u.SaveButton->isEnabled());
}

void TestSiteCheckWindow::threeFilesAddedAndChecked()
{
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SiteCheckWindow *window = openFrom(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    window->setOpenAsker([&](QWidget *) {
        return QStringList{path("g1.rt1"), path("g2.rt1"), path("sirene.rt1")};
    });
    QTest::mouseClick(u.AddButton, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"g1.rt1 – nie programmiert", "g2.rt1 – nie programmiert",
                          "sirene.rt1 – nie programmiert"}));
    QCOMPARE(texts(u.FindingList),
             (QStringList{"Fehler: sirene.rt1 geht nach 4 s ohne Nachricht von g2.rt1 in den "
                          "Fehlerzustand, g2.rt1 meldet sich aber nur alle 5 s: die Zeit muss "
                          "größer sein als das Meldeintervall. Abhilfe: bei sirene.rt1 "
                          "\"Fehlerzustand nach … ohne Nachricht von A\" auf 15 s stellen oder "
                          "bei g2.rt1 \"autom. Meldeintervall B\" auf 1 s stellen.",
                          "Fehler: g2.rt1 verlangt eine Rückmeldung von sirene.rt1 (\"Rückmeldung "
                          "erforderlich\"), aber sirene.rt1 sendet nicht selbst und agiert nur als "
                          "Zuhörer: g2.rt1 geht nach 12 s ohne Antwort von C in den "
                          "Fehlerzustand. Abhilfe: bei g2.rt1 \"Rückmeldung erforderlich\" "
                          "ausschalten.",
                          "Hinweis: g1.rt1 empfängt von Adresse 1, die kein anderes Gerät der "
                          "Auswahl hat; der Sender ist vielleicht nicht dabei."}));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("3 Geräte geprüft: 2 Fehler, 0 Warnungen, 1 Hinweis."));
}

void TestSiteCheckWindow::findingsNameTheirRuleAndHelp()
{
    TForm1 form;
    SiteCheckWindow *window = openWithThreeFiles(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    QCOMPARE(u.FindingList->item(0)->toolTip(), QStringLiteral("Regel 2, nach der Hilfe 1.f"));
    QCOMPARE(u.FindingList->item(1)->toolTip(),
             QStringLiteral("Regel 12, nach der Hilfe 1.d, 1.e"));
    // Each section a tooltip names is a heading of the help window's text.
    QFile help(":/help/helptext.txt");
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QStringList helpLines = QString::fromUtf8(help.readAll()).split('\n');
    for (const SiteRule &rule : siteRules()) {
        for (const QString &section : QString(rule.helpSections).split(", ", Qt::SkipEmptyParts)) {
            const QString heading = section.contains('.') ? section + " \"" : section + ". \"";
            QVERIFY2(std::any_of(helpLines.begin(), helpLines.end(),
                                 [&](const QString &l) { return l.startsWith(heading); }),
                     qPrintable(section));
        }
    }
}

void TestSiteCheckWindow::chosenFindingMarkedInPicture()
{
    TForm1 form;
    SiteCheckWindow *window = openWithThreeFiles(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    QCOMPARE(u.Picture->marked(), -1);
    const QRect third = u.FindingList->visualItemRect(u.FindingList->item(2));
    QTest::mouseClick(u.FindingList->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(u.Picture->marked(), 2);
    QCOMPARE(u.Picture->picture()->findings().at(2).devices, QList<int>{0});
}

void TestSiteCheckWindow::screenReaderFindsListsAndPicture()
{
    TForm1 form;
    SiteCheckWindow *window = openWithThreeFiles(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    // The window, both lists with their entries, the picture in words.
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
}

void TestSiteCheckWindow::pictureSaved()
{
    TForm1 form;
    SiteCheckWindow *window = openWithThreeFiles(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    const QString png = path("anlage.png");
    window->setSaveAsker([&](QWidget *, const QString &current) {
        return current == QStringLiteral("anlage.png") ? std::optional(png) : std::nullopt;
    });
    QVERIFY(u.SaveButton->isEnabled());
    QTest::mouseClick(u.SaveButton, Qt::LeftButton);
    // Drawn beside the window, then saved. The path as the system writes it (backslashes on
    // Windows).
    QTRY_COMPARE(u.Message->text(),
                 QStringLiteral("Bild gespeichert: ") + QDir::toNativeSeparators(png));
    QImage saved;
    QVERIFY(saved.load(png, "PNG"));
    QCOMPARE(saved.size(), (u.Picture->picture()->size() * 2).toSize());
}

void TestSiteCheckWindow::pictureNeverOverADevicesFile()
{
    TForm1 form;
    SiteCheckWindow *window = openWithThreeFiles(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    // Not through a link, not through a hard link.
    const QByteArray g1 = testsupport::readFile(path("g1.rt1"));
    QStringList links;
    if (testsupport::makeSymbolicLink(path("g1.rt1"), path("verweis.png")))
        links << "verweis.png";
    QVERIFY(testsupport::makeHardLink(path("g1.rt1"), path("hart.pdf")));
    links << "hart.pdf";
    BeepCounter beeps;
    for (const QString &name : links) {
        window->setSaveAsker([&](QWidget *, const QString &) { return std::optional(path(name)); });
        QTest::mouseClick(u.SaveButton, Qt::LeftButton);
        QCOMPARE(u.Message->text(),
                 QStringLiteral("Bild nicht gespeichert: das Bild würde die Gerätedatei %1 "
                                "überschreiben (%2)")
                     .arg(QDir::toNativeSeparators(path("g1.rt1")),
                          QDir::toNativeSeparators(path(name))));
        QCOMPARE(u.Message->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x00));
        QCOMPARE(testsupport::readFile(path("g1.rt1")), g1);
    }
    QCOMPARE(beeps.count(), links.size());
}

void TestSiteCheckWindow::sameFileUnderAnotherNameOnce()
{
    TForm1 form;
    SiteCheckWindow *window = openWithThreeFiles(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    window->addFiles({path("./g2.rt1")});
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"g1.rt1 – nie programmiert", "g2.rt1 – nie programmiert",
                          "sirene.rt1 – nie programmiert"}));
    QCOMPARE(u.Message->text(), QStringLiteral("Schon dabei: g2.rt1"));
}

SiteCheckWindow *TestSiteCheckWindow::openWithCurrentImage(TForm1 &form) const
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return nullptr;
    SiteCheckWindow *window = openFrom(form);
    if (!window || !QTest::qWaitForWindowActive(window))
        return nullptr;
    window->addFiles({path("wechsel.rt1")});
    QTest::mouseClick(window->form()->CurrentBox, Qt::LeftButton);
    return window;
}

void TestSiteCheckWindow::followsTheMainWindowsImage()
{
    QVERIFY(writeConfig(path("wechsel.rt1"), cells({.receiveFrom = 1, .own = 2, .target = 1})));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SiteCheckWindow *window = openFrom(form);
    QVERIFY(QTest::qWaitForWindowActive(window));
    const Ui::SiteCheckWindow &u = *window->form();
    window->addFiles({path("wechsel.rt1")});
    QTest::mouseClick(u.CurrentBox, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"aktuelles Bild", "wechsel.rt1 – nie programmiert"}));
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
}

void TestSiteCheckWindow::fileChangedOnDiskReadOnReturn()
{
    QVERIFY(writeConfig(path("wechsel.rt1"), cells({.receiveFrom = 1, .own = 2, .target = 1})));
    TForm1 form;
    SiteCheckWindow *window = openWithCurrentImage(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    // The main window's image and wechsel.rt1 a pair, each sending to the other.
    testsupport::setCells(
        form, {{cell::kReceiveFrom, 2}, {cell::kOwnAddress, 1}, {cell::kTargetAddress, 2}});
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."));

    // The file changes on disk while the main window is in front: read again on return.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QVERIFY(writeConfig(path("wechsel.rt1"), cells({.receiveFrom = 1,
                                                    .own = 2,
                                                    .target = 1,
                                                    .flags = kSends | kAck | kCyclic,
                                                    .interval = 5,
                                                    .timeoutFromA = 5})));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(u.Summary->text(),
                 QStringLiteral("2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise."));
}

void TestSiteCheckWindow::droppedFilesAdded()
{
    QVERIFY(writeConfig(path("wechsel.rt1"), cells({.receiveFrom = 1, .own = 2, .target = 1})));
    TForm1 form;
    SiteCheckWindow *window = openWithCurrentImage(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    // The .rt1 files are added, one that cannot be read is named, the rest ignored.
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
    QCOMPARE(texts(u.DeviceList), (QStringList{"aktuelles Bild", "wechsel.rt1 – nie programmiert",
                                               "bad.rt1 – nicht geprüft: Zeile 61 ist keine Zahl",
                                               "g2.rt1 – nie programmiert"}));
    QCOMPARE(u.Message->text(), QStringLiteral("Nicht gelesen: bad.rt1 (Zeile 61 ist keine Zahl)"));
    QCOMPARE(beeps.count(), 1);
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(path("notiz.txt"))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestSiteCheckWindow::removingTheCurrentImageUnticksIt()
{
    QVERIFY(writeConfig(path("wechsel.rt1"), cells({.receiveFrom = 1, .own = 2, .target = 1})));
    TForm1 form;
    SiteCheckWindow *window = openWithCurrentImage(form);
    QVERIFY(window);
    const Ui::SiteCheckWindow &u = *window->form();
    window->addFiles({path("bad.rt1"), path("g2.rt1")});
    QCOMPARE(texts(u.DeviceList), (QStringList{"aktuelles Bild", "wechsel.rt1 – nie programmiert",
                                               "bad.rt1 – nicht geprüft: Zeile 61 ist keine Zahl",
                                               "g2.rt1 – nie programmiert"}));
    // "Entfernen" on the current image.
    u.DeviceList->setCurrentRow(0);
    QTest::mouseClick(u.RemoveButton, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList), (QStringList{"wechsel.rt1 – nie programmiert",
                                               "bad.rt1 – nicht geprüft: Zeile 61 ist keine Zahl",
                                               "g2.rt1 – nie programmiert"}));
    QVERIFY(!u.CurrentBox->isChecked());
}

void TestSiteCheckWindow::deleteKeyRemovesTheChosenFile()
{
    QVERIFY(writeConfig(path("wechsel.rt1"), cells({.receiveFrom = 1, .own = 2, .target = 1})));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    SiteCheckWindow *window = openFrom(form);
    QVERIFY(QTest::qWaitForWindowActive(window));
    const Ui::SiteCheckWindow &u = *window->form();
    window->addFiles({path("wechsel.rt1"), path("bad.rt1"), path("g2.rt1")});
    QCOMPARE(texts(u.DeviceList), (QStringList{"wechsel.rt1 – nie programmiert",
                                               "bad.rt1 – nicht geprüft: Zeile 61 ist keine Zahl",
                                               "g2.rt1 – nie programmiert"}));
    // As "Entfernen" does, also for a file that is not checked.
    u.DeviceList->setFocus();
    u.DeviceList->setCurrentRow(2);
    QTest::keyClick(u.DeviceList, Qt::Key_Delete);
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"wechsel.rt1 – nie programmiert",
                          "bad.rt1 – nicht geprüft: Zeile 61 ist keine Zahl"}));
    u.DeviceList->setCurrentRow(1);
    QTest::keyClick(u.DeviceList, Qt::Key_Delete);
    QCOMPARE(texts(u.DeviceList), QStringList{"wechsel.rt1 – nie programmiert"});
}

namespace {
// A system's folder: pumpe.rt1 sends to sirene.rt1, which listens to address 7 (rule 7,
// whose fix sets sirene.rt1's "Empfang von Adresse" to 1); tor.rt1 stands apart.
QString systemFolder(const QTemporaryDir &dir, const QString &name)
{
    const QString folder = dir.filePath(name);
    if (!QDir().mkpath(folder) ||
        !writeConfig(folder + "/pumpe.rt1",
                     cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = kSends})) ||
        !writeConfig(folder + "/sirene.rt1",
                     cells({.receiveFrom = 7, .own = 2, .target = 1, .flags = 0})) ||
        !writeConfig(folder + "/tor.rt1", cells({.receiveFrom = 5, .own = 5, .target = 5})))
        return {};
    return folder;
}

SiteCheckWindow *openSite(testsupport::WindowRig &w)
{
    w.form.form()->Anlagepruefen1->trigger();
    return w.form.siteCheckWindow();
}
} // namespace

void TestSiteCheckWindow::folderRemembered()
{
    const QString folder = systemFolder(m_dir, "gemerkt");
    QVERIFY(!folder.isEmpty());
    QStringList offered;
    {
        TForm1 form;
        SiteCheckWindow *window = openFrom(form);
        const Ui::SiteCheckWindow &u = *window->form();
        QVERIFY(!u.ReadButton->isEnabled()); // no folder to read into yet
        window->setFolderAsker([&](QWidget *, const QString &current) {
            offered << current;
            return folder;
        });
        QTest::mouseClick(u.OpenFolderButton, Qt::LeftButton);
        QCOMPARE(texts(u.DeviceList),
                 (QStringList{"pumpe.rt1 – nie programmiert", "sirene.rt1 – nie programmiert",
                              "tor.rt1 – nie programmiert"}));
        QCOMPARE(u.FolderLabel->text(), QStringLiteral("Anlage: gemerkt"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Anlage prüfen – gemerkt"));
        QVERIFY(u.ReadButton->isEnabled());
    }
    // The next start offers it again.
    TForm1 form;
    SiteCheckWindow *window = openFrom(form);
    window->setFolderAsker([&](QWidget *, const QString &current) {
        offered << current;
        return QString();
    });
    QTest::mouseClick(window->form()->OpenFolderButton, Qt::LeftButton);
    QCOMPARE(offered, (QStringList{QString(), folder}));
    QCOMPARE(texts(window->form()->DeviceList), QStringList{});
}

// "Gerät auslesen…" on the scripted device: the name is asked and checked first (a sign a
// file name cannot hold, one too long for a file name), then the device is read; the main
// window shows it as a read-out, its image stays. A name taken while it reads does not lose
// the read-out: another name is asked, and the device saved into the folder and checked.
void TestSiteCheckWindow::readDeviceIntoFolder()
{
    FakePort::Script script;
    script.cells = cells({.receiveFrom = 1, .own = 2, .target = 1, .flags = kSends | kAck});
    script.answerDelayMs = 1;
    testsupport::WindowRig w(script);
    const CellImage image = w.form.image();
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    QTemporaryDir dir;
    window->openFolder(dir.path());
    QCOMPARE(texts(u.DeviceList), QStringList{});
    const QString tooLong(300, 'x');
    const QStringList answers{"a/b", tooLong, "Pumpe", "Pumpe 2"};
    QStringList asked; // "name|problem|read already"
    window->setNameAsker([&](QWidget *, const QString &name, const QString &problem) {
        const bool read = w.form.status().text() == QStringLiteral("Daten erfolgreich gelesen");
        asked << name + "|" + problem + (read ? "|gelesen" : "");
        return std::optional<QString>(answers.value(asked.size() - 1));
    });

    QTest::mouseClick(u.ReadButton, Qt::LeftButton);
    // While it reads, neither window starts another exchange.
    QVERIFY(!u.ReadButton->isEnabled());
    QVERIFY(!w.u.LeseButton->isEnabled());
    QVERIFY(!w.u.ProgButton->isEnabled());
    // Meanwhile another program saves a file under the name.
    const QByteArray other = "von woanders\r\n";
    QVERIFY(testsupport::writeFile(dir.filePath("Pumpe.rt1"), other));
    QTRY_COMPARE_WITH_TIMEOUT(texts(u.DeviceList), QStringList{"Pumpe 2.rt1 – nie programmiert"},
                              testsupport::kExchangeMs);

    QCOMPARE(asked,
             (QStringList{"Gerät 1|", "a/b|Ein Name darf keines der Zeichen /\\:*?\"<>| enthalten.",
                          tooLong + "|Der Name ist zu lang für einen Dateinamen.",
                          "Pumpe|Den Namen „Pumpe“ hat schon ein Gerät dieser Anlage.|"
                          "gelesen"}));
    QCOMPARE(testsupport::readFile(dir.filePath("Pumpe.rt1")), other);
    QCOMPARE(
        w.form.traffic()
            .log()
            .lines()
            .filter(QRegularExpression("^# \\d\\d:\\d\\d:\\d\\d Auslesen für Anlage prüfen: COM1$"))
            .size(),
        1);
    const rt1::LoadResult saved = rt1::loadFile(dir.filePath("Pumpe 2.rt1"));
    QVERIFY(saved.ok);
    QCOMPARE(saved.cells, testsupport::shownImage(cells(
                              {.receiveFrom = 1, .own = 2, .target = 1, .flags = kSends | kAck})));
    QCOMPARE(saved.portName, QStringLiteral("COM1"));
    QCOMPARE(u.Message->text(), QStringLiteral("Gespeichert: Pumpe 2.rt1"));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("1 Gerät geprüft: 0 Fehler, 0 Warnungen, 2 Hinweise."));
    QCOMPARE(w.form.status().text(), QStringLiteral("Daten erfolgreich gelesen"));
    QCOMPARE(w.form.image(), image);
    QVERIFY(w.u.LeseButton->isEnabled());
    QVERIFY(u.ReadButton->isEnabled());

    // Cancelled at the name: nothing is read.
    const qsizetype logged = w.form.traffic().log().lines().size();
    window->setNameAsker(
        [](QWidget *, const QString &, const QString &) { return std::optional<QString>(); });
    QTest::mouseClick(u.ReadButton, Qt::LeftButton);
    QVERIFY(u.ReadButton->isEnabled());
    QCOMPARE(w.form.traffic().log().lines().size(), logged);
}

void TestSiteCheckWindow::readDeviceFails()
{
    FakePort::Script script;
    script.faults.silent = true;
    testsupport::WindowRig w(script);
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    QTemporaryDir dir;
    window->openFolder(dir.path());
    bool asked = false;
    window->setNameAsker([&](QWidget *, const QString &, const QString &) {
        asked = true;
        return std::optional<QString>("x");
    });

    QTest::mouseClick(u.ReadButton, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(u.ReadButton->isEnabled(), testsupport::kExchangeMs);

    QCOMPARE(u.Message->text(), QStringLiteral("Nicht ausgelesen an COM1: Übertragungsfehler bei "
                                               "Byte 0 (keine Antwort auf E3 00)"));
    QCOMPARE(u.Message->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x00));
    QVERIFY(asked); // the name comes before the read-out; nothing is stored under it
    QCOMPARE(texts(u.DeviceList), QStringList{});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{});
    QCOMPARE(w.infoColour(), testsupport::kRed);

    // The connection check is this window's command, for the port the read used, even when
    // the main window has another one chosen since.
    QVERIFY(u.CheckConnectionButton->isVisible());
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(u.CheckConnectionButton);
    QCOMPARE(button->role(), QAccessible::Button);
    QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Verbindung prüfen…"));
    w.form.port().setPort("COM7");
    QTest::mouseClick(u.CheckConnectionButton, Qt::LeftButton);
    auto *check = window->findChild<ConnectionCheckDialog *>();
    QVERIFY(check);
    QCOMPARE(check->check().portName(), QStringLiteral("COM1"));
    check->close();
}

void TestSiteCheckWindow::proposalTakenAndUndone()
{
    const QString folder = systemFolder(m_dir, "vorschlag");
    QVERIFY(!folder.isEmpty());
    const QByteArray before = testsupport::readFile(folder + "/sirene.rt1");
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    QCOMPARE(u.FindingList->item(0)->text().left(40),
             QStringLiteral("Fehler: pumpe.rt1 sendet an sirene.rt1 ("));
    // A Hinweis has no single change to offer.
    u.FindingList->setCurrentRow(u.FindingList->count() - 1);
    QVERIFY(!u.ProposalButton->isEnabled());
    u.FindingList->setCurrentRow(0);
    QVERIFY(u.ProposalButton->isEnabled());
    QCOMPARE(
        QAccessible::queryAccessibleInterface(u.ProposalButton)->text(QAccessible::Description),
        QStringLiteral("sirene.rt1: Empfang von Adresse 7 → 1"));

    QTest::mouseClick(u.ProposalButton, Qt::LeftButton);

    QCOMPARE(u.ChangeLabel->text(), QStringLiteral("sirene.rt1: Empfang von Adresse 7 → 1"));
    QVERIFY(u.UndoButton->isVisible());
    QCOMPARE(int(rt1::loadFile(folder + "/sirene.rt1").cells[cell::kReceiveFrom]), 1);
    QVERIFY(!u.Summary->text().contains("1 Fehler"));
    // The finding mended is gone: no other one is chosen in its place.
    QCOMPARE(u.FindingList->currentRow(), -1);
    const QStringList backups = w.backups();
    QCOMPARE(backups.size(), 1);
    QCOMPARE(int(rt1::loadFile(w.backupFolder() + "/" + backups.first()).cells[cell::kReceiveFrom]),
             7);

    QTest::mouseClick(u.UndoButton, Qt::LeftButton);

    QCOMPARE(testsupport::readFile(folder + "/sirene.rt1"), before);
    QVERIFY(!u.UndoButton->isVisible());
    QCOMPARE(u.ChangeLabel->text(), QString());
    QCOMPARE(u.Message->text(),
             QStringLiteral("Zurückgenommen: sirene.rt1: Empfang von Adresse 7 → 1"));
    QVERIFY(u.FindingList->item(0)->text().startsWith("Fehler: pumpe.rt1 sendet an sirene.rt1"));
    QCOMPARE(w.backups(), backups); // the backup stays
}

// Where the site window goes: beside the main window where the screen has room, else over
// its right part; never beyond the screen.
void TestSiteCheckWindow::placedBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("place");
    const QRect wide(0, 0, 1920, 1080);
    QTest::newRow("room on the right") << wide << QRect(0, 0, 700, 500) << QRect(700, 0, 1180, 760);
    QTest::newRow("room on the left only")
        << wide << QRect(800, 100, 700, 500) << QRect(0, 100, 800, 760);
    QTest::newRow("no room beside it")
        << QRect(0, 0, 1280, 1024) << QRect(0, 0, 700, 500) << QRect(100, 0, 1180, 760);
    QTest::newRow("low on the screen")
        << QRect(0, 0, 1280, 1024) << QRect(0, 600, 700, 300) << QRect(100, 264, 1180, 760);
    QTest::newRow("a small screen")
        << QRect(0, 0, 800, 600) << QRect(50, 0, 700, 500) << QRect(0, 0, 800, 600);
}

void TestSiteCheckWindow::placedBesideTheMainWindow()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, place);
    QCOMPARE(placeBeside(main, QSize(1180, 760), QSize(600, 400), screen), place);
}

// Two changes taken: "Rückgängig" takes back the newest first, the label naming what the
// next one takes back; each change and undo is in the system's record.
void TestSiteCheckWindow::undoNewestFirst()
{
    const QString folder = systemFolder(m_dir, "zweimal");
    QVERIFY(!folder.isEmpty());
    // A second pair with the same fault: lampe.rt1 listens to 17, schalter.rt1 has B 11.
    QVERIFY(writeConfig(folder + "/schalter.rt1",
                        cells({.receiveFrom = 12, .own = 11, .target = 12, .flags = kSends})));
    QVERIFY(writeConfig(folder + "/lampe.rt1",
                        cells({.receiveFrom = 17, .own = 12, .target = 11, .flags = 0})));
    const QByteArray sireneBefore = testsupport::readFile(folder + "/sirene.rt1");
    const QByteArray lampeBefore = testsupport::readFile(folder + "/lampe.rt1");
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    const QString first = QStringLiteral("sirene.rt1: Empfang von Adresse 7 → 1");
    const QString second = QStringLiteral("lampe.rt1: Empfang von Adresse 17 → 11");
    const auto take = [&](const QString &change) {
        for (int i = 0; i < u.FindingList->count(); ++i) {
            u.FindingList->setCurrentRow(i);
            if (u.ProposalButton->isEnabled() &&
                u.ProposalButton->accessibleDescription() == change) {
                QTest::mouseClick(u.ProposalButton, Qt::LeftButton);
                return true;
            }
        }
        return false;
    };
    QVERIFY(take(first));
    QVERIFY(take(second));
    QCOMPARE(u.ChangeLabel->text(), second + " (davor 1 weitere)");
    QCOMPARE(u.UndoButton->toolTip(), "Zurücknehmen: " + second + "; die Datei wird wie vorher");
    QCOMPARE(w.backups().size(), 2);

    QTest::mouseClick(u.UndoButton, Qt::LeftButton);
    QCOMPARE(u.Message->text(), "Zurückgenommen: " + second);
    QCOMPARE(testsupport::readFile(folder + "/lampe.rt1"), lampeBefore);
    QVERIFY(testsupport::readFile(folder + "/sirene.rt1") != sireneBefore);
    QCOMPARE(u.ChangeLabel->text(), first);
    QVERIFY(u.UndoButton->isVisible());

    QTest::mouseClick(u.UndoButton, Qt::LeftButton);
    QCOMPARE(u.Message->text(), "Zurückgenommen: " + first);
    QCOMPARE(testsupport::readFile(folder + "/sirene.rt1"), sireneBefore);
    QVERIFY(!u.UndoButton->isVisible());
    QCOMPARE(u.ChangeLabel->text(), QString());

    QStringList record;
    for (const siterecord::Line &line : siterecord::lines(folder))
        record << QString(line.event == siterecord::Event::FixTaken    ? "übernommen: "
                          : line.event == siterecord::Event::FixUndone ? "rückgängig: "
                                                                       : "?: ") +
                      line.detail;
    QCOMPARE(record, (QStringList{"übernommen: " + first, "übernommen: " + second,
                                  "rückgängig: " + second, "rückgängig: " + first}));
}

// The file changed on disk since the window read it: the proposal is not written over that
// change, the file is checked again and the user told; an undo does not take back an edit
// made after the change.
void TestSiteCheckWindow::proposalOnAChangedFile()
{
    const QString folder = systemFolder(m_dir, "geaendert");
    QVERIFY(!folder.isEmpty());
    const QString sirene = folder + "/sirene.rt1";
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    u.FindingList->setCurrentRow(0);
    QCOMPARE(u.ProposalButton->accessibleDescription(),
             QStringLiteral("sirene.rt1: Empfang von Adresse 7 → 1"));
    // Another program, while the window is not told.
    QVERIFY(writeConfig(sirene, cells({.receiveFrom = 5, .own = 2, .target = 1, .flags = 0})));
    const QByteArray edited = testsupport::readFile(sirene);

    QTest::mouseClick(u.ProposalButton, Qt::LeftButton);

    QCOMPARE(u.Message->text(), QStringLiteral("Vorschlag nicht übernommen: sirene.rt1 wurde "
                                               "inzwischen geändert und neu geprüft"));
    QCOMPARE(u.Message->palette().color(QPalette::WindowText), QColor(0xB0, 0x00, 0x00));
    QCOMPARE(testsupport::readFile(sirene), edited);
    QCOMPARE(w.backups(), QStringList{});
    QVERIFY(!u.UndoButton->isVisible());
    u.FindingList->setCurrentRow(0);
    QCOMPARE(u.ProposalButton->accessibleDescription(),
             QStringLiteral("sirene.rt1: Empfang von Adresse 5 → 1"));

    // Taken now, then edited elsewhere once more: the undo leaves that edit.
    QTest::mouseClick(u.ProposalButton, Qt::LeftButton);
    QVERIFY(u.UndoButton->isVisible());
    QVERIFY(writeConfig(sirene, cells({.receiveFrom = 3, .own = 2, .target = 1, .flags = 0})));
    const QByteArray later = testsupport::readFile(sirene);

    QTest::mouseClick(u.UndoButton, Qt::LeftButton);

    QCOMPARE(u.Message->text(),
             QStringLiteral("Nicht zurückgenommen: sirene.rt1 wurde seit der Änderung noch einmal "
                            "geändert und neu geprüft; die Datei bleibt, wie sie jetzt ist"));
    QCOMPARE(testsupport::readFile(sirene), later);
    QVERIFY(!u.UndoButton->isVisible());
    u.FindingList->setCurrentRow(0);
    QCOMPARE(u.ProposalButton->accessibleDescription(),
             QStringLiteral("sirene.rt1: Empfang von Adresse 3 → 1"));
}

// A write-protected file is refused for a proposal; an undo that cannot write (the file
// write-protected, a full disk) says so and stays to be taken back once it can.
void TestSiteCheckWindow::proposalRefusedWrites()
{
    const QString folder = systemFolder(m_dir, "schreibgeschuetzt");
    QVERIFY(!folder.isEmpty());
    const QString sirene = folder + "/sirene.rt1";
    const QByteArray before = testsupport::readFile(sirene);
    const QFileDevice::Permissions rights = QFile::permissions(sirene);
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    u.FindingList->setCurrentRow(0);
    QVERIFY(QFile::setPermissions(sirene, readOnly));

    QTest::mouseClick(u.ProposalButton, Qt::LeftButton);

    QCOMPARE(u.Message->text(),
             QStringLiteral("Vorschlag nicht übernommen: Datei nicht beschreibbar"));
    QVERIFY(QFile::setPermissions(sirene, rights));
    QCOMPARE(testsupport::readFile(sirene), before);
    QCOMPARE(w.backups(), QStringList{});

    u.FindingList->setCurrentRow(0);
    QTest::mouseClick(u.ProposalButton, Qt::LeftButton);
    const QByteArray fixed = testsupport::readFile(sirene);
    QVERIFY(fixed != before);
    QVERIFY(QFile::setPermissions(sirene, readOnly));

    QTest::mouseClick(u.UndoButton, Qt::LeftButton);

    QCOMPARE(u.Message->text(), QStringLiteral("Nicht zurückgenommen: Datei nicht beschreibbar"));
    QVERIFY(QFile::setPermissions(sirene, rights));
    QCOMPARE(testsupport::readFile(sirene), fixed);
    QVERIFY(u.UndoButton->isVisible());
    QCOMPARE(u.ChangeLabel->text(), QStringLiteral("sirene.rt1: Empfang von Adresse 7 → 1"));
#ifdef Q_OS_UNIX
    {
        const testsupport::FileSizeLimit full(100);
        QVERIFY(full.active());
        QTest::mouseClick(u.UndoButton, Qt::LeftButton);
    }
    QCOMPARE(u.Message->text(), QStringLiteral("Nicht zurückgenommen: Grenze für die Dateigröße "
                                               "erreicht; der alte Inhalt ist erhalten"));
    QCOMPARE(testsupport::readFile(sirene), fixed);
    QVERIFY(u.UndoButton->isVisible());
#endif

    QTest::mouseClick(u.UndoButton, Qt::LeftButton);
    QCOMPARE(u.Message->text(),
             QStringLiteral("Zurückgenommen: sirene.rt1: Empfang von Adresse 7 → 1"));
    QCOMPARE(testsupport::readFile(sirene), before);
}

// "Anlage öffnen…" a second time starts in the folder that holds the system, the system
// chosen, "Auswählen" ready: Enter opens it again (a file put there since comes with it).
void TestSiteCheckWindow::folderDialogBesideTheSystem()
{
    QTemporaryDir dir;
    const QString folder = systemFolder(dir, "wieder");
    QVERIFY(!folder.isEmpty());
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    QVERIFY(writeConfig(folder + "/neu.rt1", cells({.receiveFrom = 6, .own = 6, .target = 6})));
    QString shownFolder;
    QString typed;
    bool ready = false;
    QStringList boxes;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            box->reject();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            if (!shownFolder.isEmpty()) {
                dialog->reject(); // Enter did not take: never wait for a person
                return;
            }
            shownFolder = dialog->directory().absolutePath();
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
            typed = edit ? edit->text() : QString();
            ready = buttons && buttons->button(QDialogButtonBox::Open) &&
                    buttons->button(QDialogButtonBox::Open)->isEnabled();
            if (edit)
                QTest::keyClick(edit, Qt::Key_Return);
        }
    });
    poll.start(20);

    QTest::mouseClick(u.OpenFolderButton, Qt::LeftButton);

    QCOMPARE(shownFolder, QDir(dir.path()).absolutePath());
    // Windows' own dialog is typed into and confirmed beyond the reach of a test.
    if (!ownFileDialog()) {
        userSettings()->clear();
        return;
    }
    QCOMPARE(typed, QStringLiteral("wieder"));
    QVERIFY(ready);
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(texts(u.DeviceList).size(), 4);
    userSettings()->clear();
}

// "Im Hauptfenster öffnen" loads the file as "Laden" does; what programming it from there did
// goes into the system's record, and the device's row says what the record says: a failed
// programming never as programmed.
void TestSiteCheckWindow::openedInMainWindowAndProgrammed_data()
{
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("answers"); // the device falls silent after this many; -1 never
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("record"); // the line without its time and mark
    QTest::newRow("programmed") << false << -1 << "Daten erfolgreich programmiert"
                                << "tor.rt1 – programmiert am "
                                << "programmiert | tor.rt1 | an COM1; vorher eigene Adresse 9";
    QTest::newRow("programmed and checked")
        << true << -1 << "Daten erfolgreich programmiert und geprüft"
        << "tor.rt1 – programmiert und geprüft am "
        << "programmiert und geprüft | tor.rt1 | an COM1; vorher eigene Adresse 9";
    // The read before it, then cells 0 to 57.
    QTest::newRow("silent at cell 58")
        << false << 128 + 58 << "Übertragungsfehler bei Byte 58"
        << "tor.rt1 – Programmieren fehlgeschlagen am "
        << "Programmieren fehlgeschlagen | tor.rt1 | an COM1; vorher eigene Adresse 9; "
           "Übertragungsfehler bei Byte 58: Zellen 0 bis 57 neu, Zelle 58 ungewiss, die übrigen "
           "alt";
}

void TestSiteCheckWindow::openedInMainWindowAndProgrammed()
{
    QFETCH(bool, check);
    QFETCH(int, answers);
    QFETCH(QString, status);
    QFETCH(QString, row);
    QFETCH(QString, record);
    QTemporaryDir dir;
    const QString folder = systemFolder(dir, "programmieren");
    QVERIFY(!folder.isEmpty());
    FakePort::Script script;
    script.cells = cells({.receiveFrom = 9, .own = 9, .target = 9});
    script.faults.stopAfterAnswers = answers;
    testsupport::WindowRig w(script);
    w.form.form()->Pruefen1->setChecked(check);
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"pumpe.rt1 – nie programmiert", "sirene.rt1 – nie programmiert",
                          "tor.rt1 – nie programmiert"}));
    QVERIFY(!u.OpenMainButton->isEnabled());
    u.DeviceList->setCurrentRow(2);
    QVERIFY(u.OpenMainButton->isEnabled());
    w.form.showMinimized();

    QTest::mouseClick(u.OpenMainButton, Qt::LeftButton);

    // Loaded where the user sees it.
    QVERIFY(!w.form.isMinimized());
    QVERIFY(w.form.isVisible());
    QCOMPARE(w.form.files().openName(), folder + "/tor.rt1");
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 5);
    QCOMPARE(w.form.status().text(), QStringLiteral(" Datei geladen "));
    // A file of a system: the device is read first (it is none of the others), then
    // programmed.
    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.form.status().text().trimmed(), status, testsupport::kExchangeMs);
    QTRY_VERIFY2(texts(u.DeviceList).at(2).startsWith(row), qPrintable(texts(u.DeviceList).at(2)));
    QCOMPARE(texts(u.DeviceList).at(0), QStringLiteral("pumpe.rt1 – nie programmiert"));
    QFile book(folder + "/anlagenbuch.txt");
    QVERIFY(book.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = book.readAll().split('\n');
    QCOMPARE(lines.size(), 2); // one line, and nothing after its end
    const QStringList fields = QString::fromUtf8(lines.first().trimmed()).split('\t');
    QCOMPARE(fields.size(), 5);
    QCOMPARE(fields.mid(1, 3).join(" | "), record);
    QVERIFY(fields.at(4).startsWith("Inhalt "));
    // Closed with the main window.
    w.form.close();
    QVERIFY(!window->isVisible());
    // Also the next run knows it: the record, not the run, says it.
    SiteCheckWindow again(SiteCheckWindow::MainWindow{});
    again.openFolder(folder);
    QVERIFY(texts(again.form()->DeviceList).at(2).startsWith(row));
    userSettings()->clear();
}

// "aktuelles Bild einbeziehen" while the main window holds a device of the system: that
// device as it is edited there, once, under its file's name; a proposal never writes its file.
void TestSiteCheckWindow::currentImageTakesItsFilesPlace()
{
    QTemporaryDir dir;
    QVERIFY(writeConfig(dir.filePath("a.rt1"), cells({.receiveFrom = 1, .own = 1, .target = 1})));
    QVERIFY(writeConfig(dir.filePath("b.rt1"), cells({.receiveFrom = 1, .own = 1, .target = 1})));
    TForm1 form;
    SiteCheckWindow *window = openFrom(form);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(dir.path());
    u.DeviceList->setCurrentRow(0);
    QTest::mouseClick(u.OpenMainButton, Qt::LeftButton);
    QCOMPARE(int(form.image()[cell::kOwnAddress]), 1);
    QTest::mouseClick(u.CurrentBox, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"a.rt1 – aktuelles Bild", "b.rt1 – nie programmiert"}));
    QCOMPARE(u.Summary->text(),
             QStringLiteral("2 Geräte geprüft: 0 Fehler, 0 Warnungen, 0 Hinweise."));

    // Edited there: "selbst senden" off, so b.rt1 waits for an answer in vain.
    QTest::mouseClick(form.form()->CBtransmit, Qt::LeftButton);
    QCOMPARE(texts(u.FindingList),
             (QStringList{"Fehler: b.rt1 verlangt eine Rückmeldung von a.rt1 (aktuelles Bild) "
                          "(\"Rückmeldung erforderlich\"), aber a.rt1 (aktuelles Bild) sendet "
                          "nicht selbst und agiert nur als Zuhörer: b.rt1 geht nach 12 s ohne "
                          "Antwort von C in den Fehlerzustand. Abhilfe: bei a.rt1 (aktuelles "
                          "Bild) \"selbst senden\" einschalten oder bei b.rt1 \"Rückmeldung "
                          "erforderlich\" ausschalten."}));
    // The edited device's change is the main window's to make: not taken into its file.
    u.FindingList->setCurrentRow(0);
    QVERIFY(!u.ProposalButton->isEnabled());

    QTest::mouseClick(u.CurrentBox, Qt::LeftButton);
    QCOMPARE(texts(u.DeviceList),
             (QStringList{"a.rt1 – nie programmiert", "b.rt1 – nie programmiert"}));
    // This folder is gone with the test: the next one starts without a remembered one.
    userSettings()->clear();
}

// The main window programs a file of the system onto the device of another one of its files:
// asked, naming both with their addresses, "Nein" leaves the device as it is.
void TestSiteCheckWindow::anotherDeviceOfTheSystemAsked_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("status");
    QTest::newRow("Nein") << false
                          << "Nicht programmiert: das Gerät ist sirene.rt1 (Adresse 9), nicht "
                             "empfaenger.rt1 (Adresse 3)";
    QTest::newRow("Ja") << true << "Daten erfolgreich programmiert";
}

void TestSiteCheckWindow::anotherDeviceOfTheSystemAsked()
{
    QFETCH(bool, yes);
    QFETCH(QString, status);
    QTemporaryDir dir;
    QVERIFY(writeConfig(dir.filePath("empfaenger.rt1"),
                        cells({.receiveFrom = 1, .own = 3, .target = 1})));
    QVERIFY(
        writeConfig(dir.filePath("sirene.rt1"),
                    cells({.receiveFrom = 3, .own = 9, .target = 3, .flags = kSends | kCyclic})));
    FakePort::Script script;
    script.cells = cells({.receiveFrom = 3,
                          .own = 9,
                          .target = 3,
                          .flags = kSends | kCyclic}); // the siren is on the line
    testsupport::WindowRig w(script);
    QStringList asked;
    w.form.exchangeControls().setOtherDeviceAsker([&](QWidget *, const QString &question) {
        asked << question;
        return yes;
    });
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(dir.path());
    u.DeviceList->setCurrentRow(0);
    QTest::mouseClick(u.OpenMainButton, Qt::LeftButton);
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 3);

    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    QTRY_COMPARE(w.form.status().text(), status);
    QCOMPARE(asked, QStringList{"Das Gerät an COM1 ist offenbar sirene.rt1 (Adresse 9), "
                                "nicht empfaenger.rt1 (Adresse 3).\n\nTrotzdem programmieren?"});
    QCOMPARE(int(w.device->cells()[cell::kOwnAddress]), yes ? 3 : 9);
    QCOMPARE(texts(u.DeviceList).at(0).startsWith("empfaenger.rt1 – programmiert am "), yes);
    userSettings()->clear();
}

// "Bericht speichern…": the report of what the window shows, a file it could not read among
// it, under the name chosen with .pdf added; never over a device's file, whatever name leads
// there.
void TestSiteCheckWindow::reportSaved()
{
    const QString folder = systemFolder(m_dir, "bericht");
    QVERIFY(!folder.isEmpty());
    // Named in the report, not left out.
    QVERIFY(testsupport::writeFile(folder + "/kaputt.rt1", badLine61()));
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    QVERIFY(!u.ReportButton->isEnabled());
    window->openFolder(folder);
    QVERIFY(u.ReportButton->isEnabled());
    QString offered;
    QString answer = m_dir.filePath("bericht-pumpwerk");
    window->setReportAsker([&](QWidget *, const QString &current) {
        offered = current;
        return std::optional(answer);
    });

    QTest::mouseClick(u.ReportButton, Qt::LeftButton);

    QCOMPARE(offered, folder + "/anlagenbericht.pdf");
    QVERIFY(u.Message->isVisible());
    QTRY_COMPARE(u.Message->text(),
                 QDir::toNativeSeparators("Bericht gespeichert: " + answer + ".pdf"));
    QFile file(answer + ".pdf");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = pdftest::flowingText(pdftest::pdfPages(file.readAll()).texts);
    for (const QString &part :
         {QStringLiteral("Anlagenbericht bericht"),
          QStringLiteral("Befunde 3 Geräte geprüft, 1 Datei nicht geprüft: "),
          QStringLiteral("nicht geprüft: kaputt.rt1 (Zeile 61 ist keine Zahl)"),
          QStringLiteral("Fehler: pumpe.rt1 sendet an sirene.rt1"),
          "pumpe.rt1 Datei: " + QDir::toNativeSeparators(folder + "/pumpe.rt1"),
          QStringLiteral("Anlagenbuch: nie programmiert"),
          QStringLiteral("A Empfang von Adresse: 2 B eigene Adresse: 1 C Ziel-Adresse: 2"),
          "tor.rt1 Datei: " + QDir::toNativeSeparators(folder + "/tor.rt1"),
          QStringLiteral("A Empfang von Adresse: 5 B eigene Adresse: 5 C Ziel-Adresse: 5")})
        QVERIFY2(text.contains(part), qPrintable(part + "\n" + text));
}

void TestSiteCheckWindow::reportNeverOverADevicesFile()
{
    const QString link = m_dir.filePath("bericht-link.pdf");
    const QString folder = systemFolder(m_dir, "bericht-verweis");
    QVERIFY(!folder.isEmpty());
    if (!testsupport::makeSymbolicLink(folder + "/sirene.rt1", link))
        QSKIP("no symbolic links for this account");
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(folder);
    QString offered;
    QString answer = m_dir.filePath("bericht-pumpwerk");
    window->setReportAsker([&](QWidget *, const QString &current) {
        offered = current;
        return std::optional(answer);
    });
    QTest::mouseClick(u.ReportButton, Qt::LeftButton);
    QTRY_COMPARE(u.Message->text(),
                 QDir::toNativeSeparators("Bericht gespeichert: " + answer + ".pdf"));

    // The next report is offered under the last one's name; a name that leads to a device's
    // file is refused, and the file stays as it was.
    const QByteArray device = testsupport::readFile(folder + "/sirene.rt1");
    answer = link;
    QTest::mouseClick(u.ReportButton, Qt::LeftButton);
    QCOMPARE(offered, m_dir.filePath("bericht-pumpwerk.pdf"));
    QVERIFY2(u.Message->text().startsWith("Bericht nicht gespeichert: der Bericht würde die "
                                          "Gerätedatei "),
             qPrintable(u.Message->text()));
    QCOMPARE(testsupport::readFile(folder + "/sirene.rt1"), device);
}

// A file the window cannot read is an entry of its own, red, with the reason, and counted in
// the summary: from a folder ("Anlage öffnen…") as from "Dateien hinzufügen…". Nothing waits
// on a FIFO or a device.
void TestSiteCheckWindow::unreadableFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("added"); // through "Dateien hinzufügen…", else the folder opened
    QTest::addColumn<QStringList>("view");

    const QString pairUnchecked = QStringLiteral(
        "Zusammenfassung: 2 Geräte geprüft, 1 Datei nicht geprüft: 0 Fehler, 0 Warnungen, "
        "0 Hinweise.");
    const auto pairWith = [&](const QString &why, const QString &message = QString()) {
        return QStringList{"Gerät: a.rt1 – nie programmiert", "Gerät: b.rt1 – nie programmiert",
                           "Gerät: pumpe.rt1 – nicht geprüft: " + why + " (rot)", pairUnchecked,
                           "Meldung: " + message};
    };
    QTest::newRow("a bad line") << "bad" << false << pairWith("Zeile 61 ist keine Zahl");
    QTest::newRow("a bad line, added")
        << "bad" << true
        << pairWith("Zeile 61 ist keine Zahl",
                    "Nicht gelesen: pumpe.rt1 (Zeile 61 ist keine Zahl)");
    QTest::newRow("a Windows-1252 name")
        << "cp1252" << false
        << QStringList{"Gerät: Pumpe\\xE4.rt1 – nie programmiert",
                       "Gerät: zentrale.rt1 – nie programmiert",
                       "Befund: Fehler: Pumpe\\xE4.rt1 erwartet zyklische Meldungen von "
                       "zentrale.rt1 (Adresse 1), aber zentrale.rt1 sendet nicht selbst: "
                       "Pumpe\\xE4.rt1 geht nach 16 s in den Fehlerzustand. Abhilfe: bei "
                       "zentrale.rt1 \"selbst senden\" einschalten.",
                       "Zusammenfassung: 2 Geräte geprüft: 1 Fehler, 0 Warnungen, 0 Hinweise.",
                       "Meldung: "};
    QTest::newRow("a FIFO") << "fifo" << false << pairWith("keine Datei, sondern eine FIFO");
    QTest::newRow("a FIFO, added")
        << "fifo" << true
        << pairWith("keine Datei, sondern eine FIFO",
                    "Nicht gelesen: pumpe.rt1 (keine Datei, sondern eine FIFO)");
    QTest::newRow("a dangling link")
        << "dangling" << false << pairWith("ein Verweis, der ins Leere zeigt");
    QTest::newRow("a link to /dev/zero")
        << "zero" << false << pairWith("ein Verweis auf ein Gerät");
    QTest::newRow("a link loop") << "loop" << false
                                 << pairWith("nicht lesbar: zu viele Ebenen symbolischer Verweise");
    QTest::newRow("a file nobody may read")
        << "nobody" << false << pairWith("nicht lesbar: keine Berechtigung");
}

void TestSiteCheckWindow::unreadableFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, added);
    QFETCH(QStringList, view);
    if (kind != QLatin1String("bad") && !testsupport::onLinux())
        QSKIP("FIFOs, links to devices, names of bytes and user nobody are POSIX's");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path();
    const QString pumpe = dir.filePath("pumpe.rt1");
    bool made = true;
    if (kind == QLatin1String("cp1252")) {
        // A receiver under a Windows-1252 name that waits for the cyclic messages of a device
        // that does not send.
        made = writeConfig(dir.filePath("zentrale.rt1"),
                           cells({.receiveFrom = 2, .own = 1, .target = 2, .flags = 0})) &&
               testsupport::writeFileNamed(
                   folder, "Pumpe\xe4.rt1",
                   rt1::encodeLines(rt1::buildLines(
                       cells({.receiveFrom = 1, .own = 2, .target = 1, .flags = kCyclic}), "COM1",
                       "0.0")));
    } else {
        made =
            writeConfig(dir.filePath("a.rt1"), cells({.receiveFrom = 1, .own = 1, .target = 1})) &&
            writeConfig(dir.filePath("b.rt1"), cells({.receiveFrom = 1, .own = 1, .target = 1}));
        if (kind == QLatin1String("bad"))
            made = made && testsupport::writeFile(pumpe, badLine61());
        else if (kind == QLatin1String("fifo"))
            made = made && testsupport::makeFifo(pumpe);
        else if (kind == QLatin1String("dangling"))
            made = made && testsupport::makeSymbolicLink(dir.filePath("fehlt.rt1"), pumpe);
        else if (kind == QLatin1String("zero"))
            made = made && testsupport::makeSymbolicLink("/dev/zero", pumpe);
        else if (kind == QLatin1String("loop"))
            made = made && testsupport::makeSymbolicLink("pumpe.rt1", pumpe);
        else if (kind == QLatin1String("nobody"))
            made = made && writeConfig(pumpe, cells({.receiveFrom = 1, .own = 1, .target = 1})) &&
                   testsupport::openToEveryone(folder) && testsupport::closeToOthers(pumpe);
    }
    QVERIFY(made);

    const auto shown = [&] {
        SiteCheckWindow window(SiteCheckWindow::MainWindow{});
        if (added)
            window.addFiles({dir.filePath("a.rt1"), dir.filePath("b.rt1"), pumpe});
        else
            window.openFolder(folder);
        return viewText(window).toUtf8();
    };
    QByteArray text;
    if (kind == QLatin1String("nobody")) {
        QString why;
        const std::optional<QByteArray> asNobody = testsupport::asNobody(shown, why);
        if (!asNobody)
            QSKIP(qPrintable(why));
        text = *asNobody;
    } else {
        text = shown();
    }
    if (kind == QLatin1String("cp1252"))
        QVERIFY(testsupport::removeFileNamed(folder, "Pumpe\xe4.rt1"));
    QCOMPARE(QString::fromUtf8(text).split('\n'), view);
}

// A large site's picture or report is drawn beside the window, with a progress dialog whose
// "Abbrechen" stops it: then no file is written, and the next save works. A picture too large
// for a PNG is refused with its size and the way out, and the old file stays.
void TestSiteCheckWindow::largeSiteSaved_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<QString>("message"); // "@" for the file

    QTest::newRow("PNG too large")
        << false << "gross.png" << false
        << QStringLiteral("Bild nicht gespeichert: das Bild wäre %1 × 11442 Pixel groß; ein PNG "
                          "hat höchstens 16384 Pixel je Seite und 64 Millionen Pixel: als PDF "
                          "speichern, das große Bilder auf Seiten verteilt (@)")
               .arg(sitetest::kFortyOnOneAddressWidth);
    QTest::newRow("PDF cancelled")
        << false << "abgebrochen.pdf" << true << "Bild nicht gespeichert: abgebrochen";
    QTest::newRow("report cancelled")
        << true << "bericht-abgebrochen.pdf" << true << "Bericht nicht gespeichert: abgebrochen";
}

void TestSiteCheckWindow::largeSiteSaved()
{
    QFETCH(bool, report);
    QFETCH(QString, name);
    QFETCH(bool, cancelled);
    QFETCH(QString, message);
    QTemporaryDir dir;
    for (const SiteDevice &device : oneAddress(40))
        QVERIFY(writeConfig(dir.filePath(device.name), device.cells));
    const QString out = m_dir.filePath(name);
    const QByteArray old = cancelled ? QByteArray() : QByteArray("altes Bild\n");
    if (!cancelled)
        QVERIFY(testsupport::writeFile(out, old));
    testsupport::WindowRig w;
    SiteCheckWindow *window = openSite(w);
    const Ui::SiteCheckWindow &u = *window->form();
    window->openFolder(dir.path());
    const auto asker = [&](QWidget *, const QString &) { return std::optional(out); };
    window->setSaveAsker(asker);
    window->setReportAsker(asker);
    QPushButton *button = report ? u.ReportButton : u.SaveButton;

    QTest::mouseClick(button, Qt::LeftButton);
    if (cancelled) {
        auto *progress = window->findChild<QProgressDialog *>();
        QVERIFY(progress);
        const auto buttons = progress->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Abbrechen"));
        // Pressed before the dialog has shown itself, as soon as a person could.
        buttons.first()->click();
    }
    QTRY_COMPARE(u.Message->text(), QString(message).replace('@', QDir::toNativeSeparators(out)));
    QCOMPARE(u.Message->palette().color(QPalette::WindowText),
             cancelled ? QColor(Qt::black) : QColor(0xB0, 0x00, 0x00));
    QCOMPARE(QFile::exists(out), !cancelled);
    if (!cancelled)
        QCOMPARE(testsupport::readFile(out), old);
    QCOMPARE(QDir(m_dir.path()).entryList({".zarvik-*"}, QDir::Files | QDir::Hidden),
             QStringList{});
    if (!cancelled)
        return;

    // Not cancelled, the same is written.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(u.Message->text(), (report ? QStringLiteral("Bericht gespeichert: ")
                                            : QStringLiteral("Bild gespeichert: ")) +
                                        QDir::toNativeSeparators(out));
    QVERIFY(testsupport::readFile(out).startsWith("%PDF-1."));
}

// Creates the QApplication that the windows need and runs the slots. The moc file is included
// below because the class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestSiteCheckWindow)
#include "tst_sitecheckwindow.moc"
