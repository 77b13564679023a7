#pragma once

#include "ConfigImage.h"

#include <QObject>
#include <cstdint>
#include <memory>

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

// The configuration controls of the main window and the image they show and edit. The
// controls hold no values of their own: show() rewrites every one of them from the image,
// and every editing action changes the image and asks for that refresh (edited()).
class ImageView : public QObject
{
    Q_OBJECT
public:
    ImageView(const Ui::TForm1 &controls, QWidget *window, CellImage &image);
    ~ImageView() override;

    // The refresh of the configuration controls. Mode changes that a refresh finds are
    // applied here directly: entering broadcast mode from a normal-mode display clears
    // cells 90/91 (applyModeChangeOnShow); the relay lists are enabled exactly while
    // normal mode is shown. Check states are set with setChecked(), which emits no
    // clicked(): the editing actions are bound to clicked(), so a refresh runs none of them.
    void show();

    // The editing actions.
    // Check boxes: cell 9's flag set while checked.
    void flagClicked(QAbstractButton *box, std::uint8_t flag);
    // A relay's function or time unit bit; a click on the button already checked runs
    // nothing.
    void relayBitClicked(int cellIndex, std::uint8_t mask, bool on);
    // Normal mode: cell 92 := 0. Broadcast mode: cell 92 := 10 when it is 0, cells 90/91
    // := 0. Nothing when already in that mode.
    void normalClicked();
    void broadcastClicked();
    // A relay list: bits 0-1 of its cell from the entry whose text the list shows; a text
    // that is no entry gives 0.
    void relayListChanged(QComboBox *list, int cellIndex);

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
        QRadioButton *hundredths;
        QRadioButton *seconds;
        QGroupBox *timerBox;
    };

    void showNormalMode();
    void showBroadcastMode();
    void showRelayFunction(const RelayControls &relay);
    void showRelayBehaviour(const RelayControls &relay);
    RelayControls relayControls(int relay) const;

    const Ui::TForm1 &u;
    CellImage &EDATA;
    // The number fields. Owned here rather than by Qt parenthood so that it is gone before
    // the window's destruction moves the focus.
    std::unique_ptr<NumberFieldEditor> m_numberFields;
    // The mode the last refresh showed; the window starts in normal mode.
    Mode m_shownMode = Mode::Normal;
};

} // namespace zarvik
