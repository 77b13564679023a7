#include "FileDialogs.h"

#include "FileSystem.h"
#include "PseudoFolders.h"
#include "SitePicture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QTreeView>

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
    // In German words, as Windows names a type it does not know: "rt1-Datei", "Ordner". The
    // types' own names come in the desktop's language, "unknown" for most.
    QString type(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return QStringLiteral("Laufwerk");
        if (info.isDir())
            return QStringLiteral("Ordner");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Datei") : suffix + QStringLiteral("-Datei");
    }

private:
    QMimeType typeOf(const QFileInfo &info) const
    {
        return m_types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }

    QMimeDatabase m_types;
};

// The list's sizes and dates in German, whatever the desktop's locale: Qt's model writes
// them in the system's ("720 bytes", "4 Jan 2027 00:13:59" on a machine set up in English).
class GermanFileList : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The columns of QFileSystemModel.
        constexpr int kSize = 1;
        constexpr int kDate = 3;
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (files && role == Qt::DisplayRole &&
            (index.column() == kSize || index.column() == kDate)) {
            const QModelIndex file = mapToSource(index);
            if (index.column() == kDate)
                return files->lastModified(file).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
            static const QLocale german(QLocale::German, QLocale::Germany);
            if (!files->isDir(file))
                return german.formattedDataSize(files->size(file), 1,
                                                QLocale::DataSizeTraditionalFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// Qt's own dialog sizes its columns for samples such as "128.88 GB" and "mp3Folder", and its
// side bar for nothing: German texts are cut off ("720…tes", "Ver…nis", "Com…"). Each column
// but the name takes the width of its widest text, the name the rest; the side bar is as wide
// as its widest entry.
void fitColumns(QFileDialog &dialog)
{
    // Qt keeps the dialog's columns for every Qt program of the user, as it leaves them
    // (ProgramFileDialog): others get the widths, not these modes.
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (auto *sideBar = dialog.findChild<QListView *>(QStringLiteral("sidebar")))
        sideBar->setMinimumWidth(sideBar->sizeHintForColumn(0) + 2 * sideBar->frameWidth());
}

class ProgramFileDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;
    // Before Qt's destructor keeps the columns' state.
    ~ProgramFileDialog() override
    {
        if (auto *list = findChild<QTreeView *>(QStringLiteral("treeView")))
            list->header()->setSectionResizeMode(QHeaderView::Interactive);
    }
};

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &current)
{
    std::unique_ptr<QFileDialog> dialog = std::make_unique<ProgramFileDialog>(parent);
    // Before anything is listed; it lives as long as the program.
    static NameOnlyIconProvider icons;
    dialog->setIconProvider(&icons);
    // The file list is ours to draw only in Qt's own dialog; a desktop's dialog reads files
    // as it likes.
    dialog->setOption(QFileDialog::DontUseNativeDialog, ownFileDialog());
    if (ownFileDialog()) {
        dialog->setProxyModel(new GermanFileList(dialog.get()));
        fitColumns(*dialog);
    }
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
