#pragma once

#include "ConfigImage.h"
#include "Outcome.h"
#include "SiteDevices.h"
#include "SiteSaving.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class SiteCheckWindow;
}

namespace zarvik {

struct SiteFinding;
struct SiteReport;

// "Anlage prüfen": the devices of one radio system checked against each other, with the
// picture of who sends to whom and the findings. Non-modal beside the main window. The
// system is a folder of .rt1 files ("Anlage öffnen…"); further files can be added (chosen or
// dropped), and the main window's image as "aktuelles Bild", which it follows when told
// (currentImageChanged). A device can be read into the folder ("Gerät auslesen…"), a
// finding's proposed change taken into its file and undone, and a device's file opened in
// the main window to program it, and the whole system handed over as a report. A file changed on
// disk is read again when the window becomes active.
class SiteCheckWindow : public QDialog
{
    Q_OBJECT
public:
    using ReadDone = std::function<void(const Outcome &outcome, const CellImage &cells)>;
    // What the window uses of the main window; a part left empty is not offered.
    struct MainWindow
    {
        std::function<CellImage()> currentImage;
        // The file that image came from; where it is one of the system's, the image takes
        // its place in the check.
        std::function<QString()> currentFile;
        std::function<bool()> busy;        // an exchange runs there
        std::function<QString()> portName; // the port chosen there
        std::function<void(ReadDone done)> readDevice;
        std::function<void(const QString &path)> openFile; // as "Laden" does
        std::function<QString()> backupFolder;
        // "Verbindung prüfen…" for `port`, over `parent`.
        std::function<void(QWidget *parent, const QString &port)> checkConnection;
    };

    // Ask for files to add, a folder, the picture's file and a new device's name; empty or
    // nothing when cancelled. Tests answer instead of a person.
    using OpenAsker = std::function<QStringList(QWidget *parent)>;
    using FolderAsker = std::function<QString(QWidget *parent, const QString &current)>;
    using SaveAsker =
        std::function<std::optional<QString>(QWidget *parent, const QString &current)>;
    // `problem` says why the name asked before cannot be taken; empty the first time.
    using NameAsker = std::function<std::optional<QString>(
        QWidget *parent, const QString &suggested, const QString &problem)>;

    explicit SiteCheckWindow(MainWindow main, QWidget *parent = nullptr);
    ~SiteCheckWindow() override;

    // Moves and sizes it so that it stands beside `main` on main's screen, not over it.
    void placeBeside(const QWidget *main);

    void setOpenAsker(OpenAsker asker) { m_askFiles = std::move(asker); }
    void setFolderAsker(FolderAsker asker) { m_askFolder = std::move(asker); }
    void setSaveAsker(SaveAsker asker) { m_askSaveName = std::move(asker); }
    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    void setReportAsker(SaveAsker asker) { m_askReportName = std::move(asker); }
    const Ui::SiteCheckWindow *form() const { return ui.get(); }
    const SiteDevices &devices() const { return m_devices; }

    // "Anlage öffnen…": the folder's .rt1 files in place of the last folder's.
    void openFolder(const QString &folder);
    // "Dateien hinzufügen…" and a drop: reads each file once; what cannot be read is named
    // in the message line.
    void addFiles(const QStringList &paths);
    // "aktuelles Bild einbeziehen".
    void setCurrentIncluded(bool included);
    // "Entfernen" and the Delete key in the list: the chosen device.
    void removeChosen();
    // "Gerät auslesen…": asks for the device's name, then reads the device on the main
    // window's port and saves it into the folder under that name; where that fails, the
    // read-out is kept and another name asked.
    void readDevice();
    // "Vorschlag übernehmen": the chosen finding's change into its device's file.
    void takeProposal();
    // "Rückgängig": the newest change of this run taken back; the label names the next one.
    void undoChange();
    // "Im Hauptfenster öffnen": the chosen device's file, as "Laden" opens it.
    void openInMainWindow();
    // "Bild speichern…": PNG or PDF by the name's extension.
    void savePicture();
    // "Bericht speichern…": the Anlagenbericht of what the window shows, as a PDF.
    void saveReport();
    // Reads again what changed: files on disk, the main window's image.
    void refresh();

    // From the main window: its image may have changed; it began or ended an exchange; it
    // added a line to a system's record (`failed`: it could not, and why).
    void currentImageChanged();
    void mainBusyChanged();
    void recordChanged(const QString &deviceFile, const QString &failed);

protected:
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void askFiles();
    void askFolder();
    void deviceRead(const Outcome &outcome, const CellImage &cells);
    // The check again, of what the window now holds: the devices gathered, then the device
    // list, the findings, the picture with the summary and the system's name shown.
    void recheck();
    // What a check is of: the rows of the device list and the devices checked (as m_rows and
    // m_checked), the devices under the names the findings use, how many files could not be
    // checked, and the entry the main window's image stands in for (-1: none).
    struct Gathered
    {
        QList<int> rows;
        QList<int> checked;
        QList<SiteDevice> devices;
        int unchecked = 0;
        int currentEntry = -1;
    };
    Gathered gatherDevices() const;
    void showDeviceList(int currentEntry);
    // Keeps the chosen finding chosen while it is still found.
    void showFindings(const QList<SiteDevice> &devices);
    void showPicture(const QList<SiteDevice> &devices, int unchecked);
    void showSiteName();
    // The system's name, its folder's; empty when none is open.
    QString siteName() const;
    // The chosen row of the device list: -1 the current image, else an index into
    // m_devices.entries(); nothing when no row is chosen.
    std::optional<int> chosenDevice() const;
    void updateActions();
    // The label and "Rückgängig" for the change the next undo takes back.
    void showChanges();
    void showMessage(const QString &text, bool error);
    // A change made: `text`, with why the system's record could not take it, if so.
    void showDone(const QString &text);
    // The Anlagenbericht of the devices and findings the window shows.
    SiteReport siteReport() const;
    // Draws what `draw` makes in a thread of its own (SiteSaving) and writes it to `path`,
    // never over a device's file, and says in the message line how it went: "Bild
    // gespeichert: …", "der Bericht würde die Gerätedatei …", "Bild nicht gespeichert:
    // abgebrochen". `saved` follows a file written.
    void startSaving(const QString &path, const QString &what, const QString &theWhat,
                     SiteSaving::Draw draw, std::function<void()> saved);
    // The finding chosen in the list and the file entry its proposed change is for.
    const SiteFinding *chosenFinding() const;
    int fixEntry(const SiteFinding &finding) const;
    static QStringList askFilesDialog(QWidget *parent);
    static QString askFolderDialog(QWidget *parent, const QString &current);
    static std::optional<QString> askSaveNameDialog(QWidget *parent, const QString &current);
    static std::optional<QString> askReportNameDialog(QWidget *parent, const QString &current);
    static std::optional<QString> askNameDialog(QWidget *parent, const QString &suggested,
                                                const QString &problem);

    std::unique_ptr<Ui::SiteCheckWindow> ui;
    MainWindow m_main;
    OpenAsker m_askFiles = &SiteCheckWindow::askFilesDialog;
    FolderAsker m_askFolder = &SiteCheckWindow::askFolderDialog;
    SaveAsker m_askSaveName = &SiteCheckWindow::askSaveNameDialog;
    NameAsker m_askName = &SiteCheckWindow::askNameDialog;
    SaveAsker m_askReportName = &SiteCheckWindow::askReportNameDialog;
    SiteDevices m_devices;
    bool m_currentIncluded = false;
    CellImage m_current{};
    // Rows of the device list and devices of the check: -1 the current image, else an
    // index into m_devices.entries().
    QList<int> m_rows;
    QList<int> m_checked;
    QList<SiteFinding> m_findings;
    QList<SiteDevices::Change> m_changes; // taken in this run, the newest last
    bool m_reading = false;
    QString m_readName; // the name the device being read is saved under
    QString m_saveName = QStringLiteral("anlage.png");
    QString m_reportName;          // the last report's; empty: one in the system's folder
    QString m_readPort;            // the port of the last "Gerät auslesen…"
    QPointer<SiteSaving> m_saving; // the picture or report being drawn, one at a time
};

} // namespace zarvik
