#pragma once

#include "ConfigImage.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>

class QAction;
class QColor;
class QDragEnterEvent;
class QDropEvent;
class Thelpform;

namespace zarvik {
class BytePort;
class Exchange;
class ExchangeControls;
class FileCommands;
class ImageView;
class PortMenu;
class RestoreDialog;
class SiteCheckWindow;
class StatusLine;
class TrafficRecorder;
} // namespace zarvik

namespace Ui {
class TForm1;
}

// The main window: every control of the configuration, the menus and the status line.
// It owns the configuration image; the controls hold no values of their own and are
// rewritten from the image by showdata() after every change. Its parts are classes of
// their own, handed out to tools and tests: ImageView (the configuration controls),
// ExchangeControls (read-out, programming, safety nets), TrafficRecorder ("Protokoll…"),
// PortMenu (the port choice), FileCommands and StatusLine.
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    // On another port than the serial one, e.g. a test's scripted device.
    explicit TForm1(std::unique_ptr<zarvik::BytePort> port, QWidget *parent = nullptr);
    ~TForm1() override;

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
    // The help window; without one, "Hilfe" makes it when first chosen.
    void setHelpForm(Thelpform *help);
    // "&Hilfe": shows the help window modally and returns when it is closed. The event
    // loop runs on meanwhile, so a running exchange goes on.
    void MHilfeClick();
    // "Anlage prüfen…": the one site window beside this one, made on first use, bound to
    // this window's image, port, exchange and file commands. A top-level window of its own:
    // neither stands above the other, each is minimised alone; it closes with this one.
    zarvik::SiteCheckWindow *showSiteCheck();
    zarvik::SiteCheckWindow *siteCheckWindow() const { return m_siteWindow.get(); }
    // Brings this window forward, also from the taskbar.
    void bringForward();

    // ---- display refresh ------------------------------------------------------------
    // Rewrites every control from the image (see ImageView::show) and stamps cells
    // 124/125; the labels of the versions and the status bar's port and file names too.
    // Then imageChanged().
    void showdata();

    // ---- device exchange and port ---------------------------------------------------
    // "Auslesen" and "Daten &empfangen" start a read-out, "Programmieren" and
    // "Daten &senden" a programming. Only the two buttons are locked while one runs.
    void LeseButtonClick();
    void ProgButtonClick();
    // Before the program ends on a stop signal (log-off, shutdown, kill): a programming
    // underway is finished first, anything else cancelled at once (see
    // zarvik::ExchangeControls::shutDown); then the port is closed and `ended` hears what
    // became of the exchange (empty when none ran). Nothing is asked or saved.
    void shutDown(std::function<void(const QString &what)> ended);
    // "Sicherung &zurückspielen…": the backups in a dialog modal to this window, the one at
    // `path` chosen (else the newest), read from the folder as it is now. Also offered after a
    // programming that failed part-way with a backup taken before it.
    zarvik::RestoreDialog *showRestore(const QString &path = {});

    // ---- configuration files --------------------------------------------------------
    // "&Speichern": SaveDialog1, then the image, the port name and the firmware label into
    // the chosen .rt1 file (zarvik::rt1::saveFile: replaced only when all of it was
    // written, or written in place). A saved name becomes OpenDialog1's name.
    void Speichern1Click();
    // "&Laden": OpenDialog1, then the file it names is read. A load changes the image and the port
    // name only as a whole; a file that fails anywhere leaves both as they were. The one exception
    // is a port that cannot be reopened under the loaded name: the cells stay. A load that does not
    // fail, a cancelled one included, gives SaveDialog1 OpenDialog1's name. Every case ends with
    // showdata().
    void Laden1Click();

    // ---- for tools and tests --------------------------------------------------------
    // The window's controls, to look at and to drive as a user would.
    const Ui::TForm1 *form() const { return ui.get(); }
    // The configuration image.
    const zarvik::CellImage &image() const { return EDATA; }
    // Puts an image into the window and refreshes, as a read-out or a load would.
    void loadImage(const zarvik::CellImage &image);
    QTimer &startupTimer() { return inittimer; }
    // Text of status bar panel 0 (port) or 1 (file), whole also where the panel shows only
    // the end of the port's name; empty for other indices.
    QString statusPanelText(int panel) const;

    // The serial port ("COM1" at start), or another byte port, and the exchange on it.
    zarvik::BytePort &port() const { return *RS232; }
    zarvik::Exchange &exchange() const { return *m_exchange; }
    // The parts.
    zarvik::StatusLine &status() const { return *m_status; }
    zarvik::ExchangeControls &exchangeControls() const { return *m_exchangeControls; }
    zarvik::TrafficRecorder &traffic() const { return *m_traffic; }
    zarvik::PortMenu &portMenu() const { return *m_portMenu; }
    // The file commands: their dialogs, the dialogs' names, the lines of the last file.
    zarvik::FileCommands &files() const { return *m_files; }

signals:
    // After every refresh: the image may have changed (an edit, a read-out, a load).
    void imageChanged();
    // A line has been added to the record of the system `deviceFile` belongs to, or could
    // not be (`failed` says why).
    void recorded(const QString &deviceFile, const QString &failed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A single local .rt1 file dropped anywhere on the window is loaded as "&Laden" loads the
    // file its dialog names; anything else is refused already when the drag enters.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupFrame();
    void setupAppearance();
    // The maker's contact block into the help window.
    void giveHelpContacts();
    // The file commands; the window, and none of its controls, takes drops.
    void setupFiles();
    // The configuration controls and their editing.
    void setupEditing();
    // Binds the exchange, the two buttons, the gauge, the status line, the traffic log and
    // the port menu.
    void setupExchange();
    // An error for the user in a message box that leaves the event loop running.
    void showErrorBox(const QString &text);
    // The question after a programming that failed part-way: play the backup back?
    void offerPlayBack(const QString &backupPath, const QString &text);

    // Members are destroyed in reverse order: the parts below use those above them.
    std::unique_ptr<Ui::TForm1> ui;
    zarvik::CellImage EDATA{};
    QTimer inittimer; // one-shot start-up timer, 300 ms
    // The serial port ("COM1" at start), or another byte port.
    std::unique_ptr<zarvik::BytePort> RS232;
    std::unique_ptr<zarvik::Exchange> m_exchange;
    // Follows the exchange before the parts below, so that the log has each exchange's end
    // before what they conclude from it.
    std::unique_ptr<zarvik::TrafficRecorder> m_traffic;
    std::unique_ptr<zarvik::StatusLine> m_status; // the status line `info`
    // The configuration controls; gone before the window's destruction moves the focus,
    // so that no number field commits into a half-destroyed window.
    std::unique_ptr<zarvik::ImageView> m_view;
    std::unique_ptr<zarvik::PortMenu> m_portMenu;
    std::unique_ptr<zarvik::ExchangeControls> m_exchangeControls;
    std::unique_ptr<zarvik::FileCommands> m_files;
    Thelpform *m_helpForm = nullptr; // a child of the window
    std::unique_ptr<zarvik::SiteCheckWindow> m_siteWindow;
};
