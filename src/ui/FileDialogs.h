#pragma once

#include <QString>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace zarvik {

// The two file dialogs of the main window. Each is shown modally with the name it currently
// holds and returns the chosen file, or nothing when the user cancels. Tests answer in place
// of a person through their own implementation.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // "Datei Laden": only an existing file is accepted.
    virtual std::optional<QString> openFileName(QWidget *parent, const QString &current) = 0;
    // "Datei Speichern": asks before an existing file is replaced.
    virtual std::optional<QString> saveFileName(QWidget *parent, const QString &current) = 0;
};

// The platform's dialogs, a fresh one per call.
class QtFileDialogs : public FileDialogs
{
public:
    std::optional<QString> openFileName(QWidget *parent, const QString &current) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &current) override;
};

// The platform's ways (FileDialogs_posix.cpp, FileDialogs_win.cpp): the filter that shows
// every file ("alle Dateien (*)"; "*.*" on Windows, where elsewhere it would hide every name
// without a dot), and whether Qt's own dialog is used instead of the desktop's.
QString allFilesFilter();
bool ownFileDialog();

// A dialog of the program, not yet shown, starting on `current`: its list is drawn from the
// files' names and kinds without reading any file, and it never starts in a pseudo file
// system such as /proc (then in the home folder, with the name kept). Qt's own dialog lists
// in German whatever the desktop's language ("792 Bytes", "rt1-Datei", "Ordner",
// "03.01.2027 00:08"), each column as wide as its texts. Every file dialog of the program is
// made here.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &current);

// The files chosen in a dialog that has been accepted, each as the system names it, also
// where the dialog's list lost bytes of a name that are no UTF-8.
QStringList chosenFiles(const QFileDialog &dialog);

// The configured dialogs, not yet shown: both offer "Zarvik-Konfiguration (*.rt1)" (chosen)
// and all files ("alle Dateien (*.*)" on Windows, "alle Dateien (*)" elsewhere), add "rt1"
// to a name typed without an extension and start on `current`.
std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent, const QString &current);
std::unique_ptr<QFileDialog> makeSaveDialog(QWidget *parent, const QString &current);
// "Protokoll speichern": text files ("*.txt", chosen) or all files; "txt" added to a name
// typed without an extension.
std::unique_ptr<QFileDialog> makeTextSaveDialog(QWidget *parent, const QString &current);
// "Geräte hinzufügen": one or more existing files, configurations ("*.rt1", chosen) or all.
std::unique_ptr<QFileDialog> makeDevicesDialog(QWidget *parent, const QString &current);
// "Bild speichern": "PNG-Bild (*.png)" or "PDF-Dokument, A4 quer (*.pdf)", the one chosen
// that `current` names.
std::unique_ptr<QFileDialog> makePictureSaveDialog(QWidget *parent, const QString &current);
// "Bericht speichern": a PDF document.
std::unique_ptr<QFileDialog> makeReportSaveDialog(QWidget *parent, const QString &current);

} // namespace zarvik
