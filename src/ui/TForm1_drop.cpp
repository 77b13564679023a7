// Dropping a configuration file onto the main window loads it like "&Laden".
#include "TForm1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// The one local .rt1 file that `data` carries; nothing for several files, other names,
// folders, missing files or anything that is no file.
std::optional<QString> configFileIn(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QFileInfo file(urls.first().toLocalFile());
    if (file.suffix().compare(QLatin1String("rt1"), Qt::CaseInsensitive) != 0 || !file.isFile())
        return std::nullopt;
    return file.filePath();
}

// Accepts the drag or drop of a configuration file and returns the file. Only a copy is
// taken: accepting a move would let the file manager delete the file.
std::optional<QString> acceptAsCopy(QDropEvent *event)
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

} // namespace

void TForm1::setupDrop()
{
    // The window takes every drop itself. Without this the number fields and the relay
    // lists would take a dropped file's name as text.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAcceptDrops(false);
    setAcceptDrops(true);
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // An ignored enter makes the cursor show that nothing can be dropped here.
    acceptAsCopy(event);
}

void TForm1::dropEvent(QDropEvent *event)
{
    if (const std::optional<QString> file = acceptAsCopy(event))
        loadFileNamed(*file);
}
