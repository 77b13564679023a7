#include "ImageView.h"
#include "ui_TForm1.h"

#include "NumberFieldEditor.h"

#include <QSignalBlocker>
#include <initializer_list>

namespace zarvik {

namespace {
void setShown(std::initializer_list<QWidget *> widgets, bool shown)
{
    for (QWidget *w : widgets)
        w->setVisible(shown);
}
} // namespace

ImageView::ImageView(const Ui::TForm1 &controls, QWidget *window, CellImage &image)
    : u(controls), EDATA(image), m_numberFields(std::make_unique<NumberFieldEditor>(window, image))
{
    connect(m_numberFields.get(), &NumberFieldEditor::committed, this, &ImageView::edited);

    for (QComboBox *list : {u.VRelais1, u.VRelais2}) {
        // The typed text chooses an entry; it never becomes a new one.
        list->setInsertPolicy(QComboBox::NoInsert);
        // The label above the lists does not say which relay a screen reader is in.
        const QString name = QStringLiteral("Relais %1: Betriebsart mit überwachter Funkstrecke")
                                 .arg(list == u.VRelais1 ? 1 : 2);
        list->setAccessibleName(name);
        list->lineEdit()->setAccessibleName(name);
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

ImageView::~ImageView() = default;

void ImageView::show()
{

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

    showRelayBehaviour(relay1);
    showRelayBehaviour(relay2);

    // Last, from the image as the rules above left it.
    m_numberFields->show();
}

void ImageView::showNormalMode()
{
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

void ImageView::showBroadcastMode()
{
    u.RBbroadcast->setChecked(true);

    setShown({u.Psys, u.PfehlerAB, u.P_CB_AB, u.PfehlerBC, u.Pfrom, u.P01, u.P02, u.CBtransmit,
              u.Prueck, u.P04},
             false);
    setShown({u.Pwdh, u.Pziel, u.P03, u.Pautointervall}, true);
}

void ImageView::showRelayFunction(const RelayControls &relay)
{
    const bool timerFunction = hasBit(EDATA, relay.cell, relay::kTimerFunction);
    (timerFunction ? relay.timer : relay.momentary)->setChecked(true);
    relay.timerBox->setVisible(timerFunction);

    const bool seconds = hasBit(EDATA, relay.cell, relay::kUnitSeconds);
    (seconds ? relay.seconds : relay.hundredths)->setChecked(true);
}

void ImageView::showRelayBehaviour(const RelayControls &relay)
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

ImageView::RelayControls ImageView::relayControls(int relay) const
{
    if (relay == 1)
        return {cell::kRelay1, u.VRelais1, u.RBF11, u.RBF12, u.RBT11, u.RBT12, u.Timer1Box};
    return {cell::kRelay2, u.VRelais2, u.RBF21, u.RBF22, u.RBT21, u.RBT22, u.Timer2Box};
}

void ImageView::flagClicked(QAbstractButton *box, std::uint8_t flag)
{
    setBit(EDATA, cell::kFlags, flag, box->isChecked());
    emit edited();
}

void ImageView::relayBitClicked(int cellIndex, std::uint8_t mask, bool on)
{
    // The buttons show the image, so the image tells whether the clicked button was
    // checked before: Qt reports a click on the checked button of a group as well.
    if (hasBit(EDATA, cellIndex, mask) == on)
        return;
    setBit(EDATA, cellIndex, mask, on);
    emit edited();
}

void ImageView::normalClicked()
{
    if (!isBroadcastMode(EDATA))
        return; // already checked
    applyNormalMode(EDATA);
    emit edited();
}

void ImageView::broadcastClicked()
{
    if (isBroadcastMode(EDATA))
        return; // already checked
    applyBroadcastMode(EDATA);
    emit edited();
}

void ImageView::relayListChanged(QComboBox *list, int cellIndex)
{
    // The entry is the one whose text the list shows; typed text that matches none is no
    // selection. Either way the refresh then shows the entry that was stored.
    setRelayBehaviour(EDATA, cellIndex, list->findText(list->currentText(), Qt::MatchExactly));
    emit edited();
}

} // namespace zarvik
