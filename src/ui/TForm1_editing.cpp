// Field editing: every control of the main window edits the configuration image.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "NumberFields.h"
#include "NumberReader.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstring>
#include <initializer_list>

using namespace zarvik;

namespace {
// Key code of Return and keypad Enter as the KeyUp handlers receive it.
constexpr quint16 kKeyReturn = 13;

// The factory fields select their text on a click only, not when the focus enters.
bool selectsOnFocusEnter(const QString &field)
{
    return field != QLatin1String("timeoutprot") && field != QLatin1String("repeattime") &&
           field != QLatin1String("repeatcnt");
}

// Focus that moves to the menu bar (Alt), a popup (a menu) or another window stays with
// the field as far as the window is concerned: no commit on leaving, no selection on
// coming back. Only moving to another control of the window leaves a field.
bool withinWindow(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// Turns the low-level events of the number fields into their Click, Exit and KeyUp
// handlers. Each event is first handled by the field itself, so that a click's cursor
// placement or a focus change is complete before the handler selects or commits.
class NumberFieldEvents : public QObject
{
public:
    explicit NumberFieldEvents(TForm1 *form) : m_form(form) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QByteArray name = watched->objectName().toLatin1();
        switch (event->type()) {
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (!withinWindow(reason) || !selectsOnFocusEnter(watched->objectName()))
                return false;
            deliver(watched, event);
            m_form->numberFieldClick(name.constData());
            return true;
        }
        case QEvent::FocusOut: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            deliver(watched, event);
            // A field hidden by a refresh loses the focus too; its text was just written
            // from the image by that refresh, so there is nothing to commit.
            if (withinWindow(reason) && static_cast<QWidget *>(watched)->isVisible())
                m_form->numberFieldExit(name.constData());
            return true;
        }
        case QEvent::MouseButtonRelease:
            // The field places the cursor on press and release; select after both.
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            deliver(watched, event);
            m_form->numberFieldClick(name.constData());
            return true;
        case QEvent::MouseButtonDblClick:
            if (watched->objectName() != QLatin1String("timeoutBC"))
                return false;
            deliver(watched, event);
            m_form->numberFieldClick(name.constData());
            return true;
        case QEvent::KeyRelease: {
            auto *keyEvent = static_cast<QKeyEvent *>(event);
            if (keyEvent->isAutoRepeat())
                return false;
            deliver(watched, event);
            const int key = keyEvent->key();
            quint16 code = (key == Qt::Key_Return || key == Qt::Key_Enter) ? kKeyReturn
                           : key <= 0xFFFF                                 ? quint16(key)
                                                                           : 0;
            m_form->numberFieldKeyUp(name.constData(), code, keyEvent->modifiers());
            return true;
        }
        default:
            return false;
        }
    }

private:
    static void deliver(QObject *watched, QEvent *event)
    {
        // QWidget::event() is protected, QObject::event() is public.
        static_cast<QObject *>(watched)->event(event);
    }

    TForm1 *m_form;
};
} // namespace

void TForm1::setupEditing()
{
    Ui::TForm1 &u = *ui;

    m_numberFieldEvents = std::make_unique<NumberFieldEvents>(this);
    for (QLineEdit *edit : m_numberEdits)
        edit->installEventFilter(m_numberFieldEvents.get());

    // clicked() comes from the user only (mouse, Space, arrow keys in a radio group); the
    // refresh sets check states with setChecked(), which must not run these actions.
    connect(u.CBtransmit, &QCheckBox::clicked, this, &TForm1::CBtransmitClick);
    connect(u.CB_BC, &QCheckBox::clicked, this, &TForm1::CB_BCClick);
    connect(u.CB_AB, &QCheckBox::clicked, this, &TForm1::CB_ABClick);
    connect(u.RBF11, &QRadioButton::clicked, this, &TForm1::RBF11Click);
    connect(u.RBF12, &QRadioButton::clicked, this, &TForm1::RBF12Click);
    connect(u.RBF21, &QRadioButton::clicked, this, &TForm1::RBF21Click);
    connect(u.RBF22, &QRadioButton::clicked, this, &TForm1::RBF22Click);
    connect(u.RBT11, &QRadioButton::clicked, this, &TForm1::RBT11Click);
    connect(u.RBT12, &QRadioButton::clicked, this, &TForm1::RBT12Click);
    connect(u.RBT21, &QRadioButton::clicked, this, &TForm1::RBT21Click);
    connect(u.RBT22, &QRadioButton::clicked, this, &TForm1::RBT22Click);
    connect(u.RBnormal, &QRadioButton::clicked, this, &TForm1::RBnormalClick);
    connect(u.RBbroadcast, &QRadioButton::clicked, this, &TForm1::RBbroadcastClick);

    for (QComboBox *list : {u.VRelais1, u.VRelais2}) {
        // The typed text chooses an entry; it never becomes a new one.
        list->setInsertPolicy(QComboBox::NoInsert);
        const auto change = list == u.VRelais1 ? &TForm1::VRelais1Change : &TForm1::VRelais2Change;
        connect(list, &QComboBox::activated, this, change);
        connect(list->lineEdit(), &QLineEdit::textEdited, this, change);
    }

    // Of each radio group only the checked button is a Tab stop, also for groups that
    // have not had the focus yet; the arrow keys move within the group.
    for (QRadioButton *button : {u.RBnormal, u.RBbroadcast, u.RBF11, u.RBF12, u.RBF21, u.RBF22,
                                 u.RBT11, u.RBT12, u.RBT21, u.RBT22}) {
        const auto tabStop = [button](bool checked) {
            button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        };
        tabStop(button->isChecked());
        connect(button, &QRadioButton::toggled, this, tabStop);
    }
}

QLineEdit *TForm1::numberEdit(const char *field) const
{
    const auto fields = numberFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (std::strcmp(fields[i].name, field) == 0)
            return m_numberEdits[i];
    }
    Q_ASSERT_X(false, "numberEdit", field);
    return nullptr;
}

void TForm1::numberFieldClick(const char *field)
{
    numberEdit(field)->selectAll();
}

void TForm1::numberFieldExit(const char *field)
{
    const NumberField *entry = findNumberField(QLatin1String(field));
    Q_ASSERT(entry);
    const std::int64_t value = checkin(entry->maximum(), numberEdit(field)->text());
    storeFieldValue(EDATA, *entry, value);
    // A stored 0 in `burst` means normal mode; the refresh switches the window to it.
    showdata();
}

void TForm1::numberFieldKeyUp(const char *field, quint16 &Key, Qt::KeyboardModifiers)
{
    if (Key != kKeyReturn)
        return;
    numberFieldExit(field);
    numberEdit(field)->selectAll();
}

void TForm1::flagBoxClick(QAbstractButton *box, std::uint8_t flag)
{
    setBit(EDATA, cell::kFlags, flag, box->isChecked());
    showdata();
}

void TForm1::CBtransmitClick()
{
    flagBoxClick(ui->CBtransmit, flag::kTransmitSelf);
}

void TForm1::CB_BCClick()
{
    flagBoxClick(ui->CB_BC, flag::kAckRequired);
}

void TForm1::CB_ABClick()
{
    flagBoxClick(ui->CB_AB, flag::kCyclicRequired);
}

void TForm1::relayBitClick(int cellIndex, std::uint8_t mask, bool on)
{
    // The buttons show the image, so the image tells whether the clicked button was
    // checked before: Qt reports a click on the checked button of a group as well.
    if (hasBit(EDATA, cellIndex, mask) == on)
        return;
    setBit(EDATA, cellIndex, mask, on);
    showdata();
}

void TForm1::RBF11Click()
{
    relayBitClick(cell::kRelay1, relay::kTimerFunction, false);
}

void TForm1::RBF12Click()
{
    relayBitClick(cell::kRelay1, relay::kTimerFunction, true);
}

void TForm1::RBF21Click()
{
    relayBitClick(cell::kRelay2, relay::kTimerFunction, false);
}

void TForm1::RBF22Click()
{
    relayBitClick(cell::kRelay2, relay::kTimerFunction, true);
}

void TForm1::RBT11Click()
{
    relayBitClick(cell::kRelay1, relay::kUnitSeconds, false);
}

void TForm1::RBT12Click()
{
    relayBitClick(cell::kRelay1, relay::kUnitSeconds, true);
}

void TForm1::RBT21Click()
{
    relayBitClick(cell::kRelay2, relay::kUnitSeconds, false);
}

void TForm1::RBT22Click()
{
    relayBitClick(cell::kRelay2, relay::kUnitSeconds, true);
}

void TForm1::RBnormalClick()
{
    if (!isBroadcastMode(EDATA))
        return; // already checked
    applyNormalMode(EDATA);
    showdata();
}

void TForm1::RBbroadcastClick()
{
    if (isBroadcastMode(EDATA))
        return; // already checked
    applyBroadcastMode(EDATA);
    showdata();
}

void TForm1::relayListChange(QComboBox *list, int cellIndex)
{
    // The entry is the one whose text the list shows; typed text that matches none is no
    // selection. Either way the refresh then shows the entry that was stored.
    setRelayBehaviour(EDATA, cellIndex, list->findText(list->currentText(), Qt::MatchExactly));
    showdata();
}

void TForm1::VRelais1Change()
{
    relayListChange(ui->VRelais1, cell::kRelay1);
}

void TForm1::VRelais2Change()
{
    relayListChange(ui->VRelais2, cell::kRelay2);
}
