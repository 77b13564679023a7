// The window's side of the device exchange and the port menu: the two large buttons,
// the gauge, the receive log, the status line and the port choice follow the exchange.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "Beep.h"
#include "BytePort.h"
#include "Exchange.h"
#include "PortMenu.h"
#include "PortResult.h"
#include "SafeProgramming.h"
#include "StatusColours.h"
#include "StatusLine.h"

#include <QColor>
#include <QMessageBox>

using zarvik::Exchange;
using zarvik::Outcome;

using zarvik::kErrorColour;
using zarvik::kResultColour;

void TForm1::setupExchange()
{
    Ui::TForm1 &u = *ui;
    m_status = std::make_unique<zarvik::StatusLine>(u.info);
    connect(u.LeseButton, &QPushButton::clicked, this, &TForm1::LeseButtonClick);
    connect(u.Datenempfangen1, &QAction::triggered, this, &TForm1::LeseButtonClick);
    connect(u.ProgButton, &QPushButton::clicked, this, &TForm1::ProgButtonClick);
    connect(u.Datensenden1, &QAction::triggered, this, &TForm1::ProgButtonClick);
    m_portMenu = new zarvik::PortMenu(u.MKommunikation, u.PortGroup, *RS232, this);
    // Refreshed also after a failed reopen, so that the status bar names the port now set.
    connect(m_portMenu, &zarvik::PortMenu::portChanged, this, &TForm1::showdata);
    connect(m_portMenu, &zarvik::PortMenu::reopenFailed, this, &TForm1::showErrorBox);
    connect(u.COM11, &QAction::triggered, this, &TForm1::COM11Click);
    connect(u.COM21, &QAction::triggered, this, &TForm1::COM21Click);
    connect(u.COM31, &QAction::triggered, this, &TForm1::COM31Click);
    connect(u.COM41, &QAction::triggered, this, &TForm1::COM41Click);

    // Locked from the first request to the end; each start empties the status line and
    // keeps its colour.
    connect(exchange, &Exchange::stateChanged, this, [this](Exchange::State state) {
        followBusy();
        if (state != Exchange::State::Idle)
            showStatus(QString(), QColor(), QString());
    });
    connect(exchange, &Exchange::progressChanged, u.Gauge, &ProgressGauge::setProgress);
    // The receive log: every answer of a read-out with the cell it answered.
    connect(exchange, &Exchange::traffic, this, [this](const zarvik::Traffic &entry) {
        if (entry.direction == zarvik::Traffic::Direction::Rx &&
            entry.task == zarvik::Task::Readout)
            MM.append(QStringLiteral("Rx: [%1] %2").arg(entry.cell).arg(int(entry.byte)));
    });
    connect(exchange, &Exchange::finished, this, &TForm1::exchangeFinished);
}

void TForm1::followBusy()
{
    const bool busy =
        exchange->state() != Exchange::State::Idle || (m_programming && m_programming->isRunning());
    ui->Gauge->setVisible(busy);
    setStartButtonsEnabled(!busy);
}

void TForm1::exchangeFinished(const Outcome &outcome)
{
    // A programming, its backup and its check end through programmingFinished().
    if (outcome.task != zarvik::Task::Readout)
        return;
    switch (outcome.kind) {
    case Outcome::Kind::Done:
        showStatus(outcome.text, kResultColour, QString());
        // The read-out has replaced the image.
        showdata();
        return;
    case Outcome::Kind::OpenFailed:
    case Outcome::Kind::TimedOut:
    case Outcome::Kind::PortLost:
        showStatus(outcome.text, kErrorColour, outcome.detail);
        zarvik::beep();
        return;
    case Outcome::Kind::SendFailed:
        showErrorBox(outcome.text);
        return;
    case Outcome::Kind::Cancelled: // a new start or the end of the program: nothing to say
        return;
    }
}

void TForm1::setStartButtonsEnabled(bool enabled)
{
    QPushButton *lese = ui->LeseButton;
    QPushButton *prog = ui->ProgButton;
    if (lese->isEnabled() == enabled && prog->isEnabled() == enabled)
        return;
    if (!enabled) {
        // Disabling the focused button would hand the focus to the next control in the
        // Tab order, e.g. a mode button that the arrow keys then switch. The window holds
        // it instead until the buttons are back.
        QWidget *focused = focusWidget();
        const bool buttonFocused = focused == lese || focused == prog;
        m_parkedFocus = buttonFocused ? focused : nullptr;
        if (buttonFocused)
            setFocus(Qt::OtherFocusReason);
        lese->setEnabled(false);
        prog->setEnabled(false);
        return;
    }
    lese->setEnabled(true);
    prog->setEnabled(true);
    // Back to the button, unless the user has moved the focus meanwhile.
    if (m_parkedFocus && focusWidget() == this)
        m_parkedFocus->setFocus(Qt::OtherFocusReason);
    m_parkedFocus = nullptr;
}

void TForm1::LeseButtonClick()
{
    logComment(QStringLiteral("Auslesen: ") + RS232->port());
    exchange->startReadout();
}

void TForm1::shutDown()
{
    m_programming->cancel();
    exchange->cancel();
    RS232->close();
}

void TForm1::COM11Click()
{
    m_portMenu->choose(ui->COM11, QStringLiteral("COM1"));
}

void TForm1::COM21Click()
{
    m_portMenu->choose(ui->COM21, QStringLiteral("COM2"));
}

void TForm1::COM31Click()
{
    m_portMenu->choose(ui->COM31, QStringLiteral("COM3"));
}

void TForm1::COM41Click()
{
    m_portMenu->choose(ui->COM41, QStringLiteral("COM4"));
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
