#pragma once

#include "ConfigImage.h"
#include "FileDialogs.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QDropEvent;
class QWidget;

namespace zarvik {

class BytePort;
class StatusLine;

// The file commands of the main window: "&Speichern" writes the image, the port name and
// the firmware label into an .rt1 file; "&Laden" reads one back, all or nothing, and sets
// the port from its line 129 (another port than before: the status line's tool tip says from
// which to which). Both report in the status line and end with the window's
// refresh (refreshNeeded). The two dialogs keep their names between uses.
class FileCommands : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *window;                        // parent of the dialogs
        CellImage &image;                       // EDATA
        BytePort &port;                         // RS232
        StatusLine &status;                     // info
        std::function<QString()> firmwareLabel; // the text the firmware label shows
    };

    explicit FileCommands(const Parts &parts);

    void save();
    void load();
    // What "&Laden" does once the dialog named `path`.
    void loadNamed(const QString &path);

    // The one local .rt1 file a drag or drop carries, accepted as a copy (a move would let
    // the file manager delete it); nothing, and the event ignored, for anything else.
    static std::optional<QString> acceptDrop(QDropEvent *event);

    void setDialogs(std::unique_ptr<FileDialogs> dialogs) { m_dialogs = std::move(dialogs); }
    QString openName() const { return m_openName; }
    QString saveName() const { return m_saveName; }
    void setOpenName(const QString &name) { m_openName = name; }
    // The file the image came from, by its last load or save; empty after a read-out, which
    // brings a device's image instead.
    QString imageFile() const { return m_imageFile; }
    void forgetImageFile() { m_imageFile.clear(); }
    // The lines of the last file built or read (`Memo1`).
    const QStringList &lines() const { return Memo1; }

signals:
    void refreshNeeded();

private:
    // The 144 lines of a file into Memo1.
    void buildFile();
    // Reads the file the load dialog names into Memo1, the image and the port name,
    // reports success and asks for the refresh. False when the load failed: nothing is
    // reported then, and errorDetail says why.
    bool fileLoaded(QString &errorDetail);

    Parts m_parts;
    QStringList Memo1; // line buffer for building and reading configuration files
    std::unique_ptr<FileDialogs> m_dialogs = std::make_unique<QtFileDialogs>();
    QString m_openName; // OpenDialog1's file name, shown in the status bar
    QString m_imageFile;
    QString m_saveName = QStringLiteral("default.rt1");
};

} // namespace zarvik
