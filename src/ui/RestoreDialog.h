#pragma once

#include "BackupList.h"
#include "ConfigImage.h"

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui {
class RestoreDialog;
}

namespace zarvik {

class BytePort;
class ExchangeControls;

// "Sicherung zurückspielen…": the backups of the window's backup folder, the newest first,
// each with when it was read, the port, the device's own address and mode; for the one chosen
// the settings in which it differs from the window's image; "Zurückspielen" programs it into
// the device on the window's port with the options of the Kommunikation menu. Not while an
// exchange runs.
class RestoreDialog : public QDialog
{
    Q_OBJECT
public:
    RestoreDialog(ExchangeControls &controls, const CellImage &image, const BytePort &port,
                  QWidget *parent = nullptr);
    ~RestoreDialog() override;

    // Reads the folder again and chooses the backup at `path`, else the newest.
    void refresh(const QString &path = {});
    const QList<rt1::BackupEntry> &backups() const { return m_backups; }
    // The backup chosen; null while none is.
    const rt1::BackupEntry *chosen() const;
    // Shows the chosen backup against the window's image and the window's state now (the
    // image, the port, the menu's options, an exchange running).
    void updateChosen();
    // "Zurückspielen": closes the dialog and plays the chosen backup back.
    void playBack();

private:
    std::unique_ptr<Ui::RestoreDialog> ui;
    ExchangeControls &m_controls;
    const CellImage &m_image;
    const BytePort &m_port;
    QList<rt1::BackupEntry> m_backups;
};

} // namespace zarvik
