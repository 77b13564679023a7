// Field editing: the main window's controls, driven like a user, edit the image.
#include "BeepCounter.h"
#include "ConfigImage.h"
#include "TForm1.h"
#include "TestSupport.h"
#include "WindowRig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

using namespace zarvik;
using testsupport::WindowRig;

namespace {
// Clicks into the field (which selects its whole text) and types over it.
void typeInto(QLineEdit *edit, const QString &text)
{
    // The click lands in the middle of the field. Both checks after it must hold before typing
    // starts: without the selection the keys would be inserted into the old text instead of
    // replacing it. A check that fails here returns from typeInto only, and the calling test
    // carries on.
    QTest::mouseClick(edit, Qt::LeftButton);
    QVERIFY(edit->hasFocus());
    QCOMPARE(edit->selectedText(), edit->text());
    // keyClicks with an empty string sends no key and would leave the old text standing, so an
    // empty entry is made by deleting the selection.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}

// An empty field counts as not selected: its selected text equals its text, both being empty, and
// a check on it would otherwise pass without showing anything.
bool wholeTextSelected(const QLineEdit *edit)
{
    return !edit->text().isEmpty() && edit->selectedText() == edit->text();
}

// Walks the tab chain with real Tab keys and returns the object names in the order visited,
// beginning with the given widget. The walk ends when the focus is back at that widget. If it
// never gets back, the 40-step limit ends the loop, and the overlong list fails the caller's
// comparison.
QStringList tabStops(QWidget *first)
{
    first->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (int i = 0; i < 40; ++i) {
        QWidget *w = QApplication::focusWidget();
        // At i = 0 the focus is still on the starting widget itself, so only a later visit counts
        // as the end of the round.
        if (i > 0 && w == first)
            break;
        // A lost focus is entered as a name of its own, so it shows up in the comparison instead
        // of dereferencing a null pointer.
        names << (w ? w->objectName() : QStringLiteral("<none>"));
        QTest::keyClick(w, Qt::Key_Tab);
    }
    return names;
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row. Each test builds and activates a WindowRig
// of its own, since key clicks and focus changes need an active window.
class TestEditing : public QObject
{
    Q_OBJECT

private slots:
    void checkinThroughField_data();
    void checkinThroughField();
    void enterCommitsAndSelects_data();
    void enterCommitsAndSelects();
    void clickSelectsWholeText_data();
    void clickSelectsWholeText();
    void focusEnterSelects_data();
    void focusEnterSelects();
    void refreshReplacesUncommittedText();
    void menuKeepsUncommittedText();
    void leavingTheWindowKeepsUncommittedText();
    void reportIntervalSetsRetryCount_data();
    void reportIntervalSetsRetryCount();
    void broadcastAndBack();
    void burstCommitDecidesMode_data();
    void burstCommitDecidesMode();
    void relayList_data();
    void relayList();
    void typedListTextWithoutMatchGivesZero();
    void uncheckTransmitClearsBitZeroOnly();
    void bitButtons_data();
    void bitButtons();
    void keyboardTogglesRunActions();
    void fieldCommitsBeforeBoxToggles();
    void keyboardOrder_data();
    void keyboardOrder();
};

// The rows fix what a commit makes of a text: the value stored, whether it beeps, and how the
// field shows the value afterwards. The shown text is padded with blanks on the left, to 3
// characters in Adr_self and to 5 in timeoutBC.
void TestEditing::checkinThroughField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cellIndex"); // the field's cell, or the low cell of its pair
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high"); // -1: single cell
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("shown");

    // A single cell holds 0 to 255. 300 is stored as the upper limit, with one beep, and the next
    // row takes -1 to the lower limit in the same way.
    QTest::newRow("above max") << "Adr_self"
                               << "300" << 10 << 255 << -1 << 1 << "255";
    QTest::newRow("negative") << "Adr_self"
                              << "-1" << 10 << 0 << -1 << 1 << "  0";
    // Text that is no number is not refused: it stores 0 and beeps. An empty field, in the next
    // row, counts as such a text.
    QTest::newRow("letters") << "Adr_self"
                             << "abc" << 10 << 0 << -1 << 1 << "  0";
    QTest::newRow("empty") << "Adr_self"
                           << "" << 10 << 0 << -1 << 1 << "  0";
    // Blanks before a number are accepted silently, while the next row's blank behind the number
    // makes the whole text invalid: "7 " stores 0, not 7.
    QTest::newRow("leading blanks") << "Adr_self"
                                    << "  7" << 10 << 7 << -1 << 0 << "  7";
    QTest::newRow("trailing blank") << "Adr_self"
                                    << "7 " << 10 << 0 << -1 << 1 << "  0";
    // Hexadecimal input is accepted with the prefixes $, x and 0x. $FF gives 255, and x10 and 0x10
    // both give 16.
    QTest::newRow("dollar hex") << "Adr_self"
                                << "$FF" << 10 << 255 << -1 << 0 << "255";
    QTest::newRow("x hex") << "Adr_self"
                           << "x10" << 10 << 16 << -1 << 0 << " 16";
    QTest::newRow("0x hex") << "timeoutBC"
                            << "0x10" << 69 << 16 << 0 << 0 << "   16";
    // A pair is stored low cell first: 1200 = 4 * 256 + 176, so cell 69 gets 176 and cell 70 gets
    // 4.
    QTest::newRow("pair") << "timeoutBC"
                          << "1200" << 69 << 176 << 4 << 0 << " 1200";
    // The upper limit of a pair is 65535, which is 255 in both cells. 99999 is brought down to it
    // with one beep.
    QTest::newRow("pair above max") << "timeoutBC"
                                    << "99999" << 69 << 255 << 255 << 1 << "65535";
    // The field takes 5 characters: "92233", above the maximum.
    QTest::newRow("beyond int64 typed")
        << "timeoutBC"
        << "9223372036854775808" << 69 << 255 << 255 << 1 << "65535";
}

void TestEditing::checkinThroughField()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(int, cellIndex);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, beeps);
    QFETCH(QString, shown);

    WindowRig w;
    QVERIFY(w.activate());
    // Normal mode with every option: timeoutBC is shown. Start values differ from all rows.
    w.setCells({{cell::kFlags, 7}, {cell::kOwnAddress, 99}, {69, 9}, {70, 9}});
    // The info text is compared again at the end: a commit leaves it as it was, even when the
    // input was corrected.
    const QString info = w.u.info->text();

    // Created after the window is set up and just before the typing, so that the count belongs to
    // this edit.
    BeepCounter beep;
    typeInto(w.field(field), text);
    // Typing alone stores nothing. Moving the focus on with Tab is what commits the field.
    QTest::keyClick(w.field(field), Qt::Key_Tab);

    QCOMPARE(int(w.form.image()[cellIndex]), low);
    // For a single-cell field the table carries -1 here, and the neighbouring cell is left out of
    // the comparison.
    if (high >= 0)
        QCOMPARE(int(w.form.image()[cellIndex + 1]), high);
    QCOMPARE(beep.count(), beeps);
    QCOMPARE(w.field(field)->text(), shown);
    QCOMPARE(w.u.info->text(), info);
}

// Qt reports the main Return key and the keypad's Enter as two different key codes, so each needs
// a row.
void TestEditing::enterCommitsAndSelects_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestEditing::enterCommitsAndSelects()
{
    QFETCH(int, key);
    WindowRig w;
    QVERIFY(w.activate());
    BeepCounter beep;
    // AdrRx stays focused after the key, unlike with Tab. The checks below therefore expect the
    // formatted text, selected again and ready to be typed over.
    typeInto(w.u.AdrRx, "42");
    QTest::keyClick(w.u.AdrRx, Qt::Key(key));

    QCOMPARE(int(w.form.image()[cell::kReceiveFrom]), 42);
    QCOMPARE(w.u.AdrRx->text(), QStringLiteral(" 42"));
    QVERIFY(wholeTextSelected(w.u.AdrRx));
    QVERIFY(w.u.AdrRx->hasFocus());

    // Leaving commits the same text again: same value, no beep, and the refresh after the
    // commit rewrites a field that was changed behind its back.
    const QString ownAddress = w.u.Adr_self->text();
    // setText changes only what is shown. The image keeps the old address, which gives the refresh
    // something to bring back.
    w.u.Adr_self->setText(QStringLiteral("x"));
    QTest::keyClick(w.u.AdrRx, Qt::Key_Tab);
    QCOMPARE(int(w.form.image()[cell::kReceiveFrom]), 42);
    QCOMPARE(w.u.Adr_self->text(), ownAddress);
    // The counter has run since before the typing, so this covers both commits, the one by the key
    // and the one by leaving the field.
    QCOMPARE(beep.count(), 0);
}

void TestEditing::clickSelectsWholeText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("click") << "Adr_fremd1" << false;
    QTest::newRow("double-click timeoutBC") << "timeoutBC" << true;
}

void TestEditing::clickSelectsWholeText()
{
    QFETCH(QString, field);
    QFETCH(bool, doubleClick);
    WindowRig w;
    QVERIFY(w.activate());
    // With all three option bits set timeoutBC is shown. A hidden field could take neither the
    // focus nor the click.
    w.setCells({{cell::kFlags, 7}});
    QLineEdit *edit = w.field(field);
    // Entering the field selects its text, whatever moved the focus there.
    edit->setFocus(Qt::OtherFocusReason);
    QVERIFY(wholeTextSelected(edit));
    // Focus already in the field, cursor placed without a selection.
    edit->deselect();
    // Makes sure the starting point is right. If the selection were still there, the final check
    // would pass even if the click selected nothing.
    QVERIFY(!edit->hasSelectedText());

    // Taken from the field's own size: six pixels in from the right edge, at half height.
    const QPoint inText(edit->width() - 6, edit->height() / 2);
    if (doubleClick)
        QTest::mouseDClick(edit, Qt::LeftButton, {}, inText);
    else
        QTest::mouseClick(edit, Qt::LeftButton, {}, inText);
    QVERIFY(wholeTextSelected(edit));
}

// The second column is the expected selection after a focus change without a click. The false rows
// matter as much as the true ones: they fail if a field starts selecting on focus alone.
void TestEditing::focusEnterSelects_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("selects");
    QTest::newRow("Adr_self") << "Adr_self" << true;
    QTest::newRow("Testzyklus") << "Testzyklus" << true;
    // The factory settings select on a click only.
    QTest::newRow("timeoutprot") << "timeoutprot" << false;
    QTest::newRow("repeattime") << "repeattime" << false;
    QTest::newRow("repeatcnt") << "repeatcnt" << false;
}

void TestEditing::focusEnterSelects()
{
    QFETCH(QString, field);
    QFETCH(bool, selects);
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kFlags, 7}});
    // The factory panel is hidden in both modes; shown here so its fields can take the focus.
    w.u.Psys->show();
    w.u.WerkPanel->show();
    QLineEdit *edit = w.field(field);
    QVERIFY(edit->isVisible());
    // The focus is parked on a button first. If the field already had it, the setFocus below would
    // change nothing and no focus-in event would reach the field.
    w.u.LeseButton->setFocus(Qt::OtherFocusReason);

    // Not by Tab: there the field's own behaviour selects the text anyway.
    edit->setFocus(Qt::OtherFocusReason);

    QVERIFY(edit->hasFocus());
    QCOMPARE(wholeTextSelected(edit), selects);
}

// Typed text lives in the field alone until it is committed. showdata writes the image's values
// into the fields, so the 123 is dropped without being stored: the field shows 7 again and the
// cell still holds 7.
void TestEditing::refreshReplacesUncommittedText()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kOwnAddress, 7}});
    typeInto(w.u.Adr_self, "123");
    QCOMPARE(w.u.Adr_self->text(), QStringLiteral("123"));
    w.form.showdata(); // a refresh for another reason, e.g. a menu command
    QCOMPARE(w.u.Adr_self->text(), QStringLiteral("  7"));
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 7);
}

void TestEditing::menuKeepsUncommittedText()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kOwnAddress, 7}});
    typeInto(w.u.Adr_self, "123");
    // Opening a menu takes the focus to the popup only: nothing is committed.
    w.u.MDatei->popup(w.form.mapToGlobal(QPoint(20, 20)));
    // Showing the popup, and later handing the focus back, may need events to be processed, so
    // these conditions are polled rather than checked once.
    QTRY_VERIFY(w.u.MDatei->isVisible());
    w.u.MDatei->close();
    QTRY_VERIFY(w.u.Adr_self->hasFocus());
    QCOMPARE(w.u.Adr_self->text(), QStringLiteral("123"));
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 7);

    // Alt alone gives the menu bar the focus: no commit either, and no beep.
    BeepCounter beeps;
    // "abc" is chosen because a commit could not go unnoticed: as the "letters" row of
    // checkinThroughField_data shows, it would store 0 and beep. A cell still at 7 and a count of
    // 0 therefore prove that nothing was committed.
    typeInto(w.u.Adr_self, "abc");
    QTest::keyClick(w.u.Adr_self, Qt::Key_Alt);
    QTRY_VERIFY(w.u.MainMenu1->hasFocus());
    // Escape takes the menu bar out of its keyboard mode again. The cell and the beep count are
    // checked after that, so they cover leaving the bar as well as entering it.
    QTest::keyClick(w.u.MainMenu1, Qt::Key_Escape);
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 7);
    QCOMPARE(beeps.count(), 0);
}

void TestEditing::leavingTheWindowKeepsUncommittedText()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kOwnAddress, 7}});
    BeepCounter beeps;
    // A text that would store 0 and beep if it were committed, so the unchanged 7 and the silence
    // are both evidence.
    typeInto(w.u.Adr_self, "abc");

    // Another window takes the activation, and the focus with it: nothing is committed.
    QWidget other;
    other.setGeometry(0, 0, 100, 100);
    other.show();
    other.activateWindow();
    // Activation is settled by the window system, not within the call. Checking the focus without
    // waiting could still see the old state.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!w.u.Adr_self->hasFocus());
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 7);
    QCOMPARE(beeps.count(), 0);

    // Back in the window, the field still holds what was typed.
    w.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.form));
    // The focus returns to the field by itself once the window is active again. The test does not
    // set it, because that is part of what is checked.
    QTRY_VERIFY(w.u.Adr_self->hasFocus());
    QCOMPARE(w.u.Adr_self->text(), QStringLiteral("abc"));
    QCOMPARE(int(w.form.image()[cell::kOwnAddress]), 7);
    QCOMPARE(beeps.count(), 0);
}

// The committed interval also sets the retry count. The rows follow 5 * (interval + 2), limited to
// 255: 1 gives 15, 5 gives 35, 48 gives 250, 49 gives exactly 255, and 50 would give 260 and stays
// at 255. An interval of 0 is the exception and leaves the count alone.
void TestEditing::reportIntervalSetsRetryCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<int>("retryCount"); // cell 62, 77 before

    QTest::newRow("0 leaves it") << "0" << 0 << 0 << 77;
    QTest::newRow("1") << "1" << 1 << 0 << 15;
    QTest::newRow("5") << "5" << 5 << 0 << 35;
    QTest::newRow("48") << "48" << 48 << 0 << 250;
    QTest::newRow("49") << "49" << 49 << 0 << 255;
    QTest::newRow("50") << "50" << 50 << 0 << 255;
    // The interval fills a pair of cells, 300 = 1 * 256 + 44, while the retry count has one cell
    // and stays at its limit.
    QTest::newRow("300") << "300" << 44 << 1 << 255;
}

void TestEditing::reportIntervalSetsRetryCount()
{
    QFETCH(QString, text);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(int, retryCount);
    WindowRig w;
    QVERIFY(w.activate());
    // The start values differ from the expected results: 9 in both interval cells shows that even
    // a 0 is written, and 77 appears only in the row where the count must not change.
    w.setCells({{cell::kFlags, 7}, {cell::kRetryCount, 77}, {63, 9}, {64, 9}});
    typeInto(w.u.Testzyklus, text);
    QTest::keyClick(w.u.Testzyklus, Qt::Key_Tab);
    QCOMPARE(int(w.form.image()[63]), low);
    QCOMPARE(int(w.form.image()[64]), high);
    QCOMPARE(int(w.form.image()[cell::kRetryCount]), retryCount);
}

void TestEditing::broadcastAndBack()
{
    WindowRig w;
    QVERIFY(w.activate());
    // Both relay cells start with bits set, 13 being 1101 in binary, so the zeros expected after
    // the click can only come from switching to broadcast.
    w.setCells({{cell::kRelay1, 13}, {cell::kRelay2, 1}});
    QTest::mouseClick(w.u.RBbroadcast, Qt::LeftButton);

    QCOMPARE(int(w.form.image()[cell::kMode]), 10);
    QCOMPARE(int(w.form.image()[cell::kRelay1]), 0);
    QCOMPARE(int(w.form.image()[cell::kRelay2]), 0);
    for (QComboBox *list : {w.u.VRelais1, w.u.VRelais2}) {
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->currentIndex(), 0);
    }
    // With the relay cells at 0, bits 2 and 3 are clear in both, and these four are the buttons
    // that stand for a clear bit.
    for (QRadioButton *checked : {w.u.RBF11, w.u.RBT11, w.u.RBF21, w.u.RBT21})
        QVERIFY2(checked->isChecked(), qPrintable(checked->objectName()));

    // A second click on the checked button clears nothing.
    w.setCells({{cell::kRelay1, 5}});
    QTest::mouseClick(w.u.RBbroadcast, Qt::LeftButton);
    QCOMPARE(int(w.form.image()[cell::kRelay1]), 5);
    QCOMPARE(int(w.form.image()[cell::kMode]), 10);

    // Going back resets the mode cell and enables the lists, but it neither clears nor restores
    // the relay cells: the 5 set during broadcast is still there.
    QTest::mouseClick(w.u.RBnormal, Qt::LeftButton);
    QCOMPARE(int(w.form.image()[cell::kMode]), 0);
    QVERIFY(w.u.RBnormal->isChecked());
    QVERIFY(w.u.VRelais1->isEnabled());
    QVERIFY(w.u.VRelais2->isEnabled());
    QCOMPARE(int(w.form.image()[cell::kRelay1]), 5);
}

// The mode cell holds the burst value itself, so the field can end the mode it belongs to: 0 is
// normal mode, and 7 is stored as 7 and stays broadcast.
void TestEditing::burstCommitDecidesMode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::newRow("0 returns to normal mode") << "0" << 0;
    QTest::newRow("7 stays broadcast") << "7" << 7;
}

void TestEditing::burstCommitDecidesMode()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    WindowRig w;
    QVERIFY(w.activate());
    // The burst field is visible only in broadcast mode, so the mode has to be entered before the
    // field can be typed into.
    QTest::mouseClick(w.u.RBbroadcast, Qt::LeftButton);
    QVERIFY(w.u.burst->isVisible());

    typeInto(w.u.burst, text);
    QTest::keyClick(w.u.burst, Qt::Key_Tab);

    QCOMPARE(int(w.form.image()[cell::kMode]), mode);
    const bool normal = mode == 0;
    QCOMPARE(w.u.RBnormal->isChecked(), normal);
    QCOMPARE(w.u.RBbroadcast->isChecked(), !normal);
    QCOMPARE(w.u.VRelais1->isEnabled(), normal);
    QCOMPARE(w.u.VRelais2->isEnabled(), normal);
    QCOMPARE(w.u.burst->isVisible(), !normal);
}

void TestEditing::relayList_data()
{
    QTest::addColumn<bool>("popup");
    QTest::newRow("keyboard") << false;
    QTest::newRow("mouse in the popup") << true;
}

void TestEditing::relayList()
{
    QFETCH(bool, popup);
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kRelay1, relay::kTimerFunction}}); // "Timer-Funktion", entry 0
    QVERIFY(w.u.RBF12->isChecked());
    QVERIFY(w.u.Timer1Box->isVisible());

    // Chooses an entry in one of two ways, so the same expectations cover both. A check that fails
    // inside returns from the lambda only.
    const auto pick = [&](int index) {
        QComboBox *list = w.u.VRelais1;
        if (popup) {
            list->showPopup();
            QAbstractItemView *view = list->view();
            QTRY_VERIFY(view->isVisible());
            // visualRect gives the entry's place in the coordinates of the viewport, so the click
            // has to go to the viewport, not to the view.
            const QRect item = view->visualRect(view->model()->index(index, 0));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            QTRY_VERIFY(!view->isVisible());
        } else {
            list->setFocus(Qt::TabFocusReason);
            // The sign gives the direction: from entry 0 to 2 is +2 and two Down keys, from 2 back
            // to 0 is -2 and two Up keys. The keyboard way passes through entry 1, the popup goes
            // straight to the target.
            const int steps = index - list->currentIndex();
            for (int i = 0; i < qAbs(steps); ++i)
                QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        }
    };

    pick(2);
    // The entry's position and the stored value differ here: entry 2 of the list is stored as 3 in
    // the two behaviour bits.
    QCOMPARE(w.form.image()[cell::kRelay1] & relay::kBehaviourMask, 3);
    // The timer bit stays set although its buttons are disabled and the timer box is hidden. That
    // is why choosing entry 0 below brings back exactly the starting value of the cell.
    QVERIFY(w.form.image()[cell::kRelay1] & relay::kTimerFunction);
    QVERIFY(!w.u.RBF11->isEnabled());
    QVERIFY(!w.u.RBF12->isEnabled());
    QVERIFY(!w.u.Timer1Box->isVisible());
    QCOMPARE(w.u.VRelais1->currentIndex(), 2);

    pick(0);
    QCOMPARE(int(w.form.image()[cell::kRelay1]), int(relay::kTimerFunction));
    QVERIFY(w.u.RBF12->isEnabled());
    QVERIFY(w.u.Timer1Box->isVisible());
    QCOMPARE(int(w.form.image()[cell::kRelay2]), 0);
}

void TestEditing::typedListTextWithoutMatchGivesZero()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kRelay2, 0x09}}); // entry 1, time unit 1 s
    QComboBox *list = w.u.VRelais2;
    list->setFocus(Qt::TabFocusReason);
    // Selected so that the Q replaces the entry's text instead of being inserted into it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, "Q");
    // 0x09 is behaviour 1 plus bit 3. Text that matches no entry sets the behaviour bits to 0 and
    // leaves bit 3, which makes 0x08. No Enter or focus change is needed: the typing itself stores
    // it.
    QCOMPARE(int(w.form.image()[cell::kRelay2]), 0x08);
    QCOMPARE(list->currentIndex(), 0);
}

void TestEditing::uncheckTransmitClearsBitZeroOnly()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kFlags, 7}});
    QTest::mouseClick(w.u.CBtransmit, Qt::LeftButton);
    // 7 without bit 0 is 6. The bits of the two other options stay set, yet their panels are
    // hidden as long as bit 0 is clear.
    QCOMPARE(int(w.form.image()[cell::kFlags]), 6);
    QVERIFY(!w.u.CBtransmit->isChecked());
    QVERIFY(!w.u.PfehlerBC->isVisible());
    QVERIFY(!w.u.Prueck->isVisible());
}

// Radio buttons end up checked whether they set or clear their bit, since each choice has a button
// of its own. Only the check box CB_BC is unchecked after clearing.
void TestEditing::bitButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("cellIndex");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("checked"); // the button afterwards

    // Relay bit 2: timer (set) or momentary function; bit 3: on-time in 1 s (set) or 0.01 s.
    // Bits 0-1 stay below 2, so the function buttons are enabled and, with bit 2 set, the
    // unit buttons shown.
    QTest::newRow("RBF12 sets bit 2 of 90") << "RBF12" << 90 << 0x01 << 0x05 << true;
    // In binary 1101 becomes 1001: bit 2 goes, while bit 3 and the behaviour in bits 0 and 1
    // remain.
    QTest::newRow("RBF11 clears bit 2 of 90") << "RBF11" << 90 << 0x0D << 0x09 << true;
    QTest::newRow("RBT12 sets bit 3 of 90") << "RBT12" << 90 << 0x04 << 0x0C << true;
    QTest::newRow("RBT11 clears bit 3 of 90") << "RBT11" << 90 << 0x0D << 0x05 << true;
    QTest::newRow("RBF22 sets bit 2 of 91") << "RBF22" << 91 << 0x08 << 0x0C << true;
    QTest::newRow("RBF21 clears bit 2 of 91") << "RBF21" << 91 << 0x05 << 0x01 << true;
    QTest::newRow("RBT22 sets bit 3 of 91") << "RBT22" << 91 << 0x05 << 0x0D << true;
    QTest::newRow("RBT21 clears bit 3 of 91") << "RBT21" << 91 << 0x0C << 0x04 << true;
    // Acknowledgement required: bit 1 of cell 9; the bits that are not interpreted stay.
    QTest::newRow("CB_BC sets bit 1 of 9") << "CB_BC" << 9 << 0xF5 << 0xF7 << true;
    QTest::newRow("CB_BC clears bit 1 of 9") << "CB_BC" << 9 << 0x83 << 0x81 << false;
}

void TestEditing::bitButtons()
{
    QFETCH(QString, button);
    QFETCH(int, cellIndex);
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, checked);
    WindowRig w;
    QVERIFY(w.activate());
    // Transmitting, both relays momentary in 0.01 s; then the cell of the row.
    w.setCells({{cell::kFlags, 0x01}, {cell::kRelay1, 0x00}, {cell::kRelay2, 0x00}});
    // A second call, so that the row's value is applied over the common starting state, which may
    // have set the same cell.
    w.setCells({{cellIndex, before}});
    const CellImage untouched = w.form.image();
    auto *control = w.form.findChild<QAbstractButton *>(button);
    QVERIFY(control);
    // A click on a hidden or disabled control has no effect. Checking first makes a row with an
    // unsuitable starting value fail here and not as a wrong cell value.
    QVERIFY(control->isVisible() && control->isEnabled());

    QTest::mouseClick(control, Qt::LeftButton);

    QCOMPARE(int(w.form.image()[cellIndex]), after);
    QCOMPARE(control->isChecked(), checked);
    // The expected image is the one before the click with a single cell replaced. Comparing all of
    // it shows that the button changed no other cell.
    CellImage expected = untouched;
    expected[cellIndex] = static_cast<std::uint8_t>(after);
    QVERIFY(w.form.image() == expected);
}

void TestEditing::keyboardTogglesRunActions()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kFlags, 0}});
    w.u.CB_AB->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.u.CB_AB, Qt::Key_Space);
    // The flags start at 0, so equality proves that this one bit was set and no other.
    QCOMPARE(int(w.form.image()[cell::kFlags]), int(flag::kCyclicRequired));

    // Arrow keys move the choice within a radio group.
    w.u.RBnormal->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.u.RBnormal, Qt::Key_Down);
    QVERIFY(w.u.RBbroadcast->isChecked());
    QCOMPARE(int(w.form.image()[cell::kMode]), 10);
    // The arrow key moved the focus along with the choice, so the way back starts from the other
    // button.
    QTest::keyClick(w.u.RBbroadcast, Qt::Key_Up);
    QCOMPARE(int(w.form.image()[cell::kMode]), 0);
}

void TestEditing::fieldCommitsBeforeBoxToggles()
{
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kFlags, 3}, {cell::kTargetAddress, 5}});
    typeInto(w.u.Adr_fremd1, "42");
    // The mouse press takes the focus from the field before the box toggles, so the 42 is
    // committed first. In the other order a refresh could put the old 5 back, as
    // refreshReplacesUncommittedText shows. Both changes must arrive: 42 in the cell, and flags 3
    // with bit 2 added making 7.
    QTest::mouseClick(w.u.CB_AB, Qt::LeftButton);
    QCOMPARE(int(w.form.image()[cell::kTargetAddress]), 42);
    QCOMPARE(int(w.form.image()[cell::kFlags]), 7);
    QVERIFY(w.u.CB_AB->isChecked());
    QVERIFY(w.u.PfehlerAB->isVisible());
}

// A radio group is a single stop, entered at its checked button. The lists therefore depend on the
// cells set in the test: with the timer function on, RBF12 and RBF22 are the stops, not their
// partners.
void TestEditing::keyboardOrder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("stops");

    // All options on, both relays with the timer function: every panel and timer box shown.
    QTest::newRow("normal mode") << 0 << QStringList{"RBnormal",   "CBtransmit", "Adr_self",
                                                     "Adr_fremd1", "AdrRx",      "Testzyklus",
                                                     "CB_BC",      "timeoutBC",  "timeoutAB",
                                                     "CB_AB",      "VRelais1",   "RBT11",
                                                     "TimerR1",    "RBF12",      "RBT21",
                                                     "timerR2",    "VRelais2",   "RBF22",
                                                     "ProgButton", "LeseButton"};
    // Lists disabled, timer boxes hidden.
    QTest::newRow("broadcast mode")
        << 10 << QStringList{"RBbroadcast", "Adr_self", "Adr_fremd1", "Testzyklus", "burst",
                             "RBF11",       "RBF21",    "ProgButton", "LeseButton"};
}

void TestEditing::keyboardOrder()
{
    QFETCH(int, mode);
    QFETCH(QStringList, stops);
    WindowRig w;
    QVERIFY(w.activate());
    w.setCells({{cell::kFlags, 7},
                {cell::kRelay1, relay::kTimerFunction},
                {cell::kRelay2, relay::kTimerFunction},
                {cell::kMode, mode}});
    // The walk must start at the checked button of the group. Tab passes over an unchecked one, so
    // the walk would never return to it and would run to the step limit.
    QWidget *first = mode == 0 ? static_cast<QWidget *>(w.u.RBnormal) : w.u.RBbroadcast;
    BeepCounter beep;
    QCOMPARE(tabStops(first), stops);
    // Tabbing through leaves each field with its own formatted text. None of these commits may
    // count as wrong input.
    QCOMPARE(beep.count(), 0);
}

// Supplies a QApplication, which widgets need. The .moc include below it belongs to the Q_OBJECT
// class defined in this source file.
QTEST_MAIN(TestEditing)
#include "tst_editing.moc"
