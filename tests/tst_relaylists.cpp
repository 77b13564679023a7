// The relay lists of the window and the words of zarvikctl name the relay behaviour alike.
#include "ConfigImage.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "ZarvikctlRun.h"
#include "ui_TForm1.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace zarvik;
using namespace ctltest;

class TestRelayLists : public QObject
{
    Q_OBJECT
private slots:
    void windowListsAndZarvikctlAgree();
};

// Checks both lists against fixed texts first, then uses the texts of one list to look for the
// same words in zarvikctl's output. A wording changed in only one of the two places fails here.
void TestRelayLists::windowListsAndZarvikctlAgree()
{
    const QStringList expected{"keine Änderung bei Fehler (Schaltbetrieb)",
                               "Fehler -> abgefallen  ;  Empfang o.k. -> Schaltbetrieb",
                               "Fehler -> abgefallen  ;  Empfang o.k. -> angezogen"};
    TForm1 form;
    for (const QComboBox *list : {form.form()->VRelais1, form.form()->VRelais2}) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i)
            items << list->itemText(i);
        QCOMPARE(items, expected);
    }

    // Relay 1 and relay 2 with bits 0-1 = 0, 1 and 3: the entries 0, 1 and 2.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The position in this array is the list entry, the value is what the cell holds. Entry 2
    // belongs to value 3, so entry number and cell value must not be mixed up.
    const int bits[] = {0, 1, 3};
    for (int entry = 0; entry < 3; ++entry) {
        CellImage cells = testsupport::kStartImage;
        cells[cell::kRelay1] = static_cast<std::uint8_t>(bits[entry]);
        cells[cell::kRelay2] = static_cast<std::uint8_t>(bits[entry]);
        const QString path = dir.filePath(QStringLiteral("relays.rt1"));
        QVERIFY(writeFile(path, fileBytes(cells, "COM1")));
        const Run run = zarvikctl({"show", path});
        QCOMPARE(run.exitCode, 0);
        const QString line =
            "  Betriebsart mit überwachter Funkstrecke: " + form.form()->VRelais1->itemText(entry);
        // Both relay cells hold the same value, so the line must appear exactly twice, once for
        // each relay.
        QCOMPARE(run.outLines().count(line), 2);
    }
}

QTEST_MAIN(TestRelayLists)
#include "tst_relaylists.moc"
