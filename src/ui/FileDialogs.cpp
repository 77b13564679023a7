#include "FileDialogs.h"

#include "FileSystem.h"
#include "PseudoFolders.h"
#include "SitePicture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMimeDatabase>

namespace zarvik {

namespace {

const QString kAllFiles = allFilesFilter();

// Icons and type names from a file's name alone. Qt's own provider reads a file whose
// name tells nothing to guess its type, and a file such as /proc/kmsg never ends: the
// dialog would hang for good, not even a stop signal ending the program.
class NameOnlyIconProvider : public QFileIconProvider
{
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::icon(info.isRoot() ? Drive : Folder);
        return QIcon::fromTheme(typeOf(info).iconName(), QFileIconProvider::icon(File));
    }
    QString type(const QFileInfo &info) const override
    {
        if (info.isDir())
            return QFileIconProvider::type(info); // no file is read for a folder
        return typeOf(info).comment();
    }

private:
    QMimeType typeOf(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &current)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    // Before anything is listed; it lives as long as the program.
    static NameOnlyIconProvider icons;
    dialog->setIconProvider(&icons);
    // The file list is ours to draw only in Qt's own dialog; a desktop's dialog reads files
    // as it likes.
    dialog->setOption(QFileDialog::DontUseNativeDialog, ownFileDialog());
    dialog->selectFile(current);
    // Whether remembered here or by Qt: never in the kernel's folders, whose files are no
    // configuration and may block whoever reads them.
    if (isPseudoFolder(dialog->directory().absolutePath())) {
        dialog->setDirectory(QDir::home());
        dialog->selectFile(QFileInfo(current).fileName());
    }
    return dialog;
}

namespace {

std::unique_ptr<QFileDialog> makeDialog(QWidget *parent, const QString &title,
                                        QFileDialog::AcceptMode acceptMode,
                                        QFileDialog::FileMode fileMode, const QString &current)
{
    auto dialog = makeFileDialog(parent, current);
    dialog->setWindowTitle(title);
    dialog->setAcceptMode(acceptMode);
    dialog->setFileMode(fileMode);
    const QString configFiles = QStringLiteral("Zarvik-Konfiguration (*.rt1)");
    dialog->setNameFilters({configFiles, kAllFiles});
    dialog->selectNameFilter(configFiles);
    dialog->setDefaultSuffix(QStringLiteral("rt1"));
    return dialog;
}

std::optional<QString> run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = chosenFiles(dialog);
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace

QStringList chosenFiles(const QFileDialog &dialog)
{
    QStringList files;
    for (const QString &file : dialog.selectedFiles())
        files << fs::recoverRawName(file);
    return files;
}

std::unique_ptr<QFileDialog> makeOpenDialog(QWidget *parent, const QString &current)
{
    return makeDialog(parent, QStringLiteral("Datei Laden"), QFileDialog::AcceptOpen,
                      QFileDialog::ExistingFile, current);
}

std::unique_ptr<QFileDialog> makeSaveDialog(QWidget *parent, const QString &current)
{
    // Replacing an existing file is confirmed by the dialog itself.
    return makeDialog(parent, QStringLiteral("Datei Speichern"), QFileDialog::AcceptSave,
                      QFileDialog::AnyFile, current);
}

std::unique_ptr<QFileDialog> makeTextSaveDialog(QWidget *parent, const QString &current)
{
    auto dialog = makeFileDialog(parent, current);
    dialog->setWindowTitle(QStringLiteral("Protokoll speichern"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilters({QStringLiteral("Textdateien (*.txt)"), kAllFiles});
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    return dialog;
}

std::unique_ptr<QFileDialog> makeDevicesDialog(QWidget *parent, const QString &current)
{
    return makeDialog(parent, QStringLiteral("Geräte hinzufügen"), QFileDialog::AcceptOpen,
                      QFileDialog::ExistingFiles, current);
}

std::unique_ptr<QFileDialog> makePictureSaveDialog(QWidget *parent, const QString &current)
{
    auto dialog = makeFileDialog(parent, current);
    dialog->setWindowTitle(QStringLiteral("Bild speichern"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Setting and choosing the filters give the name their extension: it stays as given.
    const QStringList given = dialog->selectedFiles();
    const QString png = QStringLiteral("PNG-Bild (*.png)");
    const QString pdf = QStringLiteral("PDF-Dokument, A4 quer (*.pdf)");
    dialog->setNameFilters({png, pdf});
    dialog->selectNameFilter(pictureFormatOf(current) == PictureFormat::Pdf ? pdf : png);
    if (!given.isEmpty())
        dialog->selectFile(given.first());
    return dialog;
}

std::unique_ptr<QFileDialog> makeReportSaveDialog(QWidget *parent, const QString &current)
{
    auto dialog = makeFileDialog(parent, current);
    dialog->setWindowTitle(QStringLiteral("Bericht speichern"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    const QStringList given = dialog->selectedFiles();
    dialog->setNameFilters({QStringLiteral("PDF-Dokument (*.pdf)")});
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    if (!given.isEmpty())
        dialog->selectFile(given.first());
    return dialog;
}

std::optional<QString> QtFileDialogs::openFileName(QWidget *parent, const QString &current)
{
    return run(*makeOpenDialog(parent, current));
}

std::optional<QString> QtFileDialogs::saveFileName(QWidget *parent, const QString &current)
{
    return run(*makeSaveDialog(parent, current));
}

} // namespace zarvik
