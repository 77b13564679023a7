#pragma once

#include "ConfigImage.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QTimer;
class Thelpform;

namespace zarvik {
class Exchange;
class RS232;
} // namespace zarvik

namespace Ui {
class TForm1;
}

// The main window: every control of the configuration, the menus and the status line.
// It owns the configuration image; the controls hold no values of their own and are
// rewritten from the image by showdata() after every change.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // ---- image and line lists -------------------------------------------------------
    zarvik::CellImage EDATA{};
    QStringList MM;    // receive log of the exchange; kept, never shown
    QStringList Memo1; // line buffer for building and reading configuration files

    // ---- start-up and frame ---------------------------------------------------------
    // Runs once from the constructor: start values, first refresh, start-up timer.
    void FormCreate();
    // The one tick of `inittimer`: help window contacts, web address, focus.
    void inittimerTimer();
    // "E&xit": closes the window, which ends the program. No question, nothing saved.
    void Exit1Click();
    // Beeps and asks the desktop to open "http://" + the caption of `urladd`.
    void urladdDblClick();
    // The help window, created hidden after this window; filled by the start-up timer.
    void setHelpForm(Thelpform *help);
    Thelpform *helpForm() const { return m_helpForm; }

    QTimer *inittimer = nullptr; // one-shot start-up timer, 300 ms

    // ---- display refresh ------------------------------------------------------------
    // Rewrites every control from EDATA and stamps cells 124/125. Mode changes that a
    // refresh finds are applied here directly: entering broadcast mode from a normal-mode
    // display clears cells 90/91 and disables both relay lists; entering normal mode
    // enables them. Check states are set with setChecked(), which emits no clicked():
    // handlers of user clicks must be bound to clicked() so a refresh does not run them.
    void showdata();

    // Name of the serial port shown in the status bar.
    QString portName() const;
    // File name held by the load dialog, shown in the status bar.
    QString openDialogFileName() const { return m_openDialogFileName; }

    // ---- access for tests and tools -------------------------------------------------
    Ui::TForm1 *form() const { return ui.get(); }
    // Text of status bar panel 0 (port) or 1 (file); empty for other indices.
    QString statusPanelText(int panel) const;

    // ---- field editing ----------------------------------------------------------------
    // Commit handlers of the number fields (focus exit, Enter released) and the click
    // actions of check boxes, radio buttons and relay lists go here.

    // ---- device exchange and port -----------------------------------------------------
    // The serial port ("COM1" at start) and the exchange state machine holding RXTXData,
    // CellCounter, ReadActive, ProgActive and the reply timer Timer1; both are children of
    // the window. The COM port menu items, the two large buttons, the gauge and the status
    // line `info` are bound to them.
    zarvik::RS232 *RS232 = nullptr;
    zarvik::Exchange *exchange = nullptr;

    // ---- configuration files ----------------------------------------------------------
    // Laden1Click / Speichern1Click with OpenDialog1 / SaveDialog1; they keep
    // m_openDialogFileName current and fill Memo1.

    // ---- help -------------------------------------------------------------------------
    // MHilfeClick shows helpForm() modally.

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The widgets of one relay group, so both relays share one code path.
    struct RelayControls
    {
        int cell;
        const char *onTimeField;
        QComboBox *behaviour;
        QRadioButton *momentary;
        QRadioButton *timer;
        QRadioButton *hundredths;
        QRadioButton *seconds;
        QGroupBox *timerBox;
    };

    void setupFrame();
    void setupAppearance();
    void writeNumberField(const char *name);
    void showNormalMode();
    void showBroadcastMode();
    void showRelayFunction(const RelayControls &relay);
    void showRelayBehaviour(const RelayControls &relay);
    RelayControls relayControls(int relay) const;

    std::unique_ptr<Ui::TForm1> ui;
    // One entry per row of zarvik::numberFields(), in the same order.
    std::vector<QLineEdit *> m_numberEdits;
    Thelpform *m_helpForm = nullptr;
    QString m_openDialogFileName;
};
