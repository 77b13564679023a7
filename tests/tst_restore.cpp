// A way back after a programming that failed part-way: which cells are new, which may be and
// which are old (the Protokoll, the status line's tool tip), the offer to play the backup
// back, and "Sicherung zurückspielen…" with its list of backups and their differences to the
// window's image. The listing and the differences without a widget; the bytes a playback sends
// on a scripted device; the whole round on the simulator.
#include "Appearance.h"
#include "BackupCases.h"
#include "BackupList.h"
#include "Backups.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "FakePort.h"
#include "ImageDifferences.h"
#include "Protocol.h"
#include "RestoreDialog.h"
#include "Rt1File.h"
#include "SimulatorProcess.h"
#include "SiteIdentity.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "TrafficLog.h"
#include "TrafficRecorder.h"
#include "WindowRig.h"
#include "ui_RestoreDialog.h"
#include "ui_TForm1.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace zarvik;
using testsupport::decemberAt;
using testsupport::kBlack;
using testsupport::kExchangeMs;
using testsupport::kRed;
using testsupport::pattern;
using testsupport::programmingBytes;
using testsupport::WindowRig;
using testsupport::writeBackupAt;

namespace {

const QString kToTheCheck = QStringLiteral("Ursache suchen: Kommunikation → Verbindung prüfen…");
const QString kWayBack = QStringLiteral("Zurück: Kommunikation → Sicherung zurückspielen…");

// A device's image as a device holds it: the start values with some cells of a pattern, an
// own address, firmware 2.10 and another tool's version.
CellImage deviceCells(int seed, int ownAddress)
{
    const CellImage varied = pattern(seed);
    CellImage cells;
    initdata(cells);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12})
        cells[i] = varied[i];
    for (int i = 93; i < cell::kToolVersionMajor; ++i)
        cells[i] = varied[i];
    cells[cell::kOwnAddress] = std::uint8_t(ownAddress);
    cells[cell::kRadioTimeout] = 80; // not what a programming from the window sends
    cells[cell::kToolVersionMajor] = 9;
    cells[cell::kToolVersionMinor] = 9;
    cells[cell::kFirmwareMajor] = 2;
    cells[cell::kFirmwareMinor] = 10;
    return cells;
}

// The Protokoll's comments without "# " and the time of day.
QStringList notes(const TForm1 &form)
{
    static const QRegularExpression timed("^# \\d\\d:\\d\\d:\\d\\d (.*)$");
    QStringList notes;
    for (const QString &line : form.traffic().log().lines()) {
        if (const QRegularExpressionMatch match = timed.match(line); match.hasMatch())
            notes << match.captured(1);
    }
    return notes;
}

QStringList column(const QTreeWidget *tree, int column)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

// The dialog the menu item or the offer opened: made at once.
RestoreDialog *openedRestore(const TForm1 &form)
{
    return form.findChild<RestoreDialog *>();
}

QMessageBox *offer(const TForm1 &form)
{
    return form.findChild<QMessageBox *>(QStringLiteral("ZurueckspielenAngebot"));
}

// The offer's button that opens the dialog.
QPushButton *playBackButton(const QMessageBox *box)
{
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        if (button->text() == QStringLiteral("Sicherung &zurückspielen…"))
            return qobject_cast<QPushButton *>(button);
    }
    return nullptr;
}

// Waits until no exchange runs, nor a programming between its steps. The event loop runs all
// the while: a scripted device answers on its next turns.
bool waitIdle(const TForm1 &form)
{
    QElapsedTimer clock;
    clock.start();
    while (form.exchangeControls().busy() && clock.elapsed() < 3 * kExchangeMs)
        QTest::qWait(20);
    return !form.exchangeControls().busy();
}

// Programs by the button and waits until the programming with its safety nets has ended.
bool programAll(WindowRig &w)
{
    QTest::mouseClick(w.u.ProgButton, Qt::LeftButton);
    return waitIdle(w.form);
}

} // namespace

class TestRestore : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Without a widget.
    void listing();
    void differences_data();
    void differences();
    void playBackNote();
    void backupIsOfNoSystem();
    // The dialog and the bytes on a scripted device.
    void dialogFromTheMenu();
    void dialogWithoutBackups();
    void dialogWhileAnExchangeRuns();
    void playBackBytes_data();
    void playBackBytes();
    void failedPartWay_data();
    void failedPartWay();
    void failedPlayBack();
    // The whole round on the simulator.
    void restoreOnTheSimulator();
};

void TestRestore::initTestCase()
{
    installAppearance();
}

void TestRestore::listing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("backups");
    CellImage broadcast = deviceCells(1, 7);
    broadcast[cell::kMode] = 4;
    const QString oldest = writeBackupAt(folder, "COM1", decemberAt(1, 8, 0), deviceCells(2, 3));
    const QString newest =
        writeBackupAt(folder, "/dev/ttyUSB0", decemberAt(14, 9, 30, 5), broadcast);
    const QString sameSecond =
        writeBackupAt(folder, "/dev/ttyUSB0", decemberAt(14, 9, 30, 5), deviceCells(3, 12));
    const QString middle =
        writeBackupAt(folder, "COM3", decemberAt(10, 17, 45), deviceCells(4, 200));
    QVERIFY(!oldest.isEmpty() && !newest.isEmpty() && !sameSecond.isEmpty() && !middle.isEmpty());
    QVERIFY(sameSecond.endsWith("_ttyUSB0_2.rt1"));
    // The user's own file, a copy of a backup under another name and a folder are none.
    QVERIFY(testsupport::writeFile(QDir(folder).filePath("notiz.rt1"), "1\r\n"));
    QVERIFY(QFile::copy(newest, QDir(folder).filePath("kopie.rt1")));
    QVERIFY(QDir(folder).mkdir("2026-12-20_10-00-00_COM1.rt1"));

    const QList<rt1::BackupEntry> backups = rt1::listBackups(folder);
    QStringList paths;
    QStringList summaries;
    for (const rt1::BackupEntry &backup : backups) {
        paths << backup.path;
        summaries << backup.summary();
    }
    QCOMPARE(paths, (QStringList{sameSecond, newest, middle, oldest}));
    QCOMPARE(summaries,
             (QStringList{"14.12.2026 09:30:05, /dev/ttyUSB0, eigene Adresse 12, Normalbetrieb",
                          "14.12.2026 09:30:05, /dev/ttyUSB0, eigene Adresse 7, Broadcastbetrieb",
                          "10.12.2026 17:45:00, COM3, eigene Adresse 200, Normalbetrieb",
                          "01.12.2026 08:00:00, COM1, eigene Adresse 3, Normalbetrieb"}));
    QCOMPARE(backups.at(1).cells, broadcast);
    QCOMPARE(backups.at(1).taken, decemberAt(14, 9, 30, 5));
    QVERIFY(rt1::isBackupFile(newest));
    QVERIFY(!rt1::isBackupFile(QDir(folder).filePath("kopie.rt1")));
    QVERIFY(!rt1::readBackup(QDir(folder).filePath("notiz.rt1")));
    QVERIFY(rt1::listBackups(dir.filePath("nirgends")).isEmpty());
}

void TestRestore::differences_data()
{
    QTest::addColumn<CellImage>("first");
    QTest::addColumn<CellImage>("second");
    QTest::addColumn<QStringList>("rows"); // "setting | first | second"
    CellImage start;
    initdata(start);
    const auto with = [&start](std::initializer_list<std::pair<int, int>> cells) {
        CellImage image = start;
        for (const auto &[index, value] : cells)
            image[std::size_t(index)] = std::uint8_t(value);
        return image;
    };
    QTest::newRow("the same") << start << start << QStringList{};
    QTest::newRow("own address") << start << with({{cell::kOwnAddress, 9}})
                                 << QStringList{"eigene Adresse | 1 | 9"};
    QTest::newRow("broadcast mode with its repetitions")
        << start << with({{cell::kMode, 3}})
        << QStringList{"Betriebsart | Normalbetrieb | Broadcastbetrieb, Wiederholungen: 3"};
    QTest::newRow("an option, also where broadcast mode hides it")
        << with({{cell::kMode, 3}}) << with({{cell::kMode, 3}, {cell::kFlags, 1}})
        << QStringList{"Rückmeldung erforderlich | ja | nein"};
    QTest::newRow("relay 1: timer function and the unit of its time")
        << start << with({{cell::kRelay1, 0x0C}, {cell::kOnTimeRelay1, 12}})
        << QStringList{
               "Funktion Relais 1: Funktion | Tast-Funktion | Timer-Funktion",
               "Timer Relais 1 | 0 x 0.01s (0.00 sec) (nur mit Timer-Funktion) | 12 x 1sec"};
    QTest::newRow("cells only the device interprets")
        << start << with({{5, 200}, {100, 1}})
        << QStringList{"Zelle 5 | 0 | 200", "Zelle 100 | 0 | 1"};
    QTest::newRow("versions") << start << with({{124, 9}, {125, 9}, {126, 2}, {127, 10}})
                              << QStringList{"Version | 0.0 | 9.9", "Firmware | 0.0 | 2.10"};
}

void TestRestore::differences()
{
    QFETCH(CellImage, first);
    QFETCH(CellImage, second);
    QFETCH(QStringList, rows);
    QStringList found;
    for (const SettingDifference &difference : settingDifferences(first, second))
        found << difference.setting + " | " + difference.first + " | " + difference.second;
    QCOMPARE(found, rows);
}

void TestRestore::playBackNote()
{
    rt1::BackupEntry backup;
    backup.portName = "/dev/ttyUSB0";
    QCOMPARE(
        rt1::playBackNote(backup, "/dev/ttyUSB0", false, true),
        QString("Zurückgespielt an /dev/ttyUSB0: die Zellen 0 bis 125 so, wie sie gesichert "
                "sind.\nVor dem Programmieren sichern: aus, nach dem Programmieren prüfen: ein "
                "(Menü Kommunikation)."));
    QCOMPARE(rt1::playBackNote(backup, "COM1", true, false),
             QString("Zurückgespielt an COM1: die Zellen 0 bis 125 so, wie sie gesichert sind. "
                     "Gesichert wurde an /dev/ttyUSB0.\nVor dem Programmieren sichern: ein, nach "
                     "dem Programmieren prüfen: aus (Menü Kommunikation)."));
}

void TestRestore::backupIsOfNoSystem()
{
    // A folder of backups holds earlier reads, no other devices: programming one reads no
    // device first and writes no Anlagenbuch there.
    QTemporaryDir dir;
    const QString folder = dir.filePath("backups");
    const QString first = writeBackupAt(folder, "COM1", decemberAt(1, 8, 0), deviceCells(1, 3));
    const QString second = writeBackupAt(folder, "COM1", decemberAt(2, 8, 0), deviceCells(2, 4));
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(!inSystem(first));
    const QString plain = QDir(folder).filePath("geraet.rt1");
    QVERIFY(QFile::copy(first, plain));
    QVERIFY(inSystem(plain));
}

void TestRestore::dialogFromTheMenu()
{
    FakePort::Script script;
    script.cells = deviceCells(5, 42);
    WindowRig w(script);
    const QString folder = w.backupFolder();
    const CellImage older = deviceCells(6, 3);
    const CellImage newer = deviceCells(7, 9);
    QVERIFY(!writeBackupAt(folder, "COM1", decemberAt(1, 8, 0), older).isEmpty());
    QVERIFY(!writeBackupAt(folder, "/dev/ttyUSB0", decemberAt(3, 12, 15, 30), newer).isEmpty());
    w.form.form()->Pruefen1->setChecked(true);

    w.form.form()->Zurueckspielen1->trigger();
    RestoreDialog *dialog = openedRestore(w.form);
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Sicherung zurückspielen"));
    QVERIFY(dialog->isModal());
    auto *list = dialog->findChild<QTreeWidget *>("Sicherungen");
    auto *rows = dialog->findChild<QTreeWidget *>("Unterschiede");
    QVERIFY(list && rows);
    QCOMPARE(list->accessibleName(), QString("Sicherungen, die neueste zuerst"));
    QCOMPARE(rows->accessibleName(), QString("Unterschiede zum Bild im Fenster"));
    QCOMPARE(column(list, 0), (QStringList{"03.12.2026 12:15:30", "01.12.2026 08:00:00"}));
    QCOMPARE(column(list, 1), (QStringList{"/dev/ttyUSB0", "COM1"}));
    QCOMPARE(column(list, 2), (QStringList{"9", "3"}));
    QCOMPARE(column(list, 3), (QStringList{"Normalbetrieb", "Normalbetrieb"}));

    // The newest is chosen; its differences to the window's image in the window's words.
    QCOMPARE(dialog->chosen()->cells, newer);
    QStringList expected;
    for (const SettingDifference &difference : settingDifferences(w.form.image(), newer))
        expected << difference.setting;
    QVERIFY(expected.contains("eigene Adresse"));
    QCOMPARE(column(rows, 0), expected);
    QCOMPARE(dialog->findChild<QLabel *>("Hinweis")->text(),
             rt1::playBackNote(*dialog->chosen(), "COM1", false, true));
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(dialog->chosen()->cells, older);
    QCOMPARE(rows->topLevelItem(0)->text(0),
             settingDifferences(w.form.image(), older).first().setting);
    QVERIFY(dialog->findChild<QPushButton *>("ZurueckspielenButton")->isEnabled());

    // Closed, nothing sent.
    dialog->findChild<QPushButton *>("SchliessenButton")->click();
    QTRY_VERIFY(!w.form.findChild<RestoreDialog *>());
    QVERIFY(w.device->sent().isEmpty());
}

void TestRestore::dialogWithoutBackups()
{
    FakePort::Script script;
    WindowRig w(script);
    RestoreDialog *dialog = w.form.showRestore();
    QVERIFY(dialog->backups().isEmpty());
    QVERIFY(!dialog->chosen());
    QVERIFY(!dialog->findChild<QPushButton *>("ZurueckspielenButton")->isEnabled());
    QCOMPARE(dialog->findChild<QLabel *>("Hinweis")->text(),
             QString("Keine Sicherung da. Sicherungen entstehen mit „Vor dem Programmieren "
                     "sichern“ im Menü Kommunikation."));
    dialog->playBack();
    QVERIFY(w.device->sent().isEmpty());
    dialog->close();
}

void TestRestore::dialogWhileAnExchangeRuns()
{
    FakePort::Script script;
    script.cells = deviceCells(5, 42);
    script.answerDelayMs = 2;
    WindowRig w(script);
    QVERIFY(
        !writeBackupAt(w.backupFolder(), "COM1", decemberAt(1, 8, 0), deviceCells(6, 3)).isEmpty());
    QTest::mouseClick(w.u.LeseButton, Qt::LeftButton);
    QVERIFY(w.form.exchangeControls().busy());

    RestoreDialog *dialog = w.form.showRestore();
    auto *button = dialog->findChild<QPushButton *>("ZurueckspielenButton");
    QVERIFY(!button->isEnabled());
    QVERIFY(dialog->findChild<QLabel *>("Hinweis")->text().endsWith(
        "\nEine Übertragung läuft gerade; danach lässt sich zurückspielen."));
    // Once it has ended: free to play back, the read-out's image compared.
    QVERIFY(w.finished.wait(kExchangeMs));
    QVERIFY(w.succeeded());
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(dialog->findChild<QTreeWidget *>("Unterschiede")->topLevelItemCount(),
             settingDifferences(w.form.image(), dialog->chosen()->cells).size());
    dialog->close();
}

void TestRestore::playBackBytes_data()
{
    QTest::addColumn<bool>("backupFirst");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("text"); // "@" for the backup's time
    QTest::newRow("as it was read")
        << false << false << "Daten erfolgreich programmiert (Sicherung vom @)";
    QTest::newRow("with the check")
        << false << true << "Daten erfolgreich programmiert und geprüft (Sicherung vom @)";
    QTest::newRow("backed up first, the oldest of 20 backups played back")
        << true << false << "Daten erfolgreich programmiert (Sicherung vom @)";
}

void TestRestore::playBackBytes()
{
    QFETCH(bool, backupFirst);
    QFETCH(bool, check);
    QFETCH(QString, text);
    const CellImage device = deviceCells(5, 42);
    FakePort::Script script;
    script.cells = device;
    WindowRig w(script);
    // The device as it was: cells 60..62 and 124/125 that no programming from the window sends.
    CellImage saved = deviceCells(8, 9);
    saved[cell::kRadioTimeout] = 7;
    saved[cell::kRetryDelay] = 8;
    saved[cell::kRetryCount] = 9;
    const QString source = writeBackupAt(w.backupFolder(), "COM1", decemberAt(1, 8, 0), saved);
    QVERIFY(!source.isEmpty());
    if (backupFirst) {
        for (int day = 2; day <= 20; ++day)
            QVERIFY(!writeBackupAt(w.backupFolder(), "COM1", decemberAt(day, 8, 0), pattern(day))
                         .isEmpty());
    }
    QCOMPARE(w.backups().size(), backupFirst ? 20 : 1);
    w.form.loadImage(pattern(3));
    const CellImage shown = w.form.image();
    w.form.form()->Sichern1->setChecked(backupFirst);
    w.form.form()->Pruefen1->setChecked(check);

    RestoreDialog *dialog = w.form.showRestore(source);
    QCOMPARE(dialog->chosen()->path, source);
    const QString taken = dialog->chosen()->takenText();
    dialog->findChild<QPushButton *>("ZurueckspielenButton")->click();
    QVERIFY(waitIdle(w.form));
    QTRY_VERIFY(!w.form.findChild<RestoreDialog *>());

    QCOMPARE(w.form.status().text(), QString(text).replace('@', taken));
    QCOMPARE(w.infoColour(), kBlack);
    // Cell for cell as it was read; the firmware cells are never sent.
    CellImage expected = saved;
    expected[126] = device[126];
    expected[127] = device[127];
    QCOMPARE(w.device->cells(), expected);
    QByteArray sent = w.device->sent();
    if (backupFirst) // the backup's read-out first
        sent = sent.mid(kLeadInLength + 2 * kReadCellCount);
    QCOMPARE(sent.left(programmingBytes(saved).size()), programmingBytes(saved));
    QCOMPARE(sent.size(),
             programmingBytes(saved).size() + (check ? kLeadInLength + 2 * kReadCellCount : 0));
    // The window keeps its image: the device holds another one now.
    QCOMPARE(w.form.image(), shown);
    QVERIFY(notes(w.form).contains("Zurückspielen an COM1: Sicherung " +
                                   QDir::toNativeSeparators(source)));
    // The keeping of the newest 20 spares the one played back, though it is the oldest.
    QVERIFY(QFile::exists(source));
    QCOMPARE(w.backups().size(), backupFirst ? 20 : 1);
    if (backupFirst)
        QVERIFY(!QFile::exists(rt1::backupPath(w.backupFolder(), "COM1", decemberAt(2, 8, 0))));
}

void TestRestore::failedPartWay_data()
{
    QTest::addColumn<bool>("backupFirst");
    QTest::addColumn<QString>("fault"); // "stop after answers N", "lost after N"
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("line"); // what the Protokoll says of the line
    QTest::addColumn<QString>("pulled");
    const QString pulled = "Adapter oder Kabel abgezogen: die Schnittstelle ist während der "
                           "Übertragung verschwunden.";
    QTest::newRow("backed up first, no answer after cell 39")
        << true << "stop after answers" << 128 + 40 << "Übertragungsfehler bei Byte 40"
        << "Zellen 0 bis 39 neu, Zelle 40 ungewiss, die übrigen alt"
        << "Übertragungsfehler bei Byte 40: keine Antwort auf E4 28 %1" << QString();
    QTest::newRow("no backup, no answer after cell 39")
        << false << "stop after answers" << 40 << "Übertragungsfehler bei Byte 40"
        << "Zellen 0 bis 39 neu, Zelle 40 ungewiss, die übrigen alt"
        << "Übertragungsfehler bei Byte 40: keine Antwort auf E4 28 %1" << QString();
    QTest::newRow("no backup, adapter pulled after cell 40")
        << false << "lost after" << 40 << "Übertragungsfehler bei Byte 41"
        << "Zellen 0 bis 40 neu, Zelle 41 ungewiss, die übrigen alt"
        << "Übertragungsfehler bei Byte 41: Adapter oder Kabel abgezogen, keine Antwort auf E4 "
           "29 %1"
        << pulled;
    QTest::newRow("no answer to the first write")
        << false << "stop after answers" << 0
        << "Übertragungsfehler bei Byte 0    ! Verbindung "
           "prüfen !"
        << "Zelle 0 ungewiss, die übrigen alt"
        << "Übertragungsfehler bei Byte 0: keine Antwort auf E4 00 %1" << QString();
}

void TestRestore::failedPartWay()
{
    QFETCH(bool, backupFirst);
    QFETCH(QString, fault);
    QFETCH(int, at);
    QFETCH(QString, text);
    QFETCH(QString, cells);
    QFETCH(QString, line);
    QFETCH(QString, pulled);
    const CellImage device = deviceCells(5, 42);
    FakePort::Script script;
    script.cells = device;
    if (fault == "lost after")
        script.lostAfter = at;
    else if (at > 0)
        script.faults.stopAfterAnswers = at;
    else
        script.faults.silent = true;
    WindowRig w(script);
    w.form.loadImage(pattern(3));
    const CellImage sent = testsupport::withProgrammingStart(w.form.image());
    w.form.form()->Sichern1->setChecked(backupFirst);

    QVERIFY(programAll(w));

    // The status line as ever; its tool tip says what the device holds now.
    QCOMPARE(w.form.status().text(), text);
    QCOMPARE(w.infoColour(), kRed);
    const QString effect =
        (backupFirst ? QString("vorher eigene Adresse 42; ") : QString()) + text + ": " + cells;
    QStringList tip{effect};
    const QStringList backups = w.backups();
    QCOMPARE(backups.size(), backupFirst ? 1 : 0);
    if (backupFirst)
        tip << "Sicherung von vorher: " + backups.first() + "\n" + kWayBack;
    if (!pulled.isEmpty())
        tip << pulled;
    tip << kToTheCheck;
    QCOMPARE(w.u.info->toolTip(), tip.join("\n\n"));

    // The Protokoll: the line's end, then which cells are new, which may be and which are old.
    const int awaited = text.section(' ', 3, 3).toInt();
    const QString value = QString::number(sent[std::size_t(awaited)], 16).toUpper();
    QStringList expected{QString(line).arg(value.rightJustified(2, QLatin1Char('0'))), effect};
    if (backupFirst)
        expected << "Sicherung von vorher: " +
                        QDir::toNativeSeparators(w.dir.filePath("backups/" + backups.first()));
    QCOMPARE(notes(w.form).mid(notes(w.form).size() - expected.size()), expected);

    // With a backup taken before it, the window offers to play it back; the dialog then opens
    // with that backup chosen.
    QMessageBox *box = offer(w.form);
    QCOMPARE(box != nullptr, backupFirst);
    if (!backupFirst)
        return;
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), "Das Gerät an COM1 ist nur zum Teil programmiert.\n\n" + effect +
                              ".\n\nVorher wurde es gesichert (" + backups.first() +
                              "). Diese Sicherung zurückspielen?");
    QPushButton *yes = playBackButton(box);
    QVERIFY(yes);
    QCOMPARE(box->defaultButton(), yes);
    yes->click();
    RestoreDialog *dialog = openedRestore(w.form);
    QVERIFY(dialog);
    QCOMPARE(dialog->chosen()->path, w.dir.filePath("backups/" + backups.first()));
    QCOMPARE(dialog->chosen()->cells, device);
    dialog->close();
}

void TestRestore::failedPlayBack()
{
    // A playback that ends part-way is best played back again: no offer, the tool tip names it.
    FakePort::Script script;
    script.cells = deviceCells(5, 42);
    script.faults.stopAfterAnswers = 40;
    WindowRig w(script);
    const QString source =
        writeBackupAt(w.backupFolder(), "COM1", decemberAt(1, 8, 0), deviceCells(8, 9));
    QVERIFY(!source.isEmpty());
    w.form.showRestore(source)->playBack();
    QVERIFY(waitIdle(w.form));

    QCOMPARE(w.form.status().text(), QString("Übertragungsfehler bei Byte 40"));
    QCOMPARE(w.u.info->toolTip(),
             "Übertragungsfehler bei Byte 40: Zellen 0 bis 39 neu, Zelle 40 ungewiss, die übrigen "
             "alt\n\nZurückgespielt wurde die Sicherung " +
                 QFileInfo(source).fileName() +
                 "\nNoch einmal: Kommunikation → Sicherung zurückspielen…\n\n" + kToTheCheck);
    QVERIFY(!offer(w.form));
}

void TestRestore::restoreOnTheSimulator()
{
    if (!SimulatorProcess::canLink())
        QSKIP("A port name of the test's own, which a second simulator takes over");
    QTemporaryDir dir;
    const QString link = dir.filePath("port");
    const CellImage device = deviceCells(11, 42);
    // The device stops answering in the middle of the programming: 128 answers for the
    // backup, 40 for cells 0 to 39.
    SimulatorProcess first({"--stop-after-answers", "168", "--link", link}, device);
    QVERIFY2(first.start(), qPrintable(first.errorText()));
    WindowRig w(link);
    QVERIFY(w.exposed());
    w.form.loadImage(pattern(3));
    const CellImage image = w.form.image();
    w.form.form()->Sichern1->setChecked(true);
    w.form.form()->Pruefen1->setChecked(true);

    QVERIFY(programAll(w));
    QCOMPARE(w.form.status().text(), QString("Übertragungsfehler bei Byte 40"));
    QVERIFY2(w.u.info->toolTip().startsWith(
                 "vorher eigene Adresse 42; Übertragungsfehler bei Byte 40: Zellen 0 bis 39 neu, "
                 "Zelle 40 ungewiss, die übrigen alt\n\nSicherung von vorher: "),
             qPrintable(w.u.info->toolTip()));
    QVERIFY(first.stop());
    const std::optional<CellImage> half = first.dump();
    QVERIFY(half);
    const CellImage sent = testsupport::withProgrammingStart(image);
    for (int i = 0; i < kCellCount; ++i)
        QCOMPARE((*half)[std::size_t(i)], i <= 40 ? sent[std::size_t(i)] : device[std::size_t(i)]);

    // The cable mended: the device answers again, as it now is.
    SimulatorProcess second({"--link", link}, *half);
    QVERIFY2(second.start(), qPrintable(second.errorText()));
    QMessageBox *box = offer(w.form);
    QVERIFY(box);
    QVERIFY(playBackButton(box));
    playBackButton(box)->click();
    RestoreDialog *dialog = openedRestore(w.form);
    QVERIFY(dialog);
    QCOMPARE(dialog->chosen()->cells, device);
    QCOMPARE(dialog->chosen()->portName, link);
    const auto *rows = dialog->findChild<QTreeWidget *>("Unterschiede");
    QVERIFY(column(rows, 0).contains("eigene Adresse"));
    // Against the image as the failed programming left it: cells 60..62 as it sent them.
    QCOMPARE(w.form.image(), sent);
    QCOMPARE(column(rows, 0).size(), settingDifferences(sent, device).size());
    dialog->findChild<QPushButton *>("ZurueckspielenButton")->click();
    QVERIFY(waitIdle(w.form));

    QCOMPARE(w.form.status().text(), "Daten erfolgreich programmiert und geprüft (Sicherung vom " +
                                         rt1::listBackups(w.backupFolder()).last().takenText() +
                                         ")");
    QVERIFY(second.stop());
    // The device is as it was before the failed programming, every cell.
    QCOMPARE(*second.dump(), device);
    // The window still holds the image it tried to program; a second backup holds the
    // half-programmed device from before the playback.
    QCOMPARE(w.form.image(), sent);
    QCOMPARE(w.backups().size(), 2);
    QCOMPARE(rt1::listBackups(w.backupFolder()).first().cells, *half);
}

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
