#include "FileDialogs.h"

#include <QFileDialog>

namespace zarvik {

namespace {

// The pattern is the part of the visible text in parentheses; Qt has no separate one. "*.*"
// matches every file on Windows only: elsewhere a name without a dot would stay hidden.
#ifdef Q_OS_WIN
const QString kAllFiles = QStringLiteral("alle Dateien (*.*)");
#else
const QString kAllFiles = QStringLiteral("alle Dateien (*)");
#endif

std::unique_ptr<QFileDialog> makeDialog(QWidget *parent, const QString &title,
                                        QFileDialog::AcceptMode acceptMode,
                                        QFileDialog::FileMode fileMode, const QString &current)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setWindowTitle(title);
    dialog->setAcceptMode(acceptMode);
    dialog->setFileMode(fileMode);
    const QString configFiles = QStringLiteral("Zarvik-Konfiguration (*.rt1)");
    dialog->setNameFilters({configFiles, kAllFiles});
    dialog->selectNameFilter(configFiles);
    dialog->setDefaultSuffix(QStringLiteral("rt1"));
    dialog->selectFile(current);
    return dialog;
}

std::optional<QString> run(QFileDialog &dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace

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

std::optional<QString> QtFileDialogs::openFileName(QWidget *parent, const QString &current)
{
    return run(*makeOpenDialog(parent, current));
}

std::optional<QString> QtFileDialogs::saveFileName(QWidget *parent, const QString &current)
{
    return run(*makeSaveDialog(parent, current));
}

} // namespace zarvik
