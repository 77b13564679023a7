// Field editing: every control of the main window edits the configuration image.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "NumberFieldEditor.h"

#include <initializer_list>

using namespace zarvik;

void TForm1::setupEditing()
{
    Ui::TForm1 &u = *ui;

    m_numberFields = std::make_unique<NumberFieldEditor>(this, EDATA);
    connect(m_numberFields.get(), &NumberFieldEditor::committed, this, &TForm1::showdata);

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
        // The label above the lists does not say which relay a screen reader is in.
        const QString name = QStringLiteral("Relais %1: Betriebsart mit überwachter Funkstrecke")
                                 .arg(list == u.VRelais1 ? 1 : 2);
        list->setAccessibleName(name);
        list->lineEdit()->setAccessibleName(name);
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
