#include "FileCommands.h"

#include "BytePort.h"
#include "FileSystem.h"
#include "Rt1File.h"
#include "StatusLine.h"
#include "VisibleText.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zarvik {

namespace {
const QString kSaveCancelled = QStringLiteral("\"Datei Speichern\" abgebrochen");
const QString kSaved = QStringLiteral(" file gespeichert ");
const QString kSaveFailed = QStringLiteral(" Fehler bei \"Datei speichern!\"");
const QString kLoadCancelled = QStringLiteral("\"Datei Laden\" abgebrochen");
const QString kLoaded = QStringLiteral(" Datei geladen ");
const QString kLoadFailed = QStringLiteral(" Fehler bei \"Datei laden!\"");

// The one local .rt1 file that `data` carries; nothing for several files, other names,
// folders, missing files or anything that is no file.
std::optional<QString> configFileIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString file = fs::localFileOf(urls.first());
    if (QFileInfo(file).suffix().compare(QLatin1String("rt1"), Qt::CaseInsensitive) != 0 ||
        fs::status(file).kind != fs::Kind::Regular)
        return std::nullopt;
    return file;
}
} // namespace

FileCommands::FileCommands(const Parts &parts) : m_parts(parts) {}

void FileCommands::buildFile()
{
    Memo1 = rt1::buildLines(m_parts.image, m_parts.port.port(), m_parts.firmwareLabel());
}

void FileCommands::save()
{
    const std::optional<QString> chosen = m_dialogs->saveFileName(m_parts.window, m_saveName);
    if (!chosen) {
        m_parts.status.showResult(kSaveCancelled);
        emit refreshNeeded();
        return;
    }
    m_saveName = *chosen;

    buildFile();
    const rt1::SaveResult saved = rt1::saveFile(*chosen, rt1::encodeLines(Memo1));
    if (saved.ok) {
        m_openName = *chosen;
        m_imageFile = *chosen;
        // Saved all the same: the file is the user's, only the port name lost characters.
        const QString loss = rt1::portLineLoss(m_parts.port.port());
        if (loss.isEmpty())
            m_parts.status.showResult(kSaved);
        else
            m_parts.status.showError(kSaved.chopped(1) + QStringLiteral("; ") + loss);
    } else {
        m_parts.status.showError(kSaveFailed, saved.errorText);
    }
    emit refreshNeeded();
}

bool FileCommands::fileLoaded(QString &errorDetail)
{
    const rt1::LoadResult loaded = rt1::loadFile(m_openName);
    Memo1 = loaded.lines;
    if (!loaded.ok) {
        errorDetail = loaded.errorText;
        return false;
    }
    m_parts.image = loaded.cells;
    m_imageFile = m_openName;
    // Line 129 sets the port: the tool tip tells when that is another one than before.
    const QString portBefore = m_parts.port.port();
    const QString portChange =
        loaded.portName == portBefore
            ? QString()
            : QStringLiteral("Schnittstelle von \"%1\" auf \"%2\" umgestellt (Zeile 129 der Datei)")
                  .arg(visibleText(portBefore), visibleText(loaded.portName));
    // An open port is reopened under the loaded name at once. When that fails the cells
    // stay: they are complete, and the status line says that the load did not succeed.
    const PortResult port = m_parts.port.setPort(loaded.portName);
    if (!port.ok()) {
        errorDetail = port.message + QLatin1Char('\n') + portChange;
        return false;
    }
    m_parts.status.showResult(kLoaded, portChange);
    emit refreshNeeded();
    return true;
}

void FileCommands::load()
{
    const std::optional<QString> chosen = m_dialogs->openFileName(m_parts.window, m_openName);
    if (chosen) {
        loadNamed(*chosen);
        return;
    }
    m_parts.status.showResult(kLoadCancelled);
    m_saveName = m_openName;
    emit refreshNeeded();
}

void FileCommands::loadNamed(const QString &path)
{
    // The load dialog holds the name from now on, whatever the load brings.
    m_openName = path;
    QString errorDetail;
    if (fileLoaded(errorDetail))
        m_saveName = m_openName;
    else
        m_parts.status.showError(kLoadFailed, errorDetail);
    emit refreshNeeded();
}

std::optional<QString> FileCommands::acceptDrop(QDropEvent *event)
{
    const std::optional<QString> file = configFileIn(event->mimeData());
    if (!file || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return std::nullopt;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return file;
}

} // namespace zarvik
