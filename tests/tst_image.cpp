/*
 * Checks the functions that read and change a CellImage, the device's configuration held as
 * numbered byte cells, and the German texts made from it. Most tests take a zeroed or start image,
 * set a few cells, call one function and compare single cells or the whole image with written-out
 * values. The low-level rules (byte pairs, report interval, mode, relay bits) are tested on their
 * own first. The number and choice tables and the description, which show the same rules at work,
 * follow. Some cell numbers are plain literals, so moving a cell makes a test fail.
 */
#include "CellMeanings.h"
#include "ChoiceFields.h"
#include "ConfigImage.h"
#include "Describe.h"
#include "NumberFields.h"
#include "TestSupport.h"

#include <QTest>

// Both declarations let pointers to table entries travel as test data columns. The macro has to
// stand outside every namespace, hence the full type names.
Q_DECLARE_METATYPE(const zarvik::NumberField *)
Q_DECLARE_METATYPE(const zarvik::ChoiceField *)

using namespace zarvik;

// The class has no members and no init or cleanup slots. Each test that needs an image builds its
// own, so the tests can run singly or in another order.
class TestImage : public QObject
{
    Q_OBJECT
private slots:
    void startValues();
    void copyrxdataReplacesWholeImage();
    // Qt Test pairs a slot with the one of the same name plus `_data`: that one runs first to fill
    // the table, then the test runs once per row. Renaming only one of them breaks the pair.
    void pairsAreLittleEndian_data();
    void pairsAreLittleEndian();
    void reportIntervalRule_data();
    void reportIntervalRule();
    void broadcastKeepsCountAndClearsRelays_data();
    void broadcastKeepsCountAndClearsRelays();
    void modeChangeOnShow_data();
    void modeChangeOnShow();
    void relayBehaviour_data();
    void relayBehaviour();
    void firmwareText();
    void toolVersionStamp();
    void cellMeanings_data();
    void cellMeanings();
    void relayBehaviourTexts();
    void fieldTableStoresAndShows_data();
    void fieldTableStoresAndShows();
    void choiceTableStoresAndShows_data();
    void choiceTableStoresAndShows();
    void describedAsShown_data();
    void describedAsShown();
    void setStringPads_data();
    void setStringPads();
};

void TestImage::startValues()
{
    CellImage image;
    // A filler other than zero shows up cells that initdata would leave unwritten. Without it, a
    // forgotten cell could pass as an intended 0.
    image.fill(0xAA);
    initdata(image);
    QCOMPARE(image, testsupport::kStartImage);
    QCOMPARE(pairValue(image, cell::kErrorAfterNoAck), 1200);
}

void TestImage::copyrxdataReplacesWholeImage()
{
    CellImage edata = testsupport::kStartImage;
    CellImage rx;
    // Neighbouring cells get different values (cell 0 holds 255, cell 1 holds 254), so a copy
    // shifted by one cell would not compare equal.
    for (int i = 0; i < kCellCount; ++i)
        rx[i] = static_cast<std::uint8_t>(255 - i);
    copyrxdata(edata, rx);
    QCOMPARE(edata, rx);
}

// The rows sit at the byte borders: 255 is the last value that fits the low cell, 256 the first
// that needs the high one, 65535 the largest a pair can hold. 1200 is 4 * 256 + 176.
void TestImage::pairsAreLittleEndian_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("255") << 255 << 255 << 0;
    QTest::newRow("256") << 256 << 0 << 1;
    QTest::newRow("1200") << 1200 << 176 << 4;
    QTest::newRow("65535") << 65535 << 255 << 255;
}

void TestImage::pairsAreLittleEndian()
{
    // QFETCH finds a column by the variable's name and checks its type, so both must match the
    // addColumn call in the `_data` slot.
    QFETCH(int, value);
    QFETCH(int, low);
    QFETCH(int, high);
    CellImage image{};
    setPair(image, 63, value);
    QCOMPARE(int(image[63]), low);
    QCOMPARE(int(image[64]), high);
    // The image started as zeros, so these two checks catch a write that spills over either side
    // of the pair.
    QCOMPARE(int(image[62]), 0);
    QCOMPARE(int(image[65]), 0);
    QCOMPARE(pairValue(image, 63), value);
}

// The rows follow 5 * interval + 10, capped at 255: 1 gives 15, 48 gives 250, 49 gives exactly
// 255, and 50 would give 260. An interval of 0 is the exception and leaves the count alone. For
// 65535 the product no longer fits 16 bits; cut to them, the result would be 5 instead of the cap.
void TestImage::reportIntervalRule_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("retryCount");
    QTest::newRow("0 leaves it") << 0 << 77;
    QTest::newRow("1") << 1 << 15;
    QTest::newRow("5") << 5 << 35;
    QTest::newRow("48") << 48 << 250;
    QTest::newRow("49") << 49 << 255;
    QTest::newRow("50") << 50 << 255;
    QTest::newRow("300") << 300 << 255;
    QTest::newRow("65535") << 65535 << 255;
}

void TestImage::reportIntervalRule()
{
    QFETCH(int, interval);
    QFETCH(int, retryCount);
    CellImage image{};
    // No interval yields 77 by the rule, so finding it afterwards proves that the cell was not
    // written.
    image[cell::kRetryCount] = 77;
    setPair(image, cell::kReportInterval, interval);
    applyReportIntervalRule(image);
    QCOMPARE(int(image[cell::kRetryCount]), retryCount);
}

// The mode cell is also the repetition count: 0 means normal mode, any other value here is
// broadcast with that many repetitions. Switching from 0 puts in 10, while a count already there,
// such as 5, must survive.
void TestImage::broadcastKeepsCountAndClearsRelays_data()
{
    QTest::addColumn<int>("modeBefore");
    QTest::addColumn<int>("modeAfter");
    QTest::newRow("from normal") << 0 << 10;
    QTest::newRow("loaded count") << 5 << 5;
}

void TestImage::broadcastKeepsCountAndClearsRelays()
{
    QFETCH(int, modeBefore);
    QFETCH(int, modeAfter);
    CellImage image{};
    image[cell::kMode] = static_cast<std::uint8_t>(modeBefore);
    image[cell::kRelay1] = 13;
    image[cell::kRelay2] = 0xFF;
    // The on-time lies outside the relay's function cell. Broadcast mode clears the function cells
    // only, so 500 has to be there afterwards.
    setPair(image, cell::kOnTimeRelay1, 500);
    applyBroadcastMode(image);
    QCOMPARE(int(image[cell::kMode]), modeAfter);
    QCOMPARE(int(image[cell::kRelay1]), 0);
    QCOMPARE(int(image[cell::kRelay2]), 0);
    QCOMPARE(pairValue(image, cell::kOnTimeRelay1), 500);
    // The way back sets the cell to 0 whatever the count was, so the count is lost with it.
    applyNormalMode(image);
    QCOMPARE(int(image[cell::kMode]), 0);
}

// Needed before the first addColumn<Mode> below, and outside the namespace as well.
Q_DECLARE_METATYPE(zarvik::Mode)

void TestImage::modeChangeOnShow_data()
{
    QTest::addColumn<Mode>("shownBefore");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Mode>("shownAfter");
    QTest::addColumn<int>("relay1");
    QTest::addColumn<int>("relay2");
    // The image holds 12 and 5 in cells 90 and 91 when it arrives.
    QTest::newRow("normal image, normal shown") << Mode::Normal << 0 << Mode::Normal << 12 << 5;
    // Only this step from normal to broadcast clears the relay cells. The rule depends on what was
    // shown before as well as on the image.
    QTest::newRow("broadcast image, normal shown: relays cleared")
        << Mode::Normal << 5 << Mode::Broadcast << 0 << 0;
    // With broadcast already shown there is no change of mode, so 12 and 5 stay although the image
    // is the same as in the row above.
    QTest::newRow("broadcast image, broadcast shown: relays kept")
        << Mode::Broadcast << 5 << Mode::Broadcast << 12 << 5;
    QTest::newRow("normal image, broadcast shown")
        << Mode::Broadcast << 0 << Mode::Normal << 12 << 5;
}

void TestImage::modeChangeOnShow()
{
    QFETCH(Mode, shownBefore);
    QFETCH(int, mode);
    QFETCH(Mode, shownAfter);
    QFETCH(int, relay1);
    QFETCH(int, relay2);
    CellImage image = testsupport::kStartImage;
    image[cell::kMode] = static_cast<std::uint8_t>(mode);
    image[cell::kRelay1] = 12;
    image[cell::kRelay2] = 5;
    // The copy is taken before the call, so cells not named here are expected to keep their
    // values. The relay cells come from the row, and shownImage then adds what showing does to
    // every image.
    CellImage expected = image;
    expected[cell::kRelay1] = static_cast<std::uint8_t>(relay1);
    expected[cell::kRelay2] = static_cast<std::uint8_t>(relay2);
    expected = testsupport::shownImage(expected);

    // The call returns the new mode and also changes the image in place, so the image can only be
    // compared after it.
    QCOMPARE(applyShowRules(image, shownBefore), shownAfter);
    // Cell 92 keeps its count; nothing but the relay cells and the tool's version changes.
    QCOMPARE(image, expected);
}

// The entry sits in the lowest two bits and the other bits must be kept: 0x0C with entry 2 becomes
// 0x0C | 3 = 0x0F. Entry 2 is stored as 3, not 2. With no selection (-1) the two bits become 0, so
// 0x07 turns into 0x04 and shows as entry 0.
void TestImage::relayBehaviour_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("shownEntry");
    QTest::newRow("entry 0 keeps high bits") << 0xFF << 0 << 0xFC << 0;
    QTest::newRow("entry 1") << 0x04 << 1 << 0x05 << 1;
    QTest::newRow("entry 2 writes 3") << 0x0C << 2 << 0x0F << 2;
    QTest::newRow("no selection") << 0x07 << -1 << 0x04 << 0;
}

void TestImage::relayBehaviour()
{
    QFETCH(int, before);
    QFETCH(int, entry);
    QFETCH(int, after);
    QFETCH(int, shownEntry);
    CellImage image{};
    image[cell::kRelay1] = static_cast<std::uint8_t>(before);
    setRelayBehaviour(image, cell::kRelay1, entry);
    QCOMPARE(int(image[cell::kRelay1]), after);
    // The whole cell is passed, high bits included, so the function has to mask them: 0xFC reads
    // as entry 0 and 0x0F as entry 2.
    QCOMPARE(relayBehaviourIndex(image[cell::kRelay1]), shownEntry);
    QCOMPARE(relayBehaviourIndex(2), 2); // only a device or file brings 2
}

void TestImage::firmwareText()
{
    CellImage image{};
    // The qualifier is needed: inside this class the plain name finds the test slot, which hides
    // the function under test.
    QCOMPARE(zarvik::firmwareText(image), QStringLiteral("0.0"));
    image[126] = 2;
    // The minor number is written as a whole number, not as a decimal fraction, so 10 gives "2.10"
    // and not "2.1".
    image[127] = 10;
    QCOMPARE(zarvik::firmwareText(image), QStringLiteral("2.10"));
}

void TestImage::toolVersionStamp()
{
    // The version text says what the cells hold.
    QCOMPARE(QString::fromLatin1(kToolVersionText),
             QStringLiteral("%1.%2").arg(kToolMajor).arg(kToolMinor));
    CellImage image{};
    // A version already in the image must be overwritten, not kept.
    image[cell::kToolVersionMajor] = 7;
    stampToolVersion(image);
    CellImage expected{};
    // Literal cell numbers tie the stamp to the same cells that the meanings below name as the
    // version. Comparing the whole image also shows that no other cell was touched.
    expected[124] = kToolMajor;
    expected[125] = kToolMinor;
    QCOMPARE(image, expected);
}

// Both cells of a pair share one text and differ only in the ending for the low or high byte. A
// cell without a meaning gives an empty string, as 50 and 73 do; 73 checks the end of the pairs.
void TestImage::cellMeanings_data()
{
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("meaning");
    QTest::newRow("single cell") << 10 << "Adresse B (eigene Adresse)";
    QTest::newRow("pair, low cell") << 63 << "autom. Meldeintervall B (sec), Low-Byte";
    QTest::newRow("pair, high cell") << 64 << "autom. Meldeintervall B (sec), High-Byte";
    QTest::newRow("relay 2") << 91 << "Funktion Relais 2";
    QTest::newRow("tool version, major") << 124 << "Hauptversion des Konfigurationsprogramms";
    QTest::newRow("tool version, minor") << 125 << "Nebenversion des Konfigurationsprogramms";
    QTest::newRow("firmware, major") << 126 << "Hauptversion der Firmware";
    QTest::newRow("firmware, minor") << 127 << "Nebenversion der Firmware";
    QTest::newRow("device's own cell") << 50 << "";
    QTest::newRow("cell after the last pair") << 73 << "";
}

void TestImage::cellMeanings()
{
    QFETCH(int, cell);
    QFETCH(QString, meaning);
    QCOMPARE(cellMeaning(cell), meaning);
}

void TestImage::relayBehaviourTexts()
{
    // The order matters: a text's position is the entry number that the relay functions use, so
    // entry 2 is the last one.
    const QStringList texts{"keine Änderung bei Fehler (Schaltbetrieb)",
                            "Fehler -> abgefallen  ;  Empfang o.k. -> Schaltbetrieb",
                            "Fehler -> abgefallen  ;  Empfang o.k. -> angezogen"};
    QCOMPARE(zarvik::relayBehaviourTexts(), texts);
    QCOMPARE(relayBehaviourText(2), texts.at(2));
}

void TestImage::fieldTableStoresAndShows_data()
{
    QTest::addColumn<const NumberField *>("field");
    QTest::addColumn<qint64>("value");
    // `cells` and `expected` run in parallel, so each row needs as many expected values as cells.
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("single cell") << &numberfield::kOwnAddress << qint64(7) << QList<int>{10}
                                 << QList<int>{7};
    QTest::newRow("pair") << &numberfield::kErrorAfterNoAck << qint64(1200) << QList<int>{69, 70}
                          << QList<int>{176, 4};
    // Storing this field applies the report interval rule too: 300 is 1 * 256 + 44 in cells 63 and
    // 64, and cell 62 gets the capped 255.
    QTest::newRow("report interval sets 62") << &numberfield::kReportInterval << qint64(300)
                                             << QList<int>{63, 64, 62} << QList<int>{44, 1, 255};
    // 35 is what the start image holds in cell 62. An interval of 0 is stored but leaves that cell
    // as it was.
    QTest::newRow("report interval 0 keeps 62") << &numberfield::kReportInterval << qint64(0)
                                                << QList<int>{63, 64, 62} << QList<int>{0, 0, 35};
    QTest::newRow("repetitions are cell 92")
        << &numberfield::kRepetitions << qint64(7) << QList<int>{92} << QList<int>{7};
}

void TestImage::fieldTableStoresAndShows()
{
    QFETCH(const NumberField *, field);
    QFETCH(qint64, value);
    QFETCH(QList<int>, cells);
    QFETCH(QList<int>, expected);
    const NumberField *f = field;
    CellImage image = testsupport::kStartImage;
    storeFieldValue(image, *f, value);
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(int(image[cells[i]]), expected[i]);
    // Reading back through the same table entry shows that storing and showing agree. The cast
    // gives both sides the type QCOMPARE needs.
    QCOMPARE(qint64(fieldValue(image, *f)), value);
}

// Flags change one bit and keep the rest: 3 becomes 7 when cyclic messages are switched on, 7
// becomes 6 when own sending is switched off. Of two radio buttons sharing a bit, one sets it and
// the other clears it: momentary turns 0x0D into 0x09. `changed` is the expected return value.
void TestImage::choiceTableStoresAndShows_data()
{
    QTest::addColumn<const ChoiceField *>("choice");
    QTest::addColumn<bool>("checked"); // the control's state after the click
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<bool>("changed");
    QTest::newRow("check box on") << &choicefield::kCyclicRequired << true << QList<int>{9}
                                  << QList<int>{3} << QList<int>{7} << true;
    QTest::newRow("check box off keeps the other flags")
        << &choicefield::kTransmitSelf << false << QList<int>{9} << QList<int>{7} << QList<int>{6}
        << true;
    QTest::newRow("timer function") << &choicefield::kRelay1Timer << true << QList<int>{90}
                                    << QList<int>{0x01} << QList<int>{0x05} << true;
    QTest::newRow("momentary function") << &choicefield::kRelay1Momentary << true << QList<int>{90}
                                        << QList<int>{0x0D} << QList<int>{0x09} << true;
    QTest::newRow("seconds on relay 2") << &choicefield::kRelay2Seconds << true << QList<int>{91}
                                        << QList<int>{0x04} << QList<int>{0x0C} << true;
    QTest::newRow("the checked radio button: nothing")
        << &choicefield::kRelay2Hundredths << true << QList<int>{91} << QList<int>{0x04}
        << QList<int>{0x04} << false;
    QTest::newRow("broadcast: 10 repetitions, relays cleared")
        << &choicefield::kBroadcastMode << true << QList<int>{92, 90, 91} << QList<int>{0, 12, 5}
        << QList<int>{10, 0, 0} << true;
    // applyBroadcastMode by itself would clear the relays here, as its own test shows with a count
    // of 5. storeChoice must therefore notice that broadcast is already set and leave the image
    // alone.
    QTest::newRow("broadcast when shown: nothing")
        << &choicefield::kBroadcastMode << true << QList<int>{92, 90, 91} << QList<int>{5, 12, 5}
        << QList<int>{5, 12, 5} << false;
    QTest::newRow("normal: relays kept")
        << &choicefield::kNormalMode << true << QList<int>{92, 90, 91} << QList<int>{5, 12, 5}
        << QList<int>{0, 12, 5} << true;
}

void TestImage::choiceTableStoresAndShows()
{
    QFETCH(const ChoiceField *, choice);
    QFETCH(bool, checked);
    QFETCH(QList<int>, cells);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    QFETCH(bool, changed);
    const ChoiceField *f = choice;
    CellImage image = testsupport::kStartImage;
    for (int i = 0; i < cells.size(); ++i)
        image[cells[i]] = static_cast<std::uint8_t>(before[i]);
    // Copied after the `before` values are in, so the comparison covers the whole image and cells
    // missing from the row must stay unchanged.
    CellImage expected = image;
    for (int i = 0; i < cells.size(); ++i)
        expected[cells[i]] = static_cast<std::uint8_t>(after[i]);

    QCOMPARE(storeChoice(image, *f, checked), changed);
    QCOMPARE(image, expected);
    QCOMPARE(choiceChecked(image, *f), checked);
}

// The number is padded with blanks on the left up to `digits`. The width is a minimum, so 1200
// with 3 digits is not cut.
void TestImage::setStringPads_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("7") << 3 << 7 << "  7";
    QTest::newRow("255") << 3 << 255 << "255";
    QTest::newRow("1200") << 5 << 1200 << " 1200";
    QTest::newRow("65535") << 5 << 65535 << "65535";
    QTest::newRow("longer stays whole") << 3 << 1200 << "1200";
}

void TestImage::setStringPads()
{
    QFETCH(int, digits);
    QFETCH(int, data);
    QFETCH(QString, text);
    QCOMPARE(setString(digits, data), text);
}

// A device as the customer's report shows it: only what the window shows in its mode and
// option bits, the values a programming leaves in the device, no cell numbers.
void TestImage::describedAsShown_data()
{
    QTest::addColumn<CellImage>("image");
    QTest::addColumn<QStringList>("lines");
    // The common ending of the first and the broadcast row: both relays at entry 0 with the
    // momentary function, then the versions. The listener row writes out its own ending because
    // its relays differ.
    const QStringList relays{"Funktion Relais 1",
                             "  Betriebsart mit überwachter Funkstrecke: keine Änderung bei Fehler "
                             "(Schaltbetrieb)",
                             "  Tast-Funktion",
                             "Funktion Relais 2",
                             "  Betriebsart mit überwachter Funkstrecke: keine Änderung bei Fehler "
                             "(Schaltbetrieb)",
                             "  Tast-Funktion",
                             "Version: 1.25",
                             "Firmware: 2.10"};
    // The base of all three rows; the two images below are copies with a few cells changed. All
    // three options are on here, so every address, option and time line appears.
    CellImage supervised = testsupport::kStartImage;
    supervised[cell::kReceiveFrom] = 7;
    supervised[cell::kOwnAddress] = 2;
    supervised[cell::kTargetAddress] = 3;
    supervised[cell::kFlags] = flag::kTransmitSelf | flag::kAckRequired | flag::kCyclicRequired;
    setPair(supervised, cell::kReportInterval, 5);
    // The text shows both the raw count and its length in seconds: 1200 x 0.01 sec is 12.00 sec.
    setPair(supervised, cell::kErrorAfterNoAck, 1200);
    setPair(supervised, cell::kErrorAfterNoMsgA, 16);
    supervised[cell::kRadioTimeout] = 7; // programming sends 100, 100, 35 whatever the file holds
    supervised[cell::kFirmwareMajor] = 2;
    supervised[cell::kFirmwareMinor] = 10;
    QTest::newRow("normal mode, sends, both supervisions")
        << supervised
        << QStringList{"Adressen",
                       "  A  Empfang von Adresse: 7",
                       "  B  eigene Adresse:      2",
                       "  C  Ziel-Adresse:        3",
                       "Betriebsart: Normalbetrieb",
                       "Optionen",
                       "  selbst senden: ja",
                       "  Rückmeldung erforderlich: ja",
                       "  zykl. Meldung erforderlich: ja",
                       "Zeiten",
                       "  autom. Meldeintervall B: 5 sec",
                       "  Fehlerzustand nach 1200 x 0.01 sec (12.00 sec) ohne Antwort von C",
                       "  Fehlerzustand nach 16 sec ohne Nachricht von A"} +
               relays;

    // Without own sending, the target address, the acknowledgement line and the times that depend
    // on it are gone. As cyclic messages are off too, no time is left and the heading "Zeiten"
    // goes as well.
    CellImage listener = supervised;
    listener[cell::kFlags] = flag::kAckRequired; // the bit stays, its box is hidden
    // Entry 1 in the low bits selects the behaviour text, and the unit bit makes the on-time of 30
    // read "30 x 1sec".
    listener[cell::kRelay1] = relay::kTimerFunction | relay::kUnitSeconds | 1;
    setPair(listener, cell::kOnTimeRelay1, 30);
    // The low bits 3 show as entry 2. The timer function is still named for it, but no line with
    // an on-time follows.
    listener[cell::kRelay2] = relay::kTimerFunction | 3; // no timer box for this entry
    QTest::newRow("normal mode, a listener, timer relays")
        << listener
        << QStringList{"Adressen",
                       "  A  Empfang von Adresse: 7",
                       "  B  eigene Adresse:      2",
                       "Betriebsart: Normalbetrieb",
                       "Optionen",
                       "  selbst senden: nein",
                       "  zykl. Meldung erforderlich: nein",
                       "Funktion Relais 1",
                       "  Betriebsart mit überwachter Funkstrecke: Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> Schaltbetrieb",
                       "  Timer-Funktion",
                       "  Timer Relais 1: 30 x 1sec",
                       "Funktion Relais 2",
                       "  Betriebsart mit überwachter Funkstrecke: Fehler -> abgefallen  ;  "
                       "Empfang o.k. -> angezogen",
                       "  Timer-Funktion",
                       "Version: 1.25",
                       "Firmware: 2.10"};

    // The option bits and supervision times copied from the base are still set, yet broadcast mode
    // hides their lines and address A. The mode cell's 4 appears as the number of repetitions.
    CellImage broadcast = supervised;
    broadcast[cell::kMode] = 4;
    broadcast[cell::kRelay1] = relay::kTimerFunction | 1; // cleared by the programming
    QTest::newRow("broadcast mode")
        << broadcast
        << QStringList{"Adressen",
                       "  B  eigene Adresse:      2",
                       "  C  Ziel-Adresse:        3",
                       "Betriebsart: Broadcastbetrieb, Wiederholungen: 4",
                       "Zeiten",
                       "  autom. Meldeintervall B: 5 sec"} +
               relays;
}

void TestImage::describedAsShown()
{
    QFETCH(CellImage, image);
    QFETCH(QStringList, lines);
    // The lines are compared as a list, so their order, indentation and inner spacing count too.
    QCOMPARE(describeAsShown(image), lines);
}

// This main creates no application object, so tests added here must not need an event loop or
// widgets.
QTEST_APPLESS_MAIN(TestImage)
#include "tst_image.moc"
