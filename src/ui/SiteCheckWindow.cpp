#include "SiteCheckWindow.h"
#include "ui_SiteCheckWindow.h"

#include "Beep.h"
#include "FileDialogs.h"
#include "FileSystem.h"
#include "Rt1File.h"
#include "SameFile.h"
#include "SiteCheck.h"
#include "SitePicture.h"
#include "VisibleText.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

namespace zarvik {

namespace {

const QString kCurrentName = QStringLiteral("aktuelles Bild");

// The level's symbol in its colour, as the picture colours it.
QIcon levelIcon(Level level)
{
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(Qt::NoPen);
        QPen mark(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap);
        switch (level) {
        case Level::Error:
            p.setBrush(QColor(0xD0, 0x10, 0x10));
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(mark);
            p.drawLine(QPointF(5, 5), QPointF(11, 11));
            p.drawLine(QPointF(11, 5), QPointF(5, 11));
            break;
        case Level::Warning: {
            p.setBrush(QColor(0xE0, 0x70, 0x00));
            p.drawPolygon(QPolygonF{QPointF(8, 0.5), QPointF(15.5, 15), QPointF(0.5, 15)});
            p.setPen(mark);
            p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
            p.drawPoint(QPointF(8, 12.5));
            break;
        }
        case Level::Note:
            p.setBrush(QColor(0x00, 0x66, 0xCC));
            p.drawEllipse(QRectF(1, 1, 14, 14));
            p.setPen(mark);
            p.drawPoint(QPointF(8, 4.8));
            p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
            break;
        }
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Text colours that keep the level readable on white.
QColor levelTextColour(Level level)
{
    switch (level) {
    case Level::Error:
        return QColor(0xB0, 0x00, 0x00);
    case Level::Warning:
        return QColor(0x9A, 0x48, 0x00);
    case Level::Note:
        break;
    }
    return QColor(Qt::black);
}

QStringList droppedConfigFiles(const QMimeData *mime)
{
    QStringList files;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile())
                                         .suffix()
                                         .compare(QLatin1String("rt1"), Qt::CaseInsensitive) == 0)
            files << fs::localFileOf(url);
    }
    return files;
}

} // namespace

SiteCheckWindow::SiteCheckWindow(CurrentImage currentImage, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SiteCheckWindow>()),
      m_currentImage(std::move(currentImage))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setAcceptDrops(true);
    // Room for a chain of four at full size beside the list.
    resize(1180, 720);
    ui->columns->setSizes({210, 970});
    ui->rows->setSizes({500, 170});
    ui->CurrentBox->setEnabled(bool(m_currentImage));

    connect(ui->AddButton, &QPushButton::clicked, this, &SiteCheckWindow::askFiles);
    connect(ui->CurrentBox, &QCheckBox::toggled, this, &SiteCheckWindow::setCurrentIncluded);
    connect(ui->RemoveButton, &QPushButton::clicked, this, &SiteCheckWindow::removeChosen);
    auto *removeKey = new QShortcut(QKeySequence::Delete, ui->DeviceList);
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, &SiteCheckWindow::removeChosen);
    connect(ui->SaveButton, &QPushButton::clicked, this, &SiteCheckWindow::savePicture);
    connect(ui->CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->FindingList, &QListWidget::currentRowChanged, ui->Picture,
            &SitePictureView::setMarked);

    showMessage({}, false);
    recheck();
}

SiteCheckWindow::~SiteCheckWindow() = default;

SiteCheckWindow *SiteCheckWindow::showFor(QWidget *owner, CurrentImage currentImage)
{
    auto *window = owner->findChild<SiteCheckWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window)
        window = new SiteCheckWindow(std::move(currentImage), owner);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void SiteCheckWindow::askFiles()
{
    const QStringList files = m_askFiles(this);
    if (!files.isEmpty())
        addFiles(files);
}

bool SiteCheckWindow::readEntry(Entry &entry)
{
    const QFileInfo info(entry.path);
    const rt1::LoadResult loaded = rt1::loadFile(entry.path);
    entry.modified = info.lastModified();
    entry.size = info.size();
    if (!loaded.ok) {
        entry.problem = loaded.errorText;
        return false;
    }
    entry.cells = loaded.cells;
    entry.problem.clear();
    return true;
}

void SiteCheckWindow::addFiles(const QStringList &paths)
{
    QStringList unread;
    QStringList known;
    for (const QString &path : paths) {
        Entry entry;
        entry.path = QFileInfo(path).absoluteFilePath();
        // One file under another name (a link, another spelling) is the same device.
        if (std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
                return !e.path.isEmpty() && sameFile(e.path, entry.path);
            })) {
            known << visibleText(QFileInfo(path).fileName());
            continue;
        }
        if (readEntry(entry))
            m_entries << entry;
        else
            unread << QStringLiteral("%1 (%2)").arg(visibleText(QFileInfo(path).fileName()),
                                                    entry.problem);
    }
    QStringList message;
    if (!unread.isEmpty())
        message << QStringLiteral("Nicht gelesen: ") + unread.join(QStringLiteral("; "));
    if (!known.isEmpty())
        message << QStringLiteral("Schon dabei: ") + known.join(QStringLiteral(", "));
    if (!unread.isEmpty())
        beep();
    showMessage(message.join(QStringLiteral(". ")), !unread.isEmpty());
    recheck();
}

void SiteCheckWindow::setCurrentIncluded(bool included)
{
    const auto current = std::find_if(m_entries.begin(), m_entries.end(),
                                      [](const Entry &e) { return e.path.isEmpty(); });
    if (included && current == m_entries.end() && m_currentImage) {
        Entry entry;
        entry.cells = m_currentImage();
        m_entries.prepend(entry);
    } else if (!included && current != m_entries.end()) {
        m_entries.erase(current);
    } else {
        return;
    }
    const QSignalBlocker quiet(ui->CurrentBox);
    ui->CurrentBox->setChecked(included);
    recheck();
}

void SiteCheckWindow::removeChosen()
{
    const int row = ui->DeviceList->currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    if (m_entries.at(row).path.isEmpty()) {
        setCurrentIncluded(false);
        return;
    }
    m_entries.removeAt(row);
    recheck();
}

void SiteCheckWindow::currentImageChanged()
{
    for (Entry &entry : m_entries) {
        if (entry.path.isEmpty() && m_currentImage && m_currentImage() != entry.cells) {
            entry.cells = m_currentImage();
            recheck();
            return;
        }
    }
}

void SiteCheckWindow::refresh()
{
    bool changed = false;
    for (Entry &entry : m_entries) {
        if (entry.path.isEmpty())
            continue;
        const QFileInfo info(entry.path);
        if (!entry.problem.isEmpty() || info.lastModified() != entry.modified ||
            info.size() != entry.size) {
            readEntry(entry);
            changed = true;
        }
    }
    if (changed)
        recheck();
    currentImageChanged();
}

void SiteCheckWindow::recheck()
{
    QStringList paths;
    for (const Entry &entry : m_entries) {
        if (!entry.path.isEmpty())
            paths << entry.path;
    }
    const QStringList fileNames = siteDeviceNames(paths);
    QList<SiteDevice> devices;
    QStringList listed;
    qsizetype nextFile = 0;
    for (const Entry &entry : m_entries) {
        const QString name = entry.path.isEmpty() ? kCurrentName : fileNames.at(nextFile++);
        if (entry.problem.isEmpty()) {
            devices << SiteDevice{name, entry.cells};
            listed << name;
        } else {
            listed << QStringLiteral("%1 – nicht lesbar: %2").arg(name, entry.problem);
        }
    }

    const int chosenDevice = ui->DeviceList->currentRow();
    ui->DeviceList->clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        auto *item = new QListWidgetItem(listed.at(i), ui->DeviceList);
        const Entry &entry = m_entries.at(i);
        item->setToolTip(entry.path.isEmpty() ? QStringLiteral("Das Bild des Hauptfensters")
                                              : QDir::toNativeSeparators(entry.path));
        if (!entry.problem.isEmpty())
            item->setForeground(levelTextColour(Level::Error));
    }
    ui->DeviceList->setCurrentRow(std::min(chosenDevice, int(m_entries.size()) - 1));

    const QList<SiteFinding> findings = checkSite(devices);
    ui->FindingList->clear();
    for (const SiteFinding &finding : findings) {
        auto *item = new QListWidgetItem(levelIcon(finding.level), finding.line(), ui->FindingList);
        item->setForeground(levelTextColour(finding.level));
        item->setToolTip(ruleReference(finding));
    }
    ui->Picture->setPicture(devices.isEmpty() ? std::nullopt
                                              : std::optional(SitePicture(devices, findings)));
    ui->Summary->setText(devices.isEmpty() ? QString()
                                           : siteSummary(int(devices.size()), findings));
    ui->SaveButton->setEnabled(!devices.isEmpty());
    ui->RemoveButton->setEnabled(!m_entries.isEmpty());
}

void SiteCheckWindow::showMessage(const QString &text, bool error)
{
    QPalette p = ui->Message->palette();
    p.setColor(QPalette::WindowText, error ? levelTextColour(Level::Error) : QColor(Qt::black));
    ui->Message->setPalette(p);
    ui->Message->setText(text);
    ui->Message->setVisible(!text.isEmpty());
}

void SiteCheckWindow::savePicture()
{
    const auto &picture = ui->Picture->picture();
    if (!picture)
        return;
    const std::optional<QString> chosen = m_askSaveName(this, m_saveName);
    if (!chosen)
        return;
    QString path = *chosen;
    if (pictureFormatOf(path) == PictureFormat::Unknown)
        path += QStringLiteral(".png");
    // Never over a device's file, whatever name leads to it.
    for (const Entry &entry : m_entries) {
        if (!entry.path.isEmpty() && sameFile(path, entry.path)) {
            beep();
            showMessage(QStringLiteral("Bild nicht gespeichert: das Bild würde die Gerätedatei %1 "
                                       "überschreiben (%2)")
                            .arg(visibleText(QDir::toNativeSeparators(entry.path)),
                                 visibleText(QDir::toNativeSeparators(path))),
                        true);
            return;
        }
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const rt1::SaveResult saved =
        rt1::saveFile(path, pictureBytes(*picture, pictureFormatOf(path)));
    QGuiApplication::restoreOverrideCursor();
    if (!saved.ok) {
        beep();
        showMessage(QStringLiteral("Bild nicht gespeichert: %1 (%2)")
                        .arg(saved.errorText, QDir::toNativeSeparators(path)),
                    true);
        return;
    }
    m_saveName = path;
    showMessage(QStringLiteral("Bild gespeichert: ") + QDir::toNativeSeparators(path), false);
}

void SiteCheckWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        refresh();
}

// Only copies are taken: a dropped file stays where it is.
void SiteCheckWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if ((event->possibleActions() & Qt::CopyAction) &&
        !droppedConfigFiles(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void SiteCheckWindow::dropEvent(QDropEvent *event)
{
    const QStringList files = droppedConfigFiles(event->mimeData());
    if (!(event->possibleActions() & Qt::CopyAction) || files.isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    addFiles(files);
}

QStringList SiteCheckWindow::askFilesDialog(QWidget *parent)
{
    const auto dialog = makeDevicesDialog(parent, QString());
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return chosenFiles(*dialog);
}

std::optional<QString> SiteCheckWindow::askSaveNameDialog(QWidget *parent, const QString &current)
{
    const auto dialog = makePictureSaveDialog(parent, current);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    QString chosen = chosenFiles(*dialog).first();
    // A name typed without an extension takes the chosen type's.
    if (pictureFormatOf(chosen) == PictureFormat::Unknown)
        chosen += dialog->selectedNameFilter().endsWith(QStringLiteral("(*.pdf)"))
                      ? QStringLiteral(".pdf")
                      : QStringLiteral(".png");
    return chosen;
}

} // namespace zarvik
