/*
 * Lets the user pick a stored backup, shows how its cells differ from the image in the window, and
 * passes it to the exchange controls to be played back. refresh() fills the list and m_backups in
 * the same order, and chosen() relies on that to get from the current row to its entry. A new
 * selection or a change of the busy state leads to updateChosen(), which rebuilds the lower half
 * of the dialog from scratch.
 */
#include "RestoreDialog.h"
#include "ui_RestoreDialog.h"

#include "BytePort.h"
#include "ExchangeControls.h"
#include "ImageDifferences.h"
#include "VisibleText.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace zarvik {

namespace {
// Each column as wide as its widest text and a gap; the last one takes the rest.
void fitColumns(QTreeWidget *tree)
{
    const int gap = tree->fontMetrics().horizontalAdvance(QStringLiteral("MM"));
    // With four columns this widens 0 to 2; column 3 is left to the stretching header.
    for (int column = 0; column + 1 < tree->columnCount(); ++column) {
        tree->resizeColumnToContents(column);
        tree->setColumnWidth(column, tree->columnWidth(column) + gap);
    }
}
} // namespace

RestoreDialog::RestoreDialog(ExchangeControls &controls, const CellImage &image,
                             const BytePort &port, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::RestoreDialog>()), m_controls(controls),
      m_image(image), m_port(port)
{
    ui->setupUi(this);
    for (QTreeWidget *tree : {ui->Sicherungen, ui->Unterschiede})
        tree->header()->setStretchLastSection(true);
    connect(ui->Sicherungen, &QTreeWidget::currentItemChanged, this, &RestoreDialog::updateChosen);
    connect(ui->Sicherungen, &QTreeWidget::itemActivated, this, &RestoreDialog::playBack);
    connect(ui->ZurueckspielenButton, &QPushButton::clicked, this, &RestoreDialog::playBack);
    connect(&m_controls, &ExchangeControls::busyChanged, this, &RestoreDialog::updateChosen);
    refresh();
}

RestoreDialog::~RestoreDialog()
{
    // The list may tell of its current item while the widgets go, after this part is gone.
    disconnect(ui->Sicherungen, nullptr, this, nullptr);
}

void RestoreDialog::refresh(const QString &path)
{
    const QString folder = m_controls.backupFolder();
    m_backups = rt1::listBackups(folder);
    ui->Ordner->setText(
        QStringLiteral("Sicherungen in %1, die neueste zuerst:").arg(visiblePath(folder)));
    QTreeWidget *list = ui->Sicherungen;
    // m_backups is already new while the rows are still old. Without the blocker, clear() and
    // setCurrentItem() could run updateChosen() on a mismatched pair, so it is called once by hand
    // at the end.
    const QSignalBlocker quiet(list);
    list->clear();
    QTreeWidgetItem *current = nullptr;
    for (const rt1::BackupEntry &entry : m_backups) {
        auto *item =
            new QTreeWidgetItem(list, {entry.takenText(), visibleText(entry.portName),
                                       QString::number(entry.ownAddress()), entry.modeText()});
        item->setToolTip(0, visiblePath(entry.path));
        // The first entry is the fallback, and a later one with the wanted path replaces it. With
        // no entries, current stays null.
        if (!current || entry.path == path)
            current = item;
    }
    list->setCurrentItem(current);
    fitColumns(list);
    updateChosen();
}

const rt1::BackupEntry *RestoreDialog::chosen() const
{
    // Gives -1 without a current item. The pointer returned leads into m_backups and holds only
    // until the next refresh().
    const int row = ui->Sicherungen->indexOfTopLevelItem(ui->Sicherungen->currentItem());
    return row >= 0 && row < m_backups.size() ? &m_backups.at(row) : nullptr;
}

void RestoreDialog::updateChosen()
{
    const rt1::BackupEntry *entry = chosen();
    QTreeWidget *rows = ui->Unterschiede;
    rows->clear();
    const bool busy = m_controls.busy();
    ui->ZurueckspielenButton->setEnabled(entry && !busy);
    if (!entry) {
        ui->UnterschiedeTitel->setText(QStringLiteral("Unterschiede zum Bild im Fenster:"));
        ui->Hinweis->setText(QStringLiteral("Keine Sicherung da. Sicherungen entstehen mit "
                                            "„Vor dem Programmieren sichern“ im Menü "
                                            "Kommunikation."));
        return;
    }
    const QList<SettingDifference> differences = settingDifferences(m_image, entry->cells);
    for (const SettingDifference &difference : differences)
        new QTreeWidgetItem(rows, {difference.setting, difference.first, difference.second});
    fitColumns(rows);
    ui->UnterschiedeTitel->setText(differences.isEmpty()
                                       ? QStringLiteral("Unterschiede zum Bild im Fenster: keine")
                                       : QStringLiteral("Unterschiede zum Bild im Fenster:"));
    QString note = rt1::playBackNote(*entry, m_port.port(), m_controls.backsUpFirst(),
                                     m_controls.checksAfter());
    if (busy)
        note += QStringLiteral("\nEine Übertragung läuft gerade; danach lässt sich "
                               "zurückspielen.");
    ui->Hinweis->setText(note);
}

void RestoreDialog::playBack()
{
    const rt1::BackupEntry *entry = chosen();
    // Activating a row gets here even while the button is disabled, so both conditions are tested
    // again.
    if (!entry || m_controls.busy())
        return;
    // A copy, so that the playback does not depend on m_backups once the dialog has closed.
    const rt1::BackupEntry backup = *entry;
    accept();
    m_controls.startPlayBack(backup);
}

} // namespace zarvik
