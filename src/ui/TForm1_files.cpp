// The file commands and the drop of a configuration file; FileCommands does the work.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "FileCommands.h"

#include <QDragEnterEvent>
#include <QDropEvent>

void TForm1::setupFiles()
{
    m_files = std::make_unique<zarvik::FileCommands>(zarvik::FileCommands::Parts{
        this, EDATA, *RS232, *m_status, [this] { return ui->Firmware->text(); }});
    connect(m_files.get(), &zarvik::FileCommands::refreshNeeded, this, &TForm1::showdata);
    connect(ui->Laden1, &QAction::triggered, this, &TForm1::Laden1Click);
    connect(ui->Speichern1, &QAction::triggered, this, &TForm1::Speichern1Click);

    // The window takes every drop itself. Without this the number fields and the relay
    // lists would take a dropped file's name as text.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAcceptDrops(false);
    setAcceptDrops(true);
}

void TForm1::Speichern1Click()
{
    m_files->save();
}

void TForm1::Laden1Click()
{
    m_files->load();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    // An ignored enter makes the cursor show that nothing can be dropped here.
    zarvik::FileCommands::acceptDrop(event);
}

void TForm1::dropEvent(QDropEvent *event)
{
    if (const std::optional<QString> file = zarvik::FileCommands::acceptDrop(event))
        m_files->loadNamed(*file);
}
