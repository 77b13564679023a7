#pragma once

#include "ConfigImage.h"

#include <QObject>
#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QWidget;

namespace Ui {
class TForm1;
}

namespace zarvik {

class NumberFieldEditor;
struct ChoiceField;

// The configuration controls of the main window and the image they show and edit. The
// controls hold no values of their own: show() rewrites every one of them from the image,
// and every editing action changes the image and asks for that refresh (edited()). The
// number fields, check boxes and radio buttons are bound once each to their table rows;
// the relay lists choose bits 0-1 of their cell.
class ImageView : public QObject
{
    Q_OBJECT
public:
    ImageView(const Ui::TForm1 &controls, QWidget *window, CellImage &image);
    ~ImageView() override;

    // The refresh of the configuration controls. The image first gets what every refresh
    // does to it (applyShowRules: entering broadcast mode from a normal-mode display clears
    // cells 90/91); the relay lists are enabled exactly while normal mode is shown. Check
    // states are set with setChecked(), which emits no clicked(): the editing actions are
    // bound to clicked(), so a refresh runs none of them.
    void show();

signals:
    // The image changed: the window refreshes.
    void edited();

private:
    // The widgets of one relay group, so both relays share one code path.
    struct RelayControls
    {
        int cell;
        QComboBox *behaviour;
        QRadioButton *momentary;
        QRadioButton *timer;
        QGroupBox *timerBox;
    };
    struct ChoiceBinding
    {
        QAbstractButton *button;
        const ChoiceField *field;
    };

    // A check box or radio button clicked: its bit by its table row.
    void choiceClicked(const ChoiceBinding &binding);
    // A relay list: bits 0-1 of its cell from the entry whose text the list shows; a text
    // that is no entry gives 0.
    void relayListChanged(const RelayControls &relay);
    void showChoices();
    void showNormalMode();
    void showBroadcastMode();
    void showRelayBehaviour(const RelayControls &relay);
    RelayControls relayControls(int relay) const;

    const Ui::TForm1 &u;
    CellImage &EDATA;
    // The number fields. Owned here rather than by Qt parenthood so that it is gone before
    // the window's destruction moves the focus.
    std::unique_ptr<NumberFieldEditor> m_numberFields;
    std::vector<ChoiceBinding> m_choices;
    // The mode the last refresh showed; the window starts in normal mode.
    Mode m_shownMode = Mode::Normal;
};

} // namespace zarvik
