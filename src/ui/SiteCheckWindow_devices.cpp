// "Anlage prüfen": the system's folder, a device read into it, a finding's proposed change
// taken into a file and back, a device's file opened in the main window.
#include "SiteCheckWindow.h"
#include "ui_SiteCheckWindow.h"

#include "Backups.h"
#include "Beep.h"
#include "FileDialogs.h"
#include "FileSystem.h"
#include "SiteCheck.h"
#include "UserSettings.h"
#include "VisibleText.h"

#include <QDateTime>
#include <QFileDialog>
#include <QInputDialog>
#include <QPointer>

namespace zarvik {

namespace {
// Written by openFolder after a folder was opened and read by askFolder, so the last system is
// suggested again in a later run.
const QString kFolderKey = QStringLiteral("Anlage/Ordner");
} // namespace

// The open folder is suggested first, the remembered one when none is open. An empty answer means
// cancelled and leaves everything as it is.
void SiteCheckWindow::askFolder()
{
    const QString last = userSettings()->value(kFolderKey).toString();
    const QString folder =
        m_askFolder(this, m_devices.folder().isEmpty() ? last : m_devices.folder());
    if (!folder.isEmpty())
        openFolder(folder);
}

// On failure it returns before the remembered folder and the list of changes are touched. The
// folder stored is the one m_devices reports, not the argument as it was passed.
void SiteCheckWindow::openFolder(const QString &folder)
{
    if (const QString problem = m_devices.openFolder(folder); !problem.isEmpty()) {
        beep();
        showMessage(QStringLiteral("Anlage nicht geöffnet: ") + problem, true);
        return;
    }
    userSettings()->setValue(kFolderKey, m_devices.folder());
    // The changes belong to the system opened before, so undo ends with it; showChanges then hides
    // the button and clears the label.
    m_changes.clear();
    showChanges();
    showMessage(m_devices.entries().isEmpty()
                    ? QStringLiteral("Der Ordner enthält noch keine .rt1-Datei; mit „Gerät "
                                     "auslesen…“ kommen Geräte hinzu.")
                    : QString(),
                false);
    recheck();
}

// First half of a read-out: it checks that reading is possible, settles the name and starts the
// read in the main window. deviceRead is the second half, called with the result. m_reading is on
// between the two and bars a second read-out.
void SiteCheckWindow::readDevice()
{
    if (!m_main.readDevice || m_reading || m_devices.folder().isEmpty() ||
        (m_main.busy && m_main.busy()))
        return;
    // Asked before the name and the exchange, so nobody waits for a read-out that the folder could
    // not take.
    if (!fs::mayWrite(m_devices.folder())) {
        beep();
        showMessage(QStringLiteral("Nicht ausgelesen: in den Ordner %1 darf nichts geschrieben "
                                   "werden")
                        .arg(visiblePath(m_devices.folder())),
                    true);
        return;
    }
    // The name first: a read-out is never lost to a name the folder cannot take.
    QString name = m_devices.suggestedName();
    QString problem;
    // Repeats until the name is acceptable or the user cancels. The rejected name and the reason
    // go back into the question, so it can be corrected instead of typed again. Cancelling leaves
    // no trace, as no member has been set yet.
    for (;;) {
        const std::optional<QString> given = m_askName(this, name, problem);
        if (!given)
            return;
        name = given->trimmed();
        problem = m_devices.nameProblem(name);
        if (problem.isEmpty())
            break;
    }
    // The name and the port are kept in members because the result comes through a callback. The
    // port in particular may be changed in the main window before then.
    m_readName = name;
    m_readPort = m_main.portName ? m_main.portName() : QString();
    ui->CheckConnectionButton->setVisible(false);
    // Set before the call below, so that the state is right even if the callback were to come from
    // within it; deviceRead turns it off again.
    m_reading = true;
    updateActions();
    showMessage(QStringLiteral("Das Gerät wird ausgelesen …"), false);
    // The window may be gone before the read ends. QPointer then turns null and the result is
    // dropped instead of reaching a deleted object.
    const QPointer<SiteCheckWindow> self(this);
    m_main.readDevice([self](const Outcome &outcome, const CellImage &cells) {
        if (self)
            self->deviceRead(outcome, cells);
    });
}

void SiteCheckWindow::deviceRead(const Outcome &outcome, const CellImage &cells)
{
    // Cleared before the first branch, so each way out of this method leaves the window ready for
    // another read-out.
    m_reading = false;
    updateActions();
    if (!outcome.ok()) {
        // The seed's "! Verbindung prüfen !" names a command this window offers as a button.
        // Not Outcome::summary(): this line names no open failure's detail, and says what
        // the line showed also when the read was cancelled.
        QString text = outcome.text.trimmed();
        text.remove(QStringLiteral("! Verbindung prüfen !"));
        text = text.trimmed();
        showMessage(QStringLiteral("Nicht ausgelesen") +
                        (m_readPort.isEmpty() ? QString() : QStringLiteral(" an ") + m_readPort) +
                        QStringLiteral(": ") + withDetail(text, outcome.lineDetail()),
                    true);
        // Shown when the outcome points at the connection and hidden for other failures, where
        // testing it would not help. It stays as set here until the next readDevice hides it.
        ui->CheckConnectionButton->setVisible(outcome.pointsAtConnection());
        return;
    }
    // Stored as the main window would store it right after a read-out.
    CellImage shown = cells;
    // Changes the copy made above, since `cells` is const, and has to come before the save so that
    // the file holds the adjusted cells.
    applyShowRules(shown, Mode::Normal);
    // Copied, like the name below, so that the loop does not depend on members that the next
    // readDevice overwrites.
    const QString port = m_readPort;
    // Where the save fails (the name taken meanwhile, a full disk), the cells stay and
    // another name is asked.
    QString name = m_readName;
    QString problem;
    // Saves when no problem is pending, otherwise asks again. If "Tor" is taken, saveNew gives the
    // reason and the beep; "Tor 2" passes nameProblem and the second round saves it. A name that
    // nameProblem rejects skips the save and leads straight to the next question.
    for (;;) {
        if (problem.isEmpty()) {
            problem = m_devices.saveNew(name, shown, port);
            if (problem.isEmpty())
                break;
            beep();
        }
        const std::optional<QString> given = m_askName(this, name, problem);
        // Giving up here discards the read-out, as the cells live in this call alone. The message
        // names the last reason.
        if (!given) {
            showMessage(QStringLiteral("Ausgelesen, aber nicht gespeichert: ") + problem, true);
            return;
        }
        name = given->trimmed();
        problem = m_devices.nameProblem(name);
    }
    showDone(QStringLiteral("Gespeichert: ") + visibleText(name) + QStringLiteral(".rt1"));
    recheck();
    // Has to follow recheck, which rebuilds m_rows with the new file and puts the old row number
    // back.
    ui->DeviceList->setCurrentRow(int(m_rows.size()) - 1);
}

// Points into m_findings, so the result is valid until the next recheck replaces that list. Take
// what is needed from it before then.
const SiteFinding *SiteCheckWindow::chosenFinding() const
{
    const int row = ui->FindingList->currentRow();
    return row >= 0 && row < m_findings.size() ? &m_findings.at(row) : nullptr;
}

// A fix names its device by position in the check, and m_checked turns that into an entry. With
// m_checked {-1, 0, 2}, device 2 gives entry 2, while device 0 and an out-of-range 3 both give -1.
// Callers treat -1 as nothing to change.
int SiteCheckWindow::fixEntry(const SiteFinding &finding) const
{
    if (!finding.fix || finding.fix->device < 0 || finding.fix->device >= m_checked.size())
        return -1;
    return m_checked.at(finding.fix->device); // -1: the current image, which has no file
}

void SiteCheckWindow::takeProposal()
{
    const SiteFinding *finding = chosenFinding();
    const int entry = finding ? fixEntry(*finding) : -1;
    if (entry < 0)
        return;
    // Without a backupFolder callback the default folder is used, so applyFix is given a place for
    // the old file in either case.
    const QString backups =
        m_main.backupFolder ? m_main.backupFolder() : rt1::defaultBackupFolder();
    SiteDevices::Change change;
    // applyFix fills `change` for the undo and returns the reason on failure; on that path
    // `change` is not used.
    if (const QString why = m_devices.applyFix(entry, *finding->fix, backups, change);
        !why.isEmpty()) {
        beep();
        showMessage(QStringLiteral("Vorschlag nicht übernommen: ") + why, true);
        // A file changed on disk was read again: its findings now.
        recheck();
        return;
    }
    m_changes << change;
    showChanges();
    showDone(QStringLiteral("Die alte Datei ist gesichert in ") + visiblePath(backups));
    // Replaces m_findings, so `finding` must not be used after this.
    recheck();
}

// Takes changes back from the newest to the oldest, since a later change to the same file rests on
// the earlier one.
void SiteCheckWindow::undoChange()
{
    if (m_changes.isEmpty())
        return;
    // A copy, because its text is still needed for the message after removeLast has destroyed the
    // element.
    const SiteDevices::Change change = m_changes.last();
    // Tells two kinds of failure apart. If the file was edited since, the change leaves the list
    // and the one before it becomes the next to undo; after another failure it stays, so the undo
    // can be tried again.
    bool changedSince = false;
    if (const QString failed = m_devices.undo(change, &changedSince); !failed.isEmpty()) {
        beep();
        // An edit made after the change stays: that change is no longer one to take back.
        if (changedSince)
            m_changes.removeLast();
        showChanges();
        showMessage(QStringLiteral("Nicht zurückgenommen: ") + failed, true);
        recheck();
        return;
    }
    m_changes.removeLast();
    showChanges();
    showDone(QStringLiteral("Zurückgenommen: ") + change.text);
    recheck();
}

// Must be called after each change to m_changes, as the label and the button do not follow by
// themselves. With three changes the label shows the newest one and "(davor 2 weitere)".
void SiteCheckWindow::showChanges()
{
    ui->UndoButton->setVisible(!m_changes.isEmpty());
    if (m_changes.isEmpty()) {
        ui->ChangeLabel->clear();
        return;
    }
    const QString next = m_changes.last().text;
    const qsizetype earlier = m_changes.size() - 1;
    ui->ChangeLabel->setText(
        earlier == 0 ? next : QStringLiteral("%1 (davor %2 weitere)").arg(next).arg(earlier));
    ui->UndoButton->setToolTip(
        QStringLiteral("Zurücknehmen: %1; die Datei wird wie vorher").arg(next));
}

// Asks m_devices for a record problem after the work is done, so it has to be called after the
// change, not before. The success text comes first even when the record failed, and the line then
// turns to the error colour.
void SiteCheckWindow::showDone(const QString &text)
{
    // What was done stays done; the record that could not say so is told all the same.
    const QString unrecorded = m_devices.takeRecordProblem();
    if (unrecorded.isEmpty()) {
        showMessage(text, false);
        return;
    }
    beep();
    showMessage(text + QStringLiteral(". ") + unrecorded, true);
}

void SiteCheckWindow::openInMainWindow()
{
    const std::optional<int> chosen = chosenDevice();
    // The current image has no path to open, so -1 ends here just as no choice does.
    if (!m_main.openFile || !chosen || *chosen < 0)
        return;
    m_main.openFile(m_devices.entries().at(*chosen).path);
}

void SiteCheckWindow::recordChanged(const QString &deviceFile, const QString &failed)
{
    Q_UNUSED(deviceFile);
    if (!failed.isEmpty())
        showMessage(failed, true);
    // Reads the files again and checks in any case, whatever refresh returns, because the device
    // list shows text from the records too. A failure message stays visible, as recheck does not
    // touch the message line.
    m_devices.refresh();
    recheck();
}

void SiteCheckWindow::mainBusyChanged()
{
    updateActions();
}

// Works out each button afresh from the present state and keeps nothing from the last call. It
// runs on a new row in either list, at the start and end of a read-out, after a recheck and when
// the main window's exchange state changes.
void SiteCheckWindow::updateActions()
{
    const bool mainBusy = m_main.busy && m_main.busy();
    const bool folderOpen = !m_devices.folder().isEmpty();
    ui->ReadButton->setEnabled(!m_reading && !mainBusy && folderOpen);
    const QString port = m_main.portName ? visibleText(m_main.portName()) : QString();
    ui->ReadButton->setToolTip(
        folderOpen ? QStringLiteral("Das Gerät an %1, der Schnittstelle des Hauptfensters, "
                                    "auslesen und als neue Datei in den Ordner der Anlage "
                                    "speichern")
                         .arg(port)
                   : QStringLiteral("Zuerst eine Anlage öffnen: das Gerät kommt als Datei in "
                                    "ihren Ordner"));
    const std::optional<int> chosen = chosenDevice();
    // The test for >= 0 has to come before at(), since -1 for the current image is no valid index.
    const bool fileChosen =
        chosen && *chosen >= 0 && m_devices.entries().at(*chosen).problem.isEmpty();
    ui->OpenMainButton->setEnabled(fileChosen && !m_reading);
    ui->RemoveButton->setEnabled(!m_rows.isEmpty());

    const SiteFinding *finding = chosenFinding();
    const int entry = finding ? fixEntry(*finding) : -1;
    ui->ProposalButton->setEnabled(entry >= 0);
    if (entry >= 0) {
        const QString change = m_devices.fixText(entry, *finding->fix);
        ui->ProposalButton->setToolTip(QStringLiteral("Ändert %1; die alte Datei wird vorher "
                                                      "gesichert")
                                           .arg(change));
        ui->ProposalButton->setAccessibleDescription(change);
    } else {
        // Two reasons for the button being off: a finding is chosen but its fix leads to no file,
        // which includes one for the current image, or no finding is chosen at all.
        ui->ProposalButton->setToolTip(
            finding ? QStringLiteral("Dieser Befund schlägt keine einzelne Änderung einer Datei "
                                     "vor")
                    : QStringLiteral("Einen Befund wählen, der eine Änderung vorschlägt"));
        ui->ProposalButton->setAccessibleDescription(QString());
    }
}

// The default asker for a folder. It returns an empty string when cancelled, on which askFolder
// opens nothing.
QString SiteCheckWindow::askFolderDialog(QWidget *parent, const QString &current)
{
    // In the folder that holds the last system, that system chosen: Enter opens it again.
    const auto dialog = makeFileDialog(parent, current);
    // A desktop's own dialog starts where it last was unless told the folder too; Qt's own
    // takes it from the name chosen.
    if (!current.isEmpty() && !ownFileDialog()) {
        dialog->setDirectory(QFileInfo(current).absolutePath());
        dialog->selectFile(current);
    }
    dialog->setWindowTitle(QStringLiteral("Anlage öffnen"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return chosenFiles(*dialog).first();
}

std::optional<QString> SiteCheckWindow::askNameDialog(QWidget *parent, const QString &suggested,
                                                      const QString &problem)
{
    QString label = QStringLiteral("Name des Geräts (gespeichert als NAME.rt1 im Ordner der "
                                   "Anlage):");
    // The reason the last name was refused stands above the question, with a blank line between
    // them.
    if (!problem.isEmpty())
        label = problem + QStringLiteral("\n\n") + label;
    bool ok = false;
    const QString name = QInputDialog::getText(parent, QStringLiteral("Gerät auslesen"), label,
                                               QLineEdit::Normal, suggested, &ok);
    // `ok` separates cancelling from an empty name that was confirmed; the latter is returned and
    // goes through nameProblem like any other name.
    if (!ok)
        return std::nullopt;
    return name;
}

} // namespace zarvik
