// The display refresh: every control of the main window from the configuration image.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "NumberFieldEditor.h"

#include <QSignalBlocker>
#include <initializer_list>

using namespace zarvik;

namespace {
void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}
} // namespace

void TForm1::showdata()
{
    Ui::TForm1 &u = *ui;

    const bool cyclic = hasBit(EDATA, cell::kFlags, flag::kCyclicRequired);
    u.CB_AB->setChecked(cyclic);
    u.PfehlerAB->setVisible(cyclic);

    const bool ack = hasBit(EDATA, cell::kFlags, flag::kAckRequired);
    u.CB_BC->setChecked(ack);
    u.PfehlerBC->setVisible(ack);

    const bool transmit = hasBit(EDATA, cell::kFlags, flag::kTransmitSelf);
    u.CBtransmit->setChecked(transmit);
    if (!transmit)
        u.PfehlerBC->hide();

    u.P02->setVisible(u.CBtransmit->isChecked());
    u.Pziel->setVisible(u.CBtransmit->isChecked());

    u.same1->hide();
    u.same2->hide();

    m_shownMode = applyModeChangeOnShow(EDATA, m_shownMode);
    // The relay lists can be used exactly while normal mode is shown.
    u.VRelais1->setEnabled(m_shownMode == Mode::Normal);
    u.VRelais2->setEnabled(m_shownMode == Mode::Normal);
    if (m_shownMode == Mode::Broadcast)
        showBroadcastMode();
    else
        showNormalMode();

    const RelayControls relay1 = relayControls(1);
    const RelayControls relay2 = relayControls(2);
    showRelayFunction(relay1);
    showRelayFunction(relay2);

    stampToolVersion(EDATA);
    u.Version->setText(QString::fromLatin1(kToolVersionText));
    u.Version->adjustSize();
    u.Firmware->setText(firmwareText(EDATA));
    u.Firmware->adjustSize();

    u.SB1Panel1->setText(m_openDialogFileName);
    u.SB1Panel0->setText(portName());

    showRelayBehaviour(relay1);
    showRelayBehaviour(relay2);

    // Last, from the image as the rules above left it.
    m_numberFields->show();
}

void TForm1::showNormalMode()
{
    Ui::TForm1 &u = *ui;
    u.RBnormal->setChecked(true);

    setShown({u.Psys, u.WerkPanel, u.Pwdh}, false);
    setShown({u.Pfrom, u.CBtransmit, u.Prueck, u.Pautointervall, u.P04, u.P_CB_AB, u.P01}, true);

    if (u.CBtransmit->isChecked()) {
        const bool sameStation = EDATA[cell::kTargetAddress] == EDATA[cell::kReceiveFrom];
        u.same1->setVisible(sameStation);
        u.same2->setVisible(sameStation);
        u.P03->show();
        u.P04->setVisible(u.CB_BC->isChecked());
    } else {
        setShown({u.Prueck, u.Pautointervall, u.P03, u.P04}, false);
    }
}

void TForm1::showBroadcastMode()
{
    Ui::TForm1 &u = *ui;
    u.RBbroadcast->setChecked(true);

    setShown({u.Psys, u.PfehlerAB, u.P_CB_AB, u.PfehlerBC, u.Pfrom, u.P01, u.P02, u.CBtransmit,
              u.Prueck, u.P04},
             false);
    setShown({u.Pwdh, u.Pziel, u.P03, u.Pautointervall}, true);
}

void TForm1::showRelayFunction(const RelayControls &relay)
{
    const bool timerFunction = hasBit(EDATA, relay.cell, relay::kTimerFunction);
    (timerFunction ? relay.timer : relay.momentary)->setChecked(true);
    relay.timerBox->setVisible(timerFunction);

    const bool seconds = hasBit(EDATA, relay.cell, relay::kUnitSeconds);
    (seconds ? relay.seconds : relay.hundredths)->setChecked(true);
}

void TForm1::showRelayBehaviour(const RelayControls &relay)
{
    const int k = relayBehaviourIndex(EDATA[relay.cell]);
    {
        // Selecting from the refresh is not the user's choice: no change action runs.
        const QSignalBlocker blocker(relay.behaviour);
        relay.behaviour->setCurrentIndex(k);
    }
    // Releasing on a link error and energising on good reception leaves no room for the
    // momentary or timer function.
    const bool functionFree = k != 2;
    relay.momentary->setEnabled(functionFree);
    relay.timer->setEnabled(functionFree);
    if (!functionFree)
        relay.timerBox->hide();
}

TForm1::RelayControls TForm1::relayControls(int relay) const
{
    const Ui::TForm1 &u = *ui;
    if (relay == 1)
        return {cell::kRelay1, u.VRelais1, u.RBF11, u.RBF12, u.RBT11, u.RBT12, u.Timer1Box};
    return {cell::kRelay2, u.VRelais2, u.RBF21, u.RBF22, u.RBT21, u.RBT22, u.Timer2Box};
}
