// The window's side of the device exchange and the port menu: the two large buttons and
// their menu items, the Kommunikation menu's other items and the status line; the rest is
// ExchangeControls', TrafficRecorder's and PortMenu's.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "BytePort.h"
#include "ConnectionCheckDialog.h"
#include "Exchange.h"
#include "ExchangeControls.h"
#include "FileCommands.h"
#include "PortMenu.h"
#include "RestoreDialog.h"
#include "SiteIdentity.h"
#include "SiteRecord.h"
#include "StatusLine.h"
#include "TrafficRecorder.h"

#include <QMessageBox>
#include <QPushButton>

using zarvik::ExchangeControls;

void TForm1::setupExchange()
{
    Ui::TForm1 &u = *ui;
    m_exchange = std::make_unique<zarvik::Exchange>(*RS232, EDATA);
    m_traffic = std::make_unique<zarvik::TrafficRecorder>(*m_exchange, *RS232, this);
    m_status = std::make_unique<zarvik::StatusLine>(u.info);
    connect(u.LeseButton, &QPushButton::clicked, this, &TForm1::LeseButtonClick);
    connect(u.Datenempfangen1, &QAction::triggered, this, &TForm1::LeseButtonClick);
    connect(u.ProgButton, &QPushButton::clicked, this, &TForm1::ProgButtonClick);
    connect(u.Datensenden1, &QAction::triggered, this, &TForm1::ProgButtonClick);
    m_portMenu = std::make_unique<zarvik::PortMenu>(u.MWeitere, u.PortGroup, *RS232, this);
    // Refreshed also after a failed reopen, so that the status bar names the port now set.
    connect(m_portMenu.get(), &zarvik::PortMenu::portChanged, this, &TForm1::showdata);
    connect(m_portMenu.get(), &zarvik::PortMenu::reopenFailed, this, &TForm1::showErrorBox);

    const ExchangeControls::Controls controls{this,    u.LeseButton, u.ProgButton,
                                              u.Gauge, u.Sichern1,   u.Pruefen1};
    m_exchangeControls = std::make_unique<ExchangeControls>(controls, *m_exchange, *RS232, EDATA,
                                                            *m_status, *m_traffic);
    // An image from a system's file: the device on the line must not be another of it.
    m_exchangeControls->setIdentity([this]() -> zarvik::SafeProgramming::Identity {
        using namespace zarvik;
        const QString file = m_files->imageFile();
        if (!inSystem(file))
            return {};
        return [file, image = EDATA](const CellImage &device) {
            const std::optional<OtherDevice> other = otherDeviceOfSystem(file, image, device);
            return other ? otherDeviceText(*other, file, image) : QString();
        };
    });
    // What a programming of a system's file did goes into the system's record.
    m_exchangeControls->setRecord([this]() -> ExchangeControls::ProgrammingEnd {
        using namespace zarvik;
        const QString file = m_files->imageFile();
        if (!inSystem(file))
            return {};
        return [this, file, image = EDATA, port = RS232->port()](const ProgrammingResult &result) {
            if (result.effect() == ProgrammingEffect::None)
                return;
            const QString failed = siterecord::addProgramming(
                file, result.effect(), siterecord::recordDetail(port, result.effectText()), image);
            if (!failed.isEmpty())
                m_traffic->note(failed);
            emit recorded(file, failed);
        };
    });
    connect(m_exchangeControls.get(), &ExchangeControls::readoutCompleted, this, [this] {
        m_files->forgetImageFile();
        showdata();
    });
    connect(m_exchangeControls.get(), &ExchangeControls::errorBox, this, &TForm1::showErrorBox);
    connect(m_exchangeControls.get(), &ExchangeControls::playBackOffered, this,
            &TForm1::offerPlayBack);
    connect(u.Zurueckspielen1, &QAction::triggered, this, [this] { showRestore(); });

    connect(u.Protokoll1, &QAction::triggered, m_traffic.get(),
            &zarvik::TrafficRecorder::showWindow);
    // What stands between computer and device on the port now chosen.
    connect(u.VerbindungPruefen1, &QAction::triggered, this, [this] {
        zarvik::ConnectionCheckDialog::openFor(*RS232, m_exchangeControls->busy(), this);
    });
}

void TForm1::LeseButtonClick()
{
    m_exchangeControls->startReadout();
}

void TForm1::ProgButtonClick()
{
    m_exchangeControls->startProgramming();
}

void TForm1::shutDown(std::function<void(const QString &what)> ended)
{
    m_exchangeControls->shutDown([this, ended = std::move(ended)](const QString &what) {
        RS232->close();
        ended(what);
    });
}

void TForm1::showErrorBox(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Zarvik"), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

zarvik::RestoreDialog *TForm1::showRestore(const QString &path)
{
    auto *dialog = new zarvik::RestoreDialog(*m_exchangeControls, EDATA, *RS232, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!path.isEmpty())
        dialog->refresh(path);
    // A read-out that ends meanwhile changes the image it is compared with.
    connect(this, &TForm1::imageChanged, dialog, &zarvik::RestoreDialog::updateChosen);
    dialog->open();
    return dialog;
}

void TForm1::offerPlayBack(const QString &backupPath, const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("Programmieren"), text,
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("ZurueckspielenAngebot"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *yes =
        box->addButton(QStringLiteral("Sicherung &zurückspielen…"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("&Nicht jetzt"), QMessageBox::RejectRole);
    box->setDefaultButton(yes);
    // The dialog lets the user mend the cable first and shows what goes back.
    connect(yes, &QPushButton::clicked, this, [this, backupPath] { showRestore(backupPath); });
    box->open();
}
