// The window's side of the device exchange and the port menu: the two large buttons and
// their menu items and the status line; the rest is ExchangeControls' and PortMenu's.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "BytePort.h"
#include "ConnectionCheckDialog.h"
#include "ExchangeControls.h"
#include "PortMenu.h"
#include "StatusLine.h"

#include <QColor>
#include <QMessageBox>

using zarvik::ExchangeControls;

void TForm1::setupExchange()
{
    Ui::TForm1 &u = *ui;
    m_status = std::make_unique<zarvik::StatusLine>(u.info);
    connect(u.LeseButton, &QPushButton::clicked, this, &TForm1::LeseButtonClick);
    connect(u.Datenempfangen1, &QAction::triggered, this, &TForm1::LeseButtonClick);
    connect(u.ProgButton, &QPushButton::clicked, this, &TForm1::ProgButtonClick);
    connect(u.Datensenden1, &QAction::triggered, this, &TForm1::ProgButtonClick);
    m_portMenu = std::make_unique<zarvik::PortMenu>(u.MKommunikation, u.PortGroup, *RS232, this);
    // Refreshed also after a failed reopen, so that the status bar names the port now set.
    connect(m_portMenu.get(), &zarvik::PortMenu::portChanged, this, &TForm1::showdata);
    connect(m_portMenu.get(), &zarvik::PortMenu::reopenFailed, this, &TForm1::showErrorBox);

    ExchangeControls::Controls controls{this, u.LeseButton, u.ProgButton, u.Gauge,
                                        u.MKommunikation};
    m_exchangeControls = std::make_unique<ExchangeControls>(controls, *RS232, EDATA, *m_status, MM);
    connect(m_exchangeControls.get(), &ExchangeControls::readoutCompleted, this, &TForm1::showdata);
    connect(m_exchangeControls.get(), &ExchangeControls::errorBox, this, &TForm1::showErrorBox);

    // What stands between computer and device on the port now chosen.
    QAction *check = u.MKommunikation->addAction(QStringLiteral("Ver&bindung prüfen…"));
    check->setObjectName(QStringLiteral("VerbindungPruefen1"));
    connect(check, &QAction::triggered, this, [this] {
        zarvik::ConnectionCheckDialog::openFor(
            *RS232, exchange().state() != zarvik::Exchange::State::Idle, this);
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

void TForm1::showStatus(const QString &text, const QColor &colour, const QString &detail)
{
    m_status->show(text, colour, detail);
}

QString TForm1::infoText() const
{
    return m_status->text();
}

void TForm1::showErrorBox(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Zarvik"), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QAction *TForm1::backupBeforeItem() const
{
    return m_exchangeControls->backupBeforeItem();
}

QAction *TForm1::checkAfterItem() const
{
    return m_exchangeControls->checkAfterItem();
}

QAction *TForm1::trafficItem() const
{
    return m_exchangeControls->trafficItem();
}

void TForm1::setBackupFolder(const QString &folder)
{
    m_exchangeControls->setBackupFolder(folder);
}

zarvik::TrafficLog &TForm1::trafficLog() const
{
    return m_exchangeControls->trafficLog();
}

zarvik::TrafficWindow *TForm1::trafficWindow() const
{
    return m_exchangeControls->trafficWindow();
}

zarvik::Exchange &TForm1::exchange() const
{
    return m_exchangeControls->exchange();
}
