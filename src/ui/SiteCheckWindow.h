#pragma once

#include "ConfigImage.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class SiteCheckWindow;
}

namespace zarvik {

// "Anlage prüfen": the devices of one radio system checked against each other, with the
// picture of who sends to whom and the findings. Non-modal beside the main window. Devices
// come from .rt1 files (chosen, several at once, or dropped) and, as "aktuelles Bild", from
// the main window's image, which it follows when told (currentImageChanged). A file changed
// on disk is read again when the window becomes active.
class SiteCheckWindow : public QDialog
{
    Q_OBJECT
public:
    using CurrentImage = std::function<CellImage()>;
    // Ask for files to add and for the picture's file; empty or nothing when cancelled.
    // Tests answer instead of a person.
    using OpenAsker = std::function<QStringList(QWidget *parent)>;
    using SaveAsker =
        std::function<std::optional<QString>(QWidget *parent, const QString &current)>;

    explicit SiteCheckWindow(CurrentImage currentImage, QWidget *parent = nullptr);
    ~SiteCheckWindow() override;

    // The one window of `owner`, made on first use, shown and raised.
    static SiteCheckWindow *showFor(QWidget *owner, CurrentImage currentImage);

    void setOpenAsker(OpenAsker asker) { m_askFiles = std::move(asker); }
    void setSaveAsker(SaveAsker asker) { m_askSaveName = std::move(asker); }
    const Ui::SiteCheckWindow *form() const { return ui.get(); }

    // "Dateien hinzufügen…" and a drop: reads each file once; what cannot be read is named
    // in the message line.
    void addFiles(const QStringList &paths);
    // "aktuelles Bild einbeziehen".
    void setCurrentIncluded(bool included);
    // "Entfernen" and the Delete key in the list: the chosen device.
    void removeChosen();
    // "Bild speichern…": PNG or PDF by the name's extension.
    void savePicture();
    // Reads again what changed: files on disk, the main window's image.
    void refresh();
    // The main window's image may have changed: checks again if it did.
    void currentImageChanged();

protected:
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Entry
    {
        QString path; // empty for the current image
        CellImage cells{};
        QDateTime modified;
        qint64 size = -1;
        QString problem; // why the file can no longer be read; the check leaves it out
    };

    void askFiles();
    bool readEntry(Entry &entry);
    void recheck();
    void showMessage(const QString &text, bool error);
    static QStringList askFilesDialog(QWidget *parent);
    static std::optional<QString> askSaveNameDialog(QWidget *parent, const QString &current);

    std::unique_ptr<Ui::SiteCheckWindow> ui;
    CurrentImage m_currentImage;
    OpenAsker m_askFiles = &SiteCheckWindow::askFilesDialog;
    SaveAsker m_askSaveName = &SiteCheckWindow::askSaveNameDialog;
    QList<Entry> m_entries;
    QString m_saveName = QStringLiteral("anlage.png");
};

} // namespace zarvik
