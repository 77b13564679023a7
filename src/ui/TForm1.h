#pragma once

#include "ConfigImage.h"
#include "FileDialogs.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QColor;
class QDragEnterEvent;
class QDropEvent;
class QLineEdit;
class QMenu;
class QTimer;
class Thelpform;

namespace zarvik {
class BytePort;
class Exchange;
class ExchangeControls;
class ImageView;
class PortMenu;
class SafeProgramming;
class StatusLine;
class TrafficLog;
class TrafficWindow;
struct Outcome;
struct ProgrammingResult;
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
    // On another port than the serial one, e.g. a test's scripted device.
    explicit TForm1(std::unique_ptr<zarvik::BytePort> port, QWidget *parent = nullptr);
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
    // display clears cells 90/91 (zarvik::applyModeChangeOnShow); the relay lists are
    // enabled exactly while normal mode is shown. Check states are set with setChecked(),
    // which emits no clicked(): handlers of user clicks must be bound to clicked() so a
    // refresh does not run them.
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
    // Every editing action changes EDATA and ends with showdata(); the status line is
    // never touched. The number fields are zarvik::NumberFieldEditor's.

    // Check boxes: cell 9 bit 0, 1 and 2, set while checked.
    void CBtransmitClick();
    void CB_BCClick();
    void CB_ABClick();
    // Relay function (bit 2) and time unit (bit 3) of cells 90 and 91. A click on the
    // button that is already checked runs nothing.
    void RBF11Click();
    void RBF12Click();
    void RBF21Click();
    void RBF22Click();
    void RBT11Click();
    void RBT12Click();
    void RBT21Click();
    void RBT22Click();
    // Normal mode: cell 92 := 0, relay lists enabled. Broadcast mode: cell 92 := 10 when
    // it is 0, cells 90/91 := 0, relay lists disabled. Nothing when already in that mode.
    void RBnormalClick();
    void RBbroadcastClick();
    // Relay lists: bits 0-1 of cell 90/91 from the entry whose text the list shows; a
    // text that is no entry gives 0.
    void VRelais1Change();
    void VRelais2Change();

private:
    // Binds the editing events of all controls; called once by the constructor.
    void setupEditing();
    // The configuration controls and the image. Owned here rather than by Qt parenthood so
    // that its number fields are gone before the window's destruction moves the focus.
    std::unique_ptr<zarvik::ImageView> m_view;

public:
    // ---- device exchange and port -----------------------------------------------------
    // The serial port ("COM1" at start) and the exchange state machine holding RXTXData,
    // CellCounter, ReadActive, ProgActive and the reply timer Timer1; both are children of
    // the window. The COM port menu items, the two large buttons, the gauge and the status
    // line `info` follow them.
    zarvik::BytePort *RS232 = nullptr;
    zarvik::Exchange *exchange = nullptr;

    // "Auslesen" and "Daten &empfangen" start a read-out, "Programmieren" and
    // "Daten &senden" a programming. Only the two buttons are locked while one runs.
    void LeseButtonClick();
    void ProgButtonClick();
    // Before the program ends on a stop signal (logout, kill): a running exchange is
    // cancelled without a word and the port closed. Nothing is asked or saved.
    void shutDown();

    // ---- safety nets --------------------------------------------------------------------
    // "Vor dem Programmieren sichern", "Nach dem Programmieren prüfen" and "Protokoll…":
    // see zarvik::ExchangeControls.
    QAction *backupBeforeItem() const;
    QAction *checkAfterItem() const;
    QAction *trafficItem() const;
    void setBackupFolder(const QString &folder);
    zarvik::TrafficLog &trafficLog() const;
    // Null until "Protokoll…" was first chosen.
    zarvik::TrafficWindow *trafficWindow() const;
    void Protokoll1Click();

    // The port menu: "COM1".."COM4"; the rest of the choice is the port menu's.
    void COM11Click();
    void COM21Click();
    void COM31Click();
    void COM41Click();
    zarvik::PortMenu &portMenu() const { return *m_portMenu; }

    // Writes the status line `info`: text, colour (an invalid colour keeps the current
    // one) and a longer explanation shown as its tool tip. A text wider than the label
    // takes a second line in the free band above it; only what does not fit into two
    // lines is elided in the middle, and the whole text then leads the tool tip.
    void showStatus(const QString &text, const QColor &colour, const QString &detail);
    // The whole text of the status line, however the label shows it.
    QString infoText() const;

private:
    // Binds the exchange, the two buttons, the gauge, the status line and the port menu;
    // called once by the constructor.
    void setupExchange();
    // An error for the user in a message box that leaves the event loop running.
    void showErrorBox(const QString &text);

    zarvik::ExchangeControls *m_exchangeControls = nullptr; // a child of the window
    std::unique_ptr<zarvik::StatusLine> m_status;           // the status line `info`

    zarvik::PortMenu *m_portMenu = nullptr; // child of the Kommunikation menu

public:
    // ---- configuration files ----------------------------------------------------------
    // "&Speichern": SaveDialog1, then the image, the port name and the firmware label into
    // the chosen .rt1 file (zarvik::rt1::saveFile: replaced only when all of it was
    // written, or written in place). A saved name becomes OpenDialog1's name.
    void Speichern1Click();
    // "&Laden": OpenDialog1, then DateiGeladen. A load changes the image and the port name
    // only as a whole; a file that fails anywhere leaves both as they were. The one
    // exception is a port that cannot be reopened under the loaded name: the cells stay.
    // A load that does not fail, a cancelled one included, gives SaveDialog1 OpenDialog1's
    // name. Every case ends with showdata().
    void Laden1Click();
    // What "&Laden" does once the dialog named `path`: the same load, status texts and
    // dialog names. Also used for a file named at start and for a dropped file.
    void loadFileNamed(const QString &path);
    // The 144 lines of a file into Memo1.
    void BuildFile();
    // Reads the file OpenDialog1 names into Memo1, the image and the port name, reports
    // success and refreshes. False when the load failed: nothing is reported then, and
    // errorDetail says why.
    bool DateiGeladen(QString &errorDetail);
    // Replaces the platform's dialogs, e.g. by a test's answers.
    void setFileDialogs(std::unique_ptr<zarvik::FileDialogs> dialogs);
    // File name held by the save dialog ("default.rt1" at start).
    QString saveDialogFileName() const { return m_saveDialogFileName; }

private:
    // Status line text in black, or in red with one beep; `detail` becomes its tool tip.
    void showFileStatus(const QString &text, bool error, const QString &detail = {});

    // OpenDialog1's file name is m_openDialogFileName, also shown in the status bar.
    QString m_saveDialogFileName = QStringLiteral("default.rt1");
    std::unique_ptr<zarvik::FileDialogs> m_fileDialogs = std::make_unique<zarvik::QtFileDialogs>();

public:
    // ---- help -------------------------------------------------------------------------
    // "&Hilfe": shows the help window modally and returns when it is closed. The event
    // loop runs on meanwhile, so a running exchange goes on.
    void MHilfeClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A single local .rt1 file dropped anywhere on the window is loaded by loadFileNamed();
    // anything else is refused already when the drag enters.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void setupFrame();
    // Makes the window, and none of its controls, the target of drops.
    void setupDrop();
    void setupAppearance();

    std::unique_ptr<Ui::TForm1> ui;
    Thelpform *m_helpForm = nullptr;
    QString m_openDialogFileName;
};
