// The display refresh: every control of the main window shows the configuration image.
#include "Appearance.h"
#include "ChoiceFields.h"
#include "ConfigImage.h"
#include "ControlBindings.h"
#include "NumberFields.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "ui_TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace zarvik;
using testsupport::setCells;

namespace {
// Panels and markers whose visibility depends on the mode and the option bits.
const QStringList kModeControls{"Pfrom",   "Pziel",     "CBtransmit",     "P01",    "P02",
                                "P03",     "P04",       "Pautointervall", "Prueck", "PfehlerBC",
                                "P_CB_AB", "PfehlerAB", "Pwdh",           "same1",  "same2",
                                "Psys",    "WerkPanel"};

// Looks the widget up by object name among the form's children. A missing name ends the whole run
// through qFatal, so callers can use the result without a null check.
QWidget *control(const TForm1 &form, const QString &name)
{
    auto *w = form.findChild<QWidget *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// The widget as it draws itself, children included, at `scale` device pixels per pixel.
QImage drawn(QWidget *widget, qreal scale)
{
    // The image is sized in device pixels, while the device pixel ratio lets render() keep working
    // in widget coordinates. A 100 x 50 widget at scale 2 gives a 200 x 100 image.
    QImage image(widget->size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels. The fill gives any spot the widget leaves unpainted the
    // same colour in each drawing, so two drawings can be compared.
    image.fill(Qt::magenta);
    widget->render(&image);
    return image;
}

// How many device pixels two drawings of one widget differ in.
int differingPixels(const QImage &a, const QImage &b)
{
    // Walks the size of `a`, so `b` must be at least as large. Drawings of one widget at one scale
    // meet this as long as the widget is not resized in between.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}
} // namespace

// Qt Test calls the private slots in the order declared here and runs a function once for each row
// of its `_data` partner. Each test function builds its own TForm1, so no row sees cells or widget
// states left by another.
class TestShowdata : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void visibility_data();
    void visibility();
    void checkBoxesFollowBits_data();
    void checkBoxesFollowBits();
    void relayBehaviour_data();
    void relayBehaviour();
    void relayFunctionBits();
    void timerBoxCoversNotes_data();
    void timerBoxCoversNotes();
    void broadcastEntry_data();
    void broadcastEntry();
    void normalEntryEnablesLists();
    void numberFieldTexts_data();
    void numberFieldTexts();
    void refreshOverwritesTypedText();
    void everyNumberFieldInTableOnce();
    void everyChoiceInTableOnce();
    void firmware_data();
    void firmware();
    void stampsToolVersion();
};

void TestShowdata::initTestCase()
{
    // Runs once before the first test function, so each form in these tests is created with the
    // appearance already installed.
    installAppearance();
}

// `shown` is the complete expected set: a name in kModeControls that a row leaves out must be
// hidden. Psys and WerkPanel appear in no row, so they must stay hidden throughout.
void TestShowdata::visibility_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("targetAddress");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("listsEnabled");

    const QStringList normalAlways{"Pfrom", "CBtransmit", "P01", "P_CB_AB"};
    // Shown in normal mode when bit 0 of the flags is set; the listen-only rows lack them.
    const QStringList transmitting{"Pziel", "P02", "P03", "Pautointervall", "Prueck"};
    // These markers need both the transmit bit and a target address of 1 in these rows. Target
    // address 2 or a cleared transmit bit removes them.
    const QStringList same{"same1", "same2"};

    QTest::newRow("normal, transmit")
        << 0x01 << 0 << 1 << normalAlways + transmitting + same << true;
    // Bit 1 brings in P04 and PfehlerBC, but only together with bit 0: the listen-only row with
    // flags 0x02 expects neither.
    QTest::newRow("normal, transmit, ack")
        << 0x03 << 0 << 1 << normalAlways + transmitting + same + QStringList{"P04", "PfehlerBC"}
        << true;
    QTest::newRow("normal, transmit, cyclic")
        << 0x05 << 0 << 1 << normalAlways + transmitting + same + QStringList{"PfehlerAB"} << true;
    QTest::newRow("normal, transmit, ack, cyclic")
        << 0x07 << 0 << 1
        << normalAlways + transmitting + same + QStringList{"P04", "PfehlerBC", "PfehlerAB"}
        << true;
    QTest::newRow("normal, transmit, addresses differ")
        << 0x01 << 0 << 2 << normalAlways + transmitting << true;
    QTest::newRow("normal, listen only") << 0x00 << 0 << 1 << normalAlways << true;
    QTest::newRow("normal, listen only, ack") << 0x02 << 0 << 1 << normalAlways << true;
    // Bit 2 shows PfehlerAB without the transmit bit, unlike the two panels that belong to bit 1.
    QTest::newRow("normal, listen only, cyclic")
        << 0x04 << 0 << 1 << normalAlways + QStringList{"PfehlerAB"} << true;
    QTest::newRow("normal, listen only, ack, cyclic")
        << 0x06 << 0 << 1 << normalAlways + QStringList{"PfehlerAB"} << true;
    // In broadcast mode the flags have no say in the panels. Flags 0x07 with mode 5 and flags 0x00
    // with mode 1 expect the same set, so the particular non-zero mode number does not matter
    // either.
    const QStringList broadcast{"Pziel", "P03", "Pautointervall", "Pwdh"};
    QTest::newRow("broadcast, all bits") << 0x07 << 5 << 1 << broadcast << false;
    QTest::newRow("broadcast, no bits") << 0x00 << 1 << 1 << broadcast << false;
}

void TestShowdata::visibility()
{
    QFETCH(int, flags);
    QFETCH(int, mode);
    QFETCH(int, targetAddress);
    QFETCH(QStringList, shown);
    QFETCH(bool, listsEnabled);

    TForm1 form;
    setCells(form,
             {{cell::kFlags, flags}, {cell::kMode, mode}, {cell::kTargetAddress, targetAddress}});

    // The form is not shown here, so isVisible() would be false for all its children. isHidden()
    // reports the widget's own state instead. The check passes when exactly one of "hidden" and
    // "listed in shown" holds.
    for (const QString &name : kModeControls)
        QVERIFY2(control(form, name)->isHidden() != shown.contains(name), qPrintable(name));
    QCOMPARE(form.form()->VRelais1->isEnabled(), listsEnabled);
    QCOMPARE(form.form()->VRelais2->isEnabled(), listsEnabled);
    // Any mode other than 0 counts as broadcast, so one of the two buttons must be checked and the
    // other not.
    QCOMPARE(form.form()->RBnormal->isChecked(), mode == 0);
    QCOMPARE(form.form()->RBbroadcast->isChecked(), mode != 0);
}

void TestShowdata::checkBoxesFollowBits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("flags"); // bits 0-2 of cell 9
    // Two modes times eight flag values give 16 rows. The boxes must follow their bits in
    // broadcast mode too, where the panels around them may be hidden.
    for (int mode : {0, 3}) {
        for (int flags = 0; flags < 8; ++flags) {
            const QByteArray name =
                (mode == 0 ? "normal, flags " : "broadcast, flags ") + QByteArray::number(flags);
            QTest::newRow(name.constData()) << mode << flags;
        }
    }
}

void TestShowdata::checkBoxesFollowBits()
{
    QFETCH(int, mode);
    QFETCH(int, flags);
    TForm1 form;
    // The upper four bits are set as well, to show that they neither disturb the boxes nor get
    // lost. Flags 5 load as 0xF5: CBtransmit and CB_AB are checked, CB_BC is not, and the cell
    // must still read 0xF5.
    setCells(form, {{cell::kFlags, flags | 0xF0}, {cell::kMode, mode}});
    QCOMPARE(form.form()->CBtransmit->isChecked(), (flags & 1) != 0);
    QCOMPARE(form.form()->CB_BC->isChecked(), (flags & 2) != 0);
    QCOMPARE(form.form()->CB_AB->isChecked(), (flags & 4) != 0);
    // The refresh leaves the uninterpreted bits alone.
    QCOMPARE(int(form.image()[cell::kFlags]), flags | 0xF0);
}

void TestShowdata::relayBehaviour_data()
{
    QTest::addColumn<int>("relay");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("functionFree");

    // `bits` is the two-bit behaviour in the low end of the relay cell. Values 2 and 3 both select
    // item 2, and with that item the function buttons are locked.
    for (int relay : {1, 2}) {
        const QByteArray r = "relay " + QByteArray::number(relay);
        QTest::newRow(r + ", 0") << relay << 0 << 0 << true;
        QTest::newRow(r + ", 1") << relay << 1 << 1 << true;
        QTest::newRow(r + ", 2") << relay << 2 << 2 << false;
        QTest::newRow(r + ", 3") << relay << 3 << 2 << false;
    }
}

void TestShowdata::relayBehaviour()
{
    QFETCH(int, relay);
    QFETCH(int, bits);
    QFETCH(int, item);
    QFETCH(bool, functionFree);

    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    QComboBox *list = relay == 1 ? u.VRelais1 : u.VRelais2;
    QRadioButton *momentary = relay == 1 ? u.RBF11 : u.RBF21;
    QRadioButton *timer = relay == 1 ? u.RBF12 : u.RBF22;
    QGroupBox *box = relay == 1 ? u.Timer1Box : u.Timer2Box;
    const int cellIndex = relay == 1 ? cell::kRelay1 : cell::kRelay2;

    // Timer function set: the box would be shown if the behaviour left room for it.
    const auto value = static_cast<std::uint8_t>(bits | relay::kTimerFunction);
    // The spy is created after the form and before the load, so it counts just the index changes
    // signalled by the refresh.
    QSignalSpy changed(list, &QComboBox::currentIndexChanged);
    setCells(form, {{cellIndex, value}});

    QCOMPARE(list->currentIndex(), item);
    // The list has a typing line, and currentText() returns what stands there. Comparing it with
    // the item's text catches a line that did not follow the selection.
    QCOMPARE(list->currentText(), list->itemText(item));
    QCOMPARE(momentary->isEnabled(), functionFree);
    QCOMPARE(timer->isEnabled(), functionFree);
    // With behaviour 2 or 3 the timer button is disabled but stays checked, because the function
    // bit is still set in the cell. The box is hidden all the same, so its visibility depends on
    // the behaviour as well as on the function bit.
    QCOMPARE(timer->isChecked(), true);
    QCOMPARE(box->isHidden(), !functionFree);
    // Selecting from the refresh runs no change action, and the value 2 stays in the cell.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(form.image()[cellIndex], value);
}

void TestShowdata::relayFunctionBits()
{
    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    // The two relays get opposite settings, so a mix-up of the relays or of the function and unit
    // bits shows. The unit button follows its bit even while the timer box is hidden.
    setCells(form, {{cell::kRelay1, relay::kUnitSeconds}, {cell::kRelay2, relay::kTimerFunction}});
    QVERIFY(u.RBF11->isChecked());
    QVERIFY(u.RBT12->isChecked());
    QVERIFY(u.Timer1Box->isHidden());
    QVERIFY(u.RBF22->isChecked());
    QVERIFY(u.RBT21->isChecked());
    QVERIFY(!u.Timer2Box->isHidden());

    // Swapping the two values on the same form checks that the refresh also takes back what it set
    // before: each button pair and each box must flip.
    setCells(form, {{cell::kRelay1, relay::kTimerFunction}, {cell::kRelay2, relay::kUnitSeconds}});
    QVERIFY(u.RBF12->isChecked());
    QVERIFY(u.RBT11->isChecked());
    QVERIFY(!u.Timer1Box->isHidden());
    QVERIFY(u.RBF21->isChecked());
    QVERIFY(u.RBT22->isChecked());
    QVERIFY(u.Timer2Box->isHidden());
}

void TestShowdata::timerBoxCoversNotes_data()
{
    QTest::addColumn<int>("relayCell");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<qreal>("scale");
    // Drawing at two device pixels per pixel as well finds slivers of a note that a drawing at 100
    // % might not resolve.
    for (const qreal scale : {1.0, 2.0}) {
        const QByteArray at = " at " + QByteArray::number(int(scale * 100)) + " %";
        QTest::newRow("relay 1" + at) << int(cell::kRelay1) << "Timer1Box"
                                      << QStringList{"Label12", "Label13", "Label14"} << scale;
        QTest::newRow("relay 2" + at) << int(cell::kRelay2) << "Timer2Box"
                                      << QStringList{"Label8", "Label6", "Label11"} << scale;
    }
}

void TestShowdata::timerBoxCoversNotes()
{
    QFETCH(int, relayCell);
    QFETCH(QString, box);
    QFETCH(QStringList, notes);
    QFETCH(qreal, scale);
    TForm1 form;
    QWidget *timerBox = control(form, box);
    QWidget *group = timerBox->parentWidget();
    // The notes are shown again before returning. The calls below need this, because C++ leaves
    // open which of the two arguments is drawn first, and the complete drawing must contain the
    // notes in either order.
    const auto drawnWithoutNotes = [&] {
        for (const QString &note : notes)
            control(form, note)->hide();
        const QImage image = drawn(group, scale);
        for (const QString &note : notes)
            control(form, note)->show();
        return image;
    };

    // Hidden: the notes can be read where the box would be.
    setCells(form, {{relayCell, 0}});
    QVERIFY(timerBox->isHidden());
    // This proves that the comparison can see the notes at all. Without it, the zero expected
    // below would also be met by notes that draw nothing.
    QVERIFY(differingPixels(drawn(group, scale), drawnWithoutNotes()) > 0);

    // Shown: the group looks the same with its notes as without them, so no part of a note
    // shows through the box or beside it.
    setCells(form, {{relayCell, relay::kTimerFunction}});
    QVERIFY(!timerBox->isHidden());
    QCOMPARE(differingPixels(drawn(group, scale), drawnWithoutNotes()), 0);
}

// Both rows load relay cells 5 and 12; the columns hold what must be left afterwards. Entering
// broadcast from normal mode clears both to 0, while a load with broadcast already on display
// keeps them. The first row relies on a new form starting in normal mode.
void TestShowdata::broadcastEntry_data()
{
    QTest::addColumn<bool>("broadcastShown");
    QTest::addColumn<int>("relay1");
    QTest::addColumn<int>("relay2");
    QTest::addColumn<int>("item1");

    QTest::newRow("normal shown: relay functions cleared") << false << 0 << 0 << 0;
    QTest::newRow("broadcast shown: relay functions kept") << true << 5 << 12 << 1;
}

void TestShowdata::broadcastEntry()
{
    QFETCH(bool, broadcastShown);
    QFETCH(int, relay1);
    QFETCH(int, relay2);
    QFETCH(int, item1);

    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    if (broadcastShown) {
        setCells(form, {{cell::kMode, 1}});
        QVERIFY(u.RBbroadcast->isChecked());
    }
    // An image as a read-out or a load brings it.
    setCells(form, {{cell::kMode, 5}, {cell::kRelay1, 5}, {cell::kRelay2, 12}});

    QCOMPARE(form.image()[cell::kMode], 5);
    QCOMPARE(form.image()[cell::kRelay1], relay1);
    QCOMPARE(form.image()[cell::kRelay2], relay2);
    QVERIFY(u.RBbroadcast->isChecked());
    QVERIFY(!u.VRelais1->isEnabled());
    QVERIFY(!u.VRelais2->isEnabled());
    QCOMPARE(u.VRelais1->currentIndex(), item1);
    QCOMPARE(u.RBF12->isChecked(), relay1 != 0);
    QCOMPARE(u.Timer1Box->isHidden(), relay1 == 0);
    QCOMPARE(u.RBF22->isChecked(), relay2 != 0);
    QCOMPARE(u.RBT22->isChecked(), relay2 != 0);
    // A zero here identifies the row whose cells were cleared. The controls must show the cleared
    // cells, not the 5 and 12 that were loaded.
    if (relay1 == 0) {
        QVERIFY(u.RBF11->isChecked());
        QVERIFY(u.RBT11->isChecked());
        QVERIFY(u.RBF21->isChecked());
        QVERIFY(u.RBT21->isChecked());
        QCOMPARE(u.VRelais2->currentIndex(), 0);
        QVERIFY(u.Timer2Box->isHidden());
    }
}

void TestShowdata::normalEntryEnablesLists()
{
    TForm1 form;
    const Ui::TForm1 &u = *form.form();
    // Broadcast comes first so that the lists are really disabled; otherwise the enabled state
    // checked below could simply be the one the form started with.
    setCells(form, {{cell::kMode, 10}});
    QVERIFY(!u.VRelais1->isEnabled());

    setCells(form, {{cell::kMode, 0}, {cell::kRelay1, 4}});
    QVERIFY(u.RBnormal->isChecked());
    QVERIFY(u.VRelais1->isEnabled());
    QVERIFY(u.VRelais2->isEnabled());
    // Entering normal mode changes no relay function.
    QCOMPARE(form.image()[cell::kRelay1], 4);
}

void TestShowdata::numberFieldTexts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("lowCell");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high"); // -1: single cell
    QTest::addColumn<QString>("text");

    // Every other cell holds 100 + its number (100..227): a field showing the wrong cell
    // or the two cells of its pair swapped shows another text.
    QTest::newRow("Adr_self 7") << "Adr_self" << 10 << 7 << -1 << "  7";
    QTest::newRow("Adr_self 255") << "Adr_self" << 10 << 255 << -1 << "255";
    QTest::newRow("AdrRx") << "AdrRx" << 13 << 42 << -1 << " 42";
    QTest::newRow("Adr_fremd1") << "Adr_fremd1" << 11 << 0 << -1 << "  0";
    QTest::newRow("timeoutprot") << "timeoutprot" << 60 << 99 << -1 << " 99";
    QTest::newRow("repeattime") << "repeattime" << 61 << 250 << -1 << "250";
    QTest::newRow("repeatcnt") << "repeatcnt" << 62 << 5 << -1 << "  5";
    // The low cell comes first: 44 + 1 * 256 = 300. Two-cell values are padded with spaces to five
    // characters, single cells to three.
    QTest::newRow("Testzyklus") << "Testzyklus" << 63 << 44 << 1 << "  300";
    QTest::newRow("timeoutBC 1200") << "timeoutBC" << 69 << 176 << 4 << " 1200";
    QTest::newRow("timeoutAB 65535") << "timeoutAB" << 71 << 255 << 255 << "65535";
    QTest::newRow("timeoutAB 256") << "timeoutAB" << 71 << 0 << 1 << "  256";
    QTest::newRow("burst") << "burst" << 92 << 3 << -1 << "  3";
    // 16 + 39 * 256 = 10000, which fills all five characters and needs no padding.
    QTest::newRow("TimerR1") << "TimerR1" << 65 << 16 << 39 << "10000";
    QTest::newRow("timerR2") << "timerR2" << 67 << 9 << 0 << "    9";
}

void TestShowdata::numberFieldTexts()
{
    QFETCH(QString, field);
    QFETCH(int, lowCell);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(QString, text);

    TForm1 form;
    CellImage cells;
    for (int i = 0; i < kCellCount; ++i)
        cells[i] = static_cast<std::uint8_t>(100 + i);
    cells[lowCell] = static_cast<std::uint8_t>(low);
    // For a single-cell field the next cell keeps its filler, so reading a pair by mistake is
    // noticed. Adr_self 7 would then show 7 + 111 * 256 = 28423.
    if (high >= 0)
        cells[lowCell + 1] = static_cast<std::uint8_t>(high);
    form.loadImage(cells);
    QCOMPARE(form.findChild<QLineEdit *>(field)->text(), text);
}

void TestShowdata::refreshOverwritesTypedText()
{
    TForm1 form;
    form.show();
    // The window must be on screen before setFocus(), because keyboard focus takes effect only in
    // a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLineEdit *typed = form.form()->Adr_self;
    typed->setFocus();
    // The typing lines of the relay lists are line edits too, but they show item texts and not
    // numbers, so they are left out.
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
        if (!qobject_cast<QComboBox *>(edit->parentWidget()))
            edit->setText(QStringLiteral("x"));
    }
    setCells(form, {{cell::kOwnAddress, 7}});

    // The start image, own address 7; the field with the focus too.
    const QList<std::pair<const char *, const char *>> texts{
        {"Adr_self", "  7"},     {"Adr_fremd1", "  1"},  {"AdrRx", "  1"},
        {"timeoutprot", "100"},  {"repeattime", "100"},  {"repeatcnt", " 35"},
        {"Testzyklus", "    5"}, {"timeoutBC", " 1200"}, {"timeoutAB", "   16"},
        {"burst", "  0"},        {"TimerR1", "    0"},   {"timerR2", "    0"}};
    for (const auto &[name, text] : texts)
        QCOMPARE(form.findChild<QLineEdit *>(QLatin1String(name))->text(), QLatin1String(text));
}

void TestShowdata::everyNumberFieldInTableOnce()
{
    TForm1 form;
    QStringList windowFields;
    for (QLineEdit *edit : form.findChildren<QLineEdit *>()) {
        if (qobject_cast<QComboBox *>(edit->parentWidget()))
            continue; // the typing line of a relay list
        windowFields << edit->objectName();
        // The user can type exactly as many characters as the refresh writes.
        const NumberControl *control = findNumberControl(edit->objectName());
        // Must stay ahead of the digits() comparison: on a missing table entry QVERIFY2 leaves the
        // function before the null pointer is used.
        QVERIFY2(control, qPrintable(edit->objectName()));
        QCOMPARE(edit->maxLength(), control->field->digits());
    }
    QStringList tableFields;
    for (const NumberControl &control : numberControls())
        tableFields << QString::fromLatin1(control.name);

    // removeDuplicates() returns how many entries it removed, so 0 means that no name stands in
    // the table twice.
    QCOMPARE(tableFields.removeDuplicates(), 0);
    // Window order and table order need not agree, so both lists are sorted. The comparison then
    // also finds a table entry without a field in the window.
    windowFields.sort();
    tableFields.sort();
    QCOMPARE(windowFields, tableFields);
}

void TestShowdata::everyChoiceInTableOnce()
{
    TForm1 form;
    QStringList windowChoices;
    // QAbstractButton covers push buttons as well; the casts keep just the check boxes and radio
    // buttons, which are the ones the choice table must name.
    for (QAbstractButton *button : form.findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
            windowChoices << button->objectName();
    }
    QStringList tableChoices;
    for (const ChoiceControl &control : choiceControls())
        tableChoices << QString::fromLatin1(control.name);

    QCOMPARE(tableChoices.removeDuplicates(), 0);
    windowChoices.sort();
    tableChoices.sort();
    QCOMPARE(windowChoices, tableChoices);
}

void TestShowdata::firmware_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");

    QTest::newRow("fresh") << 0 << 0 << "0.0";
    QTest::newRow("2.5") << 2 << 5 << "2.5";
    // Major and minor are two whole numbers joined by a dot, not a decimal fraction: minor 10 must
    // appear as "2.10" and not be shortened to "2.1".
    QTest::newRow("2.10") << 2 << 10 << "2.10";
    QTest::newRow("11.1") << 11 << 1 << "11.1";
    QTest::newRow("255.255") << 255 << 255 << "255.255";
}

void TestShowdata::firmware()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, text);

    TForm1 form;
    setCells(form, {{cell::kFirmwareMajor, major}, {cell::kFirmwareMinor, minor}});
    QCOMPARE(form.form()->Firmware->text(), text);
    // The label grows with its text.
    QVERIFY(form.form()->Firmware->width() >=
            form.form()->Firmware->fontMetrics().horizontalAdvance(text));
}

void TestShowdata::stampsToolVersion()
{
    TForm1 form;
    // A copy of the new form's own image, so apart from the two version cells set below the load
    // brings nothing new.
    CellImage before = form.image();
    before[cell::kToolVersionMajor] = 7;
    before[cell::kToolVersionMinor] = 0;

    form.loadImage(before);

    // The label is checked against the tool's own version text, not against the 7 and 0 put into
    // the cells.
    QCOMPARE(form.form()->Version->text(), QString::fromLatin1(kToolVersionText));
    // Nothing else of a normal-mode image changes.
    QVERIFY(form.image() == testsupport::shownImage(before));
}

QTEST_MAIN(TestShowdata)
#include "tst_showdata.moc"
