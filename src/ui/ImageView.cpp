#include "ImageView.h"
#include "ui_TForm1.h"

#include "ChoiceFields.h"
#include "ControlBindings.h"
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

    for (const ChoiceControl &control : choiceControls()) {
        auto *button = window->findChild<QAbstractButton *>(QLatin1String(control.name));
        Q_ASSERT_X(button, "ImageView", control.name);
        m_choices.push_back({button, control.field});
    }
    // clicked() comes from the user only (mouse, Space, arrow keys in a radio group); the
    // refresh sets check states with setChecked(), which must not run these actions.
    for (const ChoiceBinding &binding : m_choices)
        connect(binding.button, &QAbstractButton::clicked, this,
                [this, binding] { choiceClicked(binding); });

    for (int relay : {1, 2}) {
        const RelayControls controls = relayControls(relay);
        QComboBox *list = controls.behaviour;
        // The typed text chooses an entry; it never becomes a new one.
        list->setInsertPolicy(QComboBox::NoInsert);
        // The label above the lists does not say which relay a screen reader is in.
        const QString name =
            QStringLiteral("Relais %1: Betriebsart mit überwachter Funkstrecke").arg(relay);
        list->setAccessibleName(name);
        list->lineEdit()->setAccessibleName(name);
        const auto changed = [this, controls] { relayListChanged(controls); };
        connect(list, &QComboBox::activated, this, changed);
        connect(list->lineEdit(), &QLineEdit::textEdited, this, changed);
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
    m_shownMode = applyShowRules(EDATA, m_shownMode);
    showChoices();

    u.PfehlerAB->setVisible(u.CB_AB->isChecked());
    u.PfehlerBC->setVisible(u.CB_BC->isChecked() && u.CBtransmit->isChecked());
    u.P02->setVisible(u.CBtransmit->isChecked());
    u.Pziel->setVisible(u.CBtransmit->isChecked());

    u.same1->hide();
    u.same2->hide();

    // The relay lists can be used exactly while normal mode is shown.
    u.VRelais1->setEnabled(m_shownMode == Mode::Normal);
    u.VRelais2->setEnabled(m_shownMode == Mode::Normal);
    if (m_shownMode == Mode::Broadcast)
        showBroadcastMode();
    else
        showNormalMode();

    for (int relay : {1, 2}) {
        const RelayControls controls = relayControls(relay);
        controls.timerBox->setVisible(controls.timer->isChecked());
        showRelayBehaviour(controls);
    }

    // Last, from the image as the rules above left it.
    m_numberFields->show();
}

void ImageView::showChoices()
{
    for (const auto &[button, field] : m_choices) {
        const bool checked = choiceChecked(EDATA, *field);
        // A radio button is unchecked by checking the other one of its group.
        if (checked || !button->autoExclusive())
            button->setChecked(checked);
    }
}

void ImageView::showNormalMode()
{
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
    setShown({u.Psys, u.PfehlerAB, u.P_CB_AB, u.PfehlerBC, u.Pfrom, u.P01, u.P02, u.CBtransmit,
              u.Prueck, u.P04},
             false);
    setShown({u.Pwdh, u.Pziel, u.P03, u.Pautointervall}, true);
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
        return {cell::kRelay1, u.VRelais1, u.RBF11, u.RBF12, u.Timer1Box};
    return {cell::kRelay2, u.VRelais2, u.RBF21, u.RBF22, u.Timer2Box};
}

void ImageView::choiceClicked(const ChoiceBinding &binding)
{
    // The controls show the image, so the image tells whether a radio button was checked
    // before: Qt reports a click on the checked button of a group as well.
    if (storeChoice(EDATA, *binding.field, binding.button->isChecked()))
        emit edited();
}

void ImageView::relayListChanged(const RelayControls &relay)
{
    // The entry is the one whose text the list shows; typed text that matches none is no
    // selection. Either way the refresh then shows the entry that was stored.
    QComboBox *list = relay.behaviour;
    setRelayBehaviour(EDATA, relay.cell, list->findText(list->currentText(), Qt::MatchExactly));
    emit edited();
}

} // namespace zarvik
