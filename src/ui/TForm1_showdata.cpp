// The display refresh: every control of the main window from the configuration image.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "BytePort.h"
#include "FileCommands.h"
#include "ImageView.h"
#include "VisibleText.h"
#include "ZarvikVersion.h"

namespace {
// The port panel is narrow: a name wider than it shows its end ("…ttyUSB1"), where two
// adapters' names differ, and the whole name is its tool tip and its accessible name.
void showPortName(QLabel *panel, const QString &name)
{
    panel->setText(
        panel->fontMetrics().elidedText(name, Qt::ElideLeft, panel->contentsRect().width()));
    panel->setToolTip(QStringLiteral("Schnittstelle: ") + name);
    panel->setAccessibleName(name);
    panel->setAccessibleDescription(QStringLiteral("Schnittstelle"));
}
} // namespace

void TForm1::showdata()
{
    Ui::TForm1 &u = *ui;
    // The configuration controls; this stamps the tool's version into cells 124/125.
    m_view->show();

    u.Version->setText(QString::fromLatin1(zarvik::kToolVersionText));
    u.Version->adjustSize();
    u.Firmware->setText(zarvik::firmwareText(EDATA));
    u.Firmware->adjustSize();

    // Names from files and the file system, shown with their control characters visible.
    u.SB1Panel1->setText(zarvik::visiblePath(m_files->openName()));
    showPortName(u.SB1Panel0, zarvik::visibleText(RS232->port()));
    emit imageChanged();
}

void TForm1::loadImage(const zarvik::CellImage &image)
{
    EDATA = image;
    showdata();
}
