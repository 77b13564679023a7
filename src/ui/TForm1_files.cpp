// The file commands: save the image to an .rt1 file and load it back.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "Beep.h"
#include "BytePort.h"
#include "Rt1File.h"
#include "StatusColours.h"

namespace {
const QString kSaveCancelled = QStringLiteral("\"Datei Speichern\" abgebrochen");
const QString kSaved = QStringLiteral(" file gespeichert ");
const QString kSaveFailed = QStringLiteral(" Fehler bei \"Datei speichern!\"");
const QString kLoadCancelled = QStringLiteral("\"Datei Laden\" abgebrochen");
const QString kLoaded = QStringLiteral(" Datei geladen ");
const QString kLoadFailed = QStringLiteral(" Fehler bei \"Datei laden!\"");
} // namespace

void TForm1::setFileDialogs(std::unique_ptr<zarvik::FileDialogs> dialogs)
{
    m_fileDialogs = std::move(dialogs);
}

void TForm1::showFileStatus(const QString &text, bool error, const QString &detail)
{
    if (error)
        zarvik::beep();
    showStatus(text, error ? zarvik::kErrorColour : zarvik::kResultColour, detail);
}

void TForm1::BuildFile()
{
    Memo1 = zarvik::rt1::buildLines(EDATA, RS232->port(), ui->Firmware->text());
}

void TForm1::Speichern1Click()
{
    const std::optional<QString> chosen = m_fileDialogs->saveFileName(this, m_saveDialogFileName);
    if (!chosen) {
        showFileStatus(kSaveCancelled, false);
        showdata();
        return;
    }
    m_saveDialogFileName = *chosen;

    BuildFile();
    const zarvik::rt1::SaveResult saved =
        zarvik::rt1::saveFile(*chosen, zarvik::rt1::encodeLines(Memo1));
    if (saved.ok) {
        m_openDialogFileName = *chosen;
        showFileStatus(kSaved, false);
    } else {
        showFileStatus(kSaveFailed, true, saved.errorText);
    }
    showdata();
}

bool TForm1::DateiGeladen(QString &errorDetail)
{
    const zarvik::rt1::LoadResult loaded = zarvik::rt1::loadFile(m_openDialogFileName);
    Memo1 = loaded.lines;
    if (!loaded.ok) {
        errorDetail = loaded.errorText;
        return false;
    }
    EDATA = loaded.cells;
    // An open port is reopened under the loaded name at once. When that fails the cells
    // stay: they are complete, and the status line says that the load did not succeed.
    const zarvik::PortResult port = RS232->setPort(loaded.portName);
    if (!port.ok()) {
        errorDetail = port.message;
        return false;
    }
    showFileStatus(kLoaded, false);
    showdata();
    return true;
}

void TForm1::Laden1Click()
{
    const std::optional<QString> chosen = m_fileDialogs->openFileName(this, m_openDialogFileName);
    if (chosen) {
        loadFileNamed(*chosen);
        return;
    }
    showFileStatus(kLoadCancelled, false);
    m_saveDialogFileName = m_openDialogFileName;
    showdata();
}

void TForm1::loadFileNamed(const QString &path)
{
    // The load dialog holds the name from now on, whatever the load brings.
    m_openDialogFileName = path;
    QString errorDetail;
    if (DateiGeladen(errorDetail))
        m_saveDialogFileName = m_openDialogFileName;
    else
        showFileStatus(kLoadFailed, true, errorDetail);
    showdata();
}
