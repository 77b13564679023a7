// "Anlage prüfen": the lists, the picture, the messages and the picture's file.
#include "SiteCheckWindow.h"
#include "ui_SiteCheckWindow.h"

#include "Beep.h"
#include "FileDialogs.h"
#include "FileSystem.h"
#include "Rt1File.h"
#include "SameFile.h"
#include "SiteCheck.h"
#include "SiteFiles.h"
#include "SiteLevels.h"
#include "SitePicture.h"
#include "SiteReport.h"
#include "VisibleText.h"
#include "WindowBeside.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QShortcut>

namespace zarvik {

namespace {

// Stands for the main window's image wherever no file name does: as a device of the check, in the
// device list and in the report. Where the image replaces one of the system's files, gatherDevices
// appends it in brackets, so "tor.rt1" would become "tor.rt1 (aktuelles Bild)".
const QString kCurrentName = QStringLiteral("aktuelles Bild");

// Picks the local .rt1 files out of a drag, in the order they came; "TOR.RT1" counts too, since
// case is ignored. Both drag handlers use it, so a drag is accepted by the same test that later
// decides what is added. Other files in the same drag are left out without a message.
QStringList droppedConfigFiles(const QMimeData *mime)
{
    QStringList files;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile())
                                         .suffix()
                                         .compare(QLatin1String("rt1"), Qt::CaseInsensitive) == 0)
            files << fs::localFileOf(url);
    }
    return files;
}

} // namespace

// The callbacks in `main` decide what is offered: without currentImage the check box is greyed,
// without readDevice or openFile the button is hidden. The other callbacks are tested where they
// are used, so an empty one never gets called.
SiteCheckWindow::SiteCheckWindow(MainWindow main, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SiteCheckWindow>()), m_main(std::move(main))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setAcceptDrops(true);
    // Room for a chain of four at full size beside the list.
    resize(1180, 760);
    ui->columns->setSizes({220, 960});
    ui->rows->setSizes({500, 200});
    ui->CurrentBox->setEnabled(bool(m_main.currentImage));
    ui->ReadButton->setVisible(bool(m_main.readDevice));
    ui->OpenMainButton->setVisible(bool(m_main.openFile));

    connect(ui->OpenFolderButton, &QPushButton::clicked, this, &SiteCheckWindow::askFolder);
    connect(ui->AddButton, &QPushButton::clicked, this, &SiteCheckWindow::askFiles);
    connect(ui->CurrentBox, &QCheckBox::toggled, this, &SiteCheckWindow::setCurrentIncluded);
    connect(ui->ReadButton, &QPushButton::clicked, this, &SiteCheckWindow::readDevice);
    connect(ui->OpenMainButton, &QPushButton::clicked, this, &SiteCheckWindow::openInMainWindow);
    connect(ui->RemoveButton, &QPushButton::clicked, this, &SiteCheckWindow::removeChosen);
    // Bound to the list widget alone, so Delete pressed while another widget has the focus removes
    // no device.
    auto *removeKey = new QShortcut(QKeySequence::Delete, ui->DeviceList);
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, &SiteCheckWindow::removeChosen);
    connect(ui->ProposalButton, &QPushButton::clicked, this, &SiteCheckWindow::takeProposal);
    connect(ui->UndoButton, &QPushButton::clicked, this, &SiteCheckWindow::undoChange);
    connect(ui->SaveButton, &QPushButton::clicked, this, &SiteCheckWindow::savePicture);
    connect(ui->ReportButton, &QPushButton::clicked, this, &SiteCheckWindow::saveReport);
    connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::close);
    // The row number serves directly as the index of the finding, because showFindings fills the
    // list in the order of m_findings; -1 takes the mark away. Sorting or filtering the list would
    // break this for the picture and for chosenFinding.
    connect(ui->FindingList, &QListWidget::currentRowChanged, ui->Picture,
            &SitePictureView::setMarked);
    connect(ui->FindingList, &QListWidget::currentRowChanged, this,
            &SiteCheckWindow::updateActions);
    connect(ui->DeviceList, &QListWidget::currentRowChanged, this, &SiteCheckWindow::updateActions);

    ui->UndoButton->setVisible(false);
    ui->CheckConnectionButton->setVisible(false);
    // Uses the port of the last read-out, not the one chosen in the main window at the time of the
    // click, so the connection tested is the one that failed.
    connect(ui->CheckConnectionButton, &QPushButton::clicked, this, [this] {
        if (m_main.checkConnection)
            m_main.checkConnection(this, m_readPort);
    });
    showMessage({}, false);
    // With no devices yet this still sets the title, the folder label and the state of the
    // buttons, which the form alone does not give.
    recheck();
}

SiteCheckWindow::~SiteCheckWindow() = default;

void SiteCheckWindow::placeBeside(const QWidget *main)
{
    placeWindowBeside(*this, *main);
}

void SiteCheckWindow::askFiles()
{
    const QStringList files = m_askFiles(this);
    if (!files.isEmpty())
        addFiles(files);
}

// Files that were read are in the check even if others in the same call failed. A file already
// known is just mentioned; the beep and the error colour are for unread files. The message can be
// set before recheck because recheck leaves the message line alone.
void SiteCheckWindow::addFiles(const QStringList &paths)
{
    const SiteDevices::Added added = m_devices.addFiles(paths);
    QStringList message;
    if (!added.unread.isEmpty())
        message << QStringLiteral("Nicht gelesen: ") + added.unread.join(QStringLiteral("; "));
    if (!added.known.isEmpty())
        message << QStringLiteral("Schon dabei: ") + added.known.join(QStringLiteral(", "));
    if (!added.unread.isEmpty())
        beep();
    showMessage(message.join(QStringLiteral(". ")), !added.unread.isEmpty());
    recheck();
}

// Takes a copy of the main window's image when switched on; later edits reach that copy through
// currentImageChanged. The first test ends calls that change nothing, and refuses to switch on
// when there is no image to ask for.
void SiteCheckWindow::setCurrentIncluded(bool included)
{
    if (included == m_currentIncluded || (included && !m_main.currentImage))
        return;
    m_currentIncluded = included;
    if (included)
        m_current = m_main.currentImage();
    // The method is also called from code, for example by removeChosen, so the box has to follow.
    // Unblocked, setChecked would emit toggled and enter this slot a second time.
    const QSignalBlocker quiet(ui->CurrentBox);
    ui->CurrentBox->setChecked(included);
    recheck();
}

// Translates a list row into an entry through m_rows. With m_rows {-1, 0, 1}, row 2 gives entry 1
// and row 0 gives -1, the current image. No chosen row (Qt's -1) gives nothing, so the two
// meanings of -1 must not be mixed up.
std::optional<int> SiteCheckWindow::chosenDevice() const
{
    const int row = ui->DeviceList->currentRow();
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows.at(row);
}

// Takes a device out of the check. If the chosen entry is the file the main window's image stands
// in for, the entry goes but the image stays included, and the next gatherDevices lists it as a
// row of its own.
void SiteCheckWindow::removeChosen()
{
    const std::optional<int> chosen = chosenDevice();
    if (!chosen)
        return;
    if (*chosen < 0) {
        setCurrentIncluded(false);
        return;
    }
    m_devices.remove(*chosen);
    recheck();
}

// Compares the image with the copy in m_current, so the main window may call this as often as it
// likes: without a real difference no check is run and the lists are not rebuilt.
void SiteCheckWindow::currentImageChanged()
{
    if (!m_currentIncluded || !m_main.currentImage || m_main.currentImage() == m_current)
        return;
    m_current = m_main.currentImage();
    recheck();
}

// The files and the image are looked at separately, so one call can run the check twice when both
// have changed. With nothing changed the lists stay untouched.
void SiteCheckWindow::refresh()
{
    if (m_devices.refresh())
        recheck();
    currentImageChanged();
}

// The order matters. m_rows and m_checked come first because refilling the lists emits
// currentRowChanged, which runs updateActions on them. The findings come before the picture, which
// is built from m_findings and marks the chosen row. updateActions comes last, when everything
// agrees again.
void SiteCheckWindow::recheck()
{
    const Gathered gathered = gatherDevices();
    m_rows = gathered.rows;
    m_checked = gathered.checked;
    showDeviceList(gathered.currentEntry);
    showFindings(gathered.devices);
    showPicture(gathered.devices, gathered.unchecked);
    showSiteName();
    updateActions();
}

// Builds `checked` and `devices` in step, so that a device's number in a finding leads back to its
// entry. With files A, B (unreadable) and C, and the image loaded from C, rows are 0, 1, 2,
// checked is 0, -1, unchecked is 1 and currentEntry is 2. With an image from elsewhere, rows are
// -1, 0, 1, 2 and checked is -1, 0, 2.
SiteCheckWindow::Gathered SiteCheckWindow::gatherDevices() const
{
    const QList<SiteDevices::Entry> &entries = m_devices.entries();
    const QStringList fileNames = m_devices.names();
    Gathered gathered;
    // The main window's image, loaded from a file of the system: that device as it is now
    // edited, once, under its file's name.
    const QString currentFile = m_main.currentFile ? m_main.currentFile() : QString();
    for (int i = 0; m_currentIncluded && !currentFile.isEmpty() && i < entries.size(); ++i) {
        if (sameFile(entries.at(i).path, currentFile)) {
            gathered.currentEntry = i;
            break;
        }
    }
    // The image is a device of its own when it came from no file of the system. It is put in
    // before the files, so it has row 0 in the list.
    if (m_currentIncluded && gathered.currentEntry < 0) {
        gathered.rows << -1;
        gathered.checked << -1;
        gathered.devices << SiteDevice{kCurrentName, m_current};
    }
    for (int i = 0; i < entries.size(); ++i) {
        gathered.rows << i;
        // Asked before the entry's problem, so the image is checked even where its file on disk
        // could not be read.
        if (i == gathered.currentEntry) {
            // Its changes are the main window's to save: no proposal writes the file.
            gathered.checked << -1;
            gathered.devices << SiteDevice{fileNames.at(i) + QStringLiteral(" (") + kCurrentName +
                                               QLatin1Char(')'),
                                           m_current};
        } else if (entries.at(i).problem.isEmpty()) {
            gathered.checked << i;
            gathered.devices << SiteDevice{fileNames.at(i), entries.at(i).cells};
        } else {
            // The file keeps its row in the list but gets no place in `checked` or `devices`; the
            // count goes into the summary.
            ++gathered.unchecked;
        }
    }
    return gathered;
}

void SiteCheckWindow::showDeviceList(int currentEntry)
{
    const QList<SiteDevices::Entry> &entries = m_devices.entries();
    const QStringList fileNames = m_devices.names();
    // Read before clear(), which drops the current row.
    const int chosenRow = ui->DeviceList->currentRow();
    ui->DeviceList->clear();
    for (const int index : m_rows) {
        auto *item = new QListWidgetItem(ui->DeviceList);
        if (index < 0) {
            item->setText(kCurrentName);
            item->setToolTip(QStringLiteral("Das Bild des Hauptfensters"));
            continue;
        }
        const SiteDevices::Entry &entry = entries.at(index);
        QString text = fileNames.at(index);
        if (index == currentEntry) {
            text += QStringLiteral(" – ") + kCurrentName;
        } else if (!entry.problem.isEmpty()) {
            text += QStringLiteral(" – nicht geprüft: ") + entry.problem;
            item->setForeground(levelTextColour(Level::Error));
        } else if (entry.record) {
            text += QStringLiteral(" – ") + siterecord::stateText(*entry.record);
            if (entry.record->failed.isValid())
                item->setForeground(levelTextColour(Level::Error));
        }
        item->setText(text);
        item->setToolTip(visiblePath(entry.path));
    }
    // Restores the row number, not the device. If row 3 was chosen and three rows are left, row 2
    // is chosen; -1 stays -1, and an empty list gives -1 as well.
    ui->DeviceList->setCurrentRow(std::min(chosenRow, int(m_rows.size()) - 1));
}

void SiteCheckWindow::showFindings(const QList<SiteDevice> &devices)
{
    // The finding chosen stays chosen while it is still found; one that went (a proposal
    // taken) leaves none chosen rather than another one marked in the picture.
    const QListWidgetItem *chosenItem = ui->FindingList->currentItem();
    // The text is copied because clear() below deletes the item. Findings are recognised by their
    // line, as their row numbers may shift from one check to the next; of two equal lines the
    // first is chosen.
    const QString chosenFinding = chosenItem ? chosenItem->text() : QString();
    m_findings = checkSite(devices);
    ui->FindingList->clear();
    for (const SiteFinding &finding : m_findings) {
        auto *item = new QListWidgetItem(levelIcon(finding.level), finding.line(), ui->FindingList);
        item->setForeground(levelTextColour(finding.level));
        item->setToolTip(ruleReference(finding));
    }
    for (int row = 0; row < ui->FindingList->count() && !chosenFinding.isEmpty(); ++row) {
        if (ui->FindingList->item(row)->text() == chosenFinding) {
            ui->FindingList->setCurrentRow(row);
            break;
        }
    }
}

// Needs m_findings to belong to `devices`, so it has to follow showFindings. A folder in which no
// file could be read still gets a summary with the count of unchecked files, while both save
// buttons stay off because there is nothing to draw.
void SiteCheckWindow::showPicture(const QList<SiteDevice> &devices, int unchecked)
{
    ui->Picture->setPicture(devices.isEmpty() ? std::nullopt
                                              : std::optional(SitePicture(devices, m_findings)));
    // Marked again here because the row signal from showFindings reached the view while it still
    // held the previous picture.
    ui->Picture->setMarked(ui->FindingList->currentRow());
    ui->Summary->setText(devices.isEmpty() && unchecked == 0
                             ? QString()
                             : siteSummary(int(devices.size()), m_findings, unchecked));
    ui->SaveButton->setEnabled(!devices.isEmpty());
    ui->ReportButton->setEnabled(!devices.isEmpty());
}

void SiteCheckWindow::showSiteName()
{
    const QString folder = m_devices.folder();
    const QString name = visibleText(siteName());
    ui->FolderLabel->setText(folder.isEmpty() ? QStringLiteral("Keine Anlage geöffnet")
                                              : QStringLiteral("Anlage: ") + name);
    ui->FolderLabel->setToolTip(visiblePath(folder));
    setWindowTitle(folder.isEmpty() ? QStringLiteral("Anlage prüfen")
                                    : QStringLiteral("Anlage prüfen – ") + name);
}

// QFileInfo gives what follows the last slash: "/daten/Werk" becomes "Werk", and a path ending in
// a slash would give an empty name.
QString SiteCheckWindow::siteName() const
{
    return QFileInfo(m_devices.folder()).fileName();
}

// An empty text hides the line. A message stays until the next call replaces it, so callers can
// show one and then run recheck.
void SiteCheckWindow::showMessage(const QString &text, bool error)
{
    QPalette p = ui->Message->palette();
    p.setColor(QPalette::WindowText, error ? levelTextColour(Level::Error) : kResultText);
    ui->Message->setPalette(p);
    ui->Message->setText(text);
    ui->Message->setVisible(!text.isEmpty());
}

void SiteCheckWindow::savePicture()
{
    // A reference into the view, empty when there are no devices. What the drawing needs is copied
    // from it below.
    const auto &picture = ui->Picture->picture();
    if (!picture || m_saving)
        return;
    const std::optional<QString> chosen = m_askSaveName(this, m_saveName);
    if (!chosen)
        return;
    QString path = *chosen;
    // Asked here as well as in the dialog, since setSaveAsker can put in an asker that returns a
    // bare name: "plan" becomes "plan.png". The format for the drawing is taken from the completed
    // path.
    if (pictureFormatOf(path) == PictureFormat::Unknown)
        path += QStringLiteral(".png");
    // A PNG too large for one image is refused by the drawing, with the reason.
    startSaving(
        path, QStringLiteral("Bild"), QStringLiteral("das Bild"),
        [shown = *picture, format = pictureFormatOf(path)](WorkProgress &progress) {
            // Works on the copy captured at the start, so a recheck that replaces the picture in
            // the view does not change a drawing under way.
            return drawPicture(shown, format, progress);
        },
        [this, path] { m_saveName = path; });
}

void SiteCheckWindow::saveReport()
{
    if (m_checked.isEmpty() || m_saving)
        return;
    const QString folder = m_devices.folder();
    // Suggests the last report's name first, then a file in the open folder, and a bare file name
    // when devices were added without a folder.
    const QString current = !m_reportName.isEmpty() ? m_reportName
                            : folder.isEmpty()
                                ? QStringLiteral("anlagenbericht.pdf")
                                : QDir(folder).filePath(QStringLiteral("anlagenbericht.pdf"));
    const std::optional<QString> chosen = m_askReportName(this, current);
    if (!chosen)
        return;
    QString path = *chosen;
    // "Bericht.PDF" is kept as it is, while "bericht.v2" has the suffix "v2" and becomes
    // "bericht.v2.pdf".
    if (QFileInfo(path).suffix().toLower() != QLatin1String("pdf"))
        path += QStringLiteral(".pdf");
    // siteReport() is evaluated in the capture, before drawing starts, so the report holds the
    // state and the time of the click whatever the window shows by the end.
    startSaving(
        path, QStringLiteral("Bericht"), QStringLiteral("der Bericht"),
        [report = siteReport()](WorkProgress &progress) { return drawReport(report, progress); },
        [this, path] { m_reportName = path; });
}

SiteReport SiteCheckWindow::siteReport() const
{
    // The devices as checked, under the names the findings use.
    const QList<SiteDevices::Entry> &entries = m_devices.entries();
    const QStringList fileNames = m_devices.names();
    SiteReport report;
    report.siteName = siteName();
    report.made = QDateTime::currentDateTime();
    for (const int index : m_checked) {
        if (index < 0) {
            report.devices << ReportDevice{kCurrentName, m_current, {}, {}, {}};
            continue;
        }
        const SiteDevices::Entry &entry = entries.at(index);
        report.devices << ReportDevice{fileNames.at(index), entry.cells, entry.path, entry.modified,
                                       entry.record ? siterecord::stateText(*entry.record)
                                                    : QString()};
    }
    // The findings shown are handed over rather than computed again, so the report and the window
    // cannot disagree.
    report.findings = m_findings;
    for (int i = 0; i < entries.size(); ++i) {
        if (!entries.at(i).problem.isEmpty())
            report.unchecked << UncheckedFile{fileNames.at(i), entries.at(i).problem};
    }
    return report;
}

// Refuses a path that leads to a device's file, then starts the drawing and returns; the rest
// happens when SiteSaving reports finished. `saved` runs after a successful write, so a stopped or
// failed attempt leaves the remembered name as it was.
void SiteCheckWindow::startSaving(const QString &path, const QString &what, const QString &theWhat,
                                  SiteSaving::Draw draw, std::function<void()> saved)
{
    // Never over a device's file, whatever name leads to it.
    QStringList deviceFiles;
    for (const SiteDevices::Entry &entry : m_devices.entries())
        deviceFiles << entry.path;
    if (const QString over = overDeviceFile(path, deviceFiles, theWhat); !over.isEmpty()) {
        beep();
        showMessage(
            QStringLiteral("%1 nicht gespeichert: %2 (%3)").arg(what, over, visiblePath(path)),
            true);
        return;
    }
    showMessage(QStringLiteral("%1 wird gezeichnet …").arg(what), false);
    // Being set, m_saving makes savePicture and saveReport return early, which keeps it to one
    // drawing at a time.
    m_saving = new SiteSaving(this, what + QStringLiteral(" speichern"), std::move(draw));
    // Connected before start(), so the end cannot be missed. The strings and `saved` are captured
    // by copy, because the caller's arguments are gone by then.
    connect(m_saving, &SiteSaving::finished, this, [=, this](const DrawnFile &file) {
        // deleteLater, because this runs inside a signal of that very object. The pointer is
        // cleared at once so that a new saving can begin without waiting for the deletion.
        m_saving->deleteLater();
        m_saving = nullptr;
        // Stopping is the user's own wish, so there is no beep and no error colour.
        if (file.outcome == DrawnFile::Outcome::Stopped) {
            showMessage(QStringLiteral("%1 nicht gespeichert: abgebrochen").arg(what), false);
            return;
        }
        // Only a file drawn whole is written: a failed drawing leaves the old file as it was.
        const rt1::SaveResult result =
            file.drawn() ? rt1::saveFile(path, file.bytes) : rt1::SaveResult{false, file.error};
        // Covers both kinds of failure: a failed drawing was turned into a SaveResult above and
        // carries its reason in the same field.
        if (!result.ok) {
            beep();
            showMessage(QStringLiteral("%1 nicht gespeichert: %2 (%3)")
                            .arg(what, result.errorText, visiblePath(path)),
                        true);
            return;
        }
        showMessage(QStringLiteral("%1 gespeichert: ").arg(what) + visiblePath(path), false);
        saved();
    });
    m_saving->start();
}

void SiteCheckWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The event comes when the window loses the focus too; isActiveWindow leaves the case where it
    // gained it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

// Only copies are taken: a dropped file stays where it is.
void SiteCheckWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // One .rt1 file in the drag is enough. Without accept() here Qt would deliver no drop to the
    // window.
    if ((event->possibleActions() & Qt::CopyAction) &&
        !droppedConfigFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void SiteCheckWindow::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedConfigFiles(event->mimeData());
    if (!(event->possibleActions() & Qt::CopyAction) || files.isEmpty())
        return;
    // Tells the source that a copy was made. With a proposed move left standing, the source could
    // delete its file after the drop.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    addFiles(files);
}

// The default asker. Cancelling gives an empty list, which askFiles takes as nothing to add.
QStringList SiteCheckWindow::askFilesDialog(QWidget *parent)
{
    const auto dialog = makeDevicesDialog(parent, QString());
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return chosenFiles(*dialog);
}

// Cancelling gives nothing, so the caller can tell it from a name. With "plan" typed, a chosen
// filter ending in "(*.pdf)" gives "plan.pdf" and another filter "plan.png"; "plan.pdf" typed in
// full is kept whichever filter is chosen.
std::optional<QString> SiteCheckWindow::askSaveNameDialog(QWidget *parent, const QString &current)
{
    const auto dialog = makePictureSaveDialog(parent, current);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    QString chosen = chosenFiles(*dialog).first();
    // A name typed without an extension takes the chosen type's.
    if (pictureFormatOf(chosen) == PictureFormat::Unknown)
        chosen += dialog->selectedNameFilter().endsWith(QStringLiteral("(*.pdf)"))
                      ? QStringLiteral(".pdf")
                      : QStringLiteral(".png");
    return chosen;
}

// Returns the name as chosen; saveReport adds ".pdf" where it is missing, which also covers an
// asker set from outside.
std::optional<QString> SiteCheckWindow::askReportNameDialog(QWidget *parent, const QString &current)
{
    const auto dialog = makeReportSaveDialog(parent, current);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return chosenFiles(*dialog).first();
}

} // namespace zarvik
