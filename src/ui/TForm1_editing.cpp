// Field editing: every control of the main window edits the configuration image through
// ImageView; the Part-named handlers of the controls forward to it.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "ImageView.h"

using namespace zarvik;

void TForm1::setupEditing()
{
    Ui::TForm1 &u = *ui;

    m_view = std::make_unique<ImageView>(u, this, EDATA);
    connect(m_view.get(), &ImageView::edited, this, &TForm1::showdata);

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
    connect(u.VRelais1, &QComboBox::activated, this, &TForm1::VRelais1Change);
    connect(u.VRelais1->lineEdit(), &QLineEdit::textEdited, this, &TForm1::VRelais1Change);
    connect(u.VRelais2, &QComboBox::activated, this, &TForm1::VRelais2Change);
    connect(u.VRelais2->lineEdit(), &QLineEdit::textEdited, this, &TForm1::VRelais2Change);
}

void TForm1::CBtransmitClick()
{
    m_view->flagClicked(ui->CBtransmit, flag::kTransmitSelf);
}

void TForm1::CB_BCClick()
{
    m_view->flagClicked(ui->CB_BC, flag::kAckRequired);
}

void TForm1::CB_ABClick()
{
    m_view->flagClicked(ui->CB_AB, flag::kCyclicRequired);
}

void TForm1::RBF11Click()
{
    m_view->relayBitClicked(cell::kRelay1, relay::kTimerFunction, false);
}

void TForm1::RBF12Click()
{
    m_view->relayBitClicked(cell::kRelay1, relay::kTimerFunction, true);
}

void TForm1::RBF21Click()
{
    m_view->relayBitClicked(cell::kRelay2, relay::kTimerFunction, false);
}

void TForm1::RBF22Click()
{
    m_view->relayBitClicked(cell::kRelay2, relay::kTimerFunction, true);
}

void TForm1::RBT11Click()
{
    m_view->relayBitClicked(cell::kRelay1, relay::kUnitSeconds, false);
}

void TForm1::RBT12Click()
{
    m_view->relayBitClicked(cell::kRelay1, relay::kUnitSeconds, true);
}

void TForm1::RBT21Click()
{
    m_view->relayBitClicked(cell::kRelay2, relay::kUnitSeconds, false);
}

void TForm1::RBT22Click()
{
    m_view->relayBitClicked(cell::kRelay2, relay::kUnitSeconds, true);
}

void TForm1::RBnormalClick()
{
    m_view->normalClicked();
}

void TForm1::RBbroadcastClick()
{
    m_view->broadcastClicked();
}

void TForm1::VRelais1Change()
{
    m_view->relayListChanged(ui->VRelais1, cell::kRelay1);
}

void TForm1::VRelais2Change()
{
    m_view->relayListChanged(ui->VRelais2, cell::kRelay2);
}
