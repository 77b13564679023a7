/*
 * Runs a connection check on a port of its own and shows the findings as they come in. openFor()
 * makes port and dialog, settles whether the device may be asked and then calls start(). The check
 * answers through its signals, on which refresh() rebuilds the list, the status text and the
 * repeat button from the check's current state. statusDetail() needs no dialog: it words the hint
 * that leads the user here after an exchange.
 */
#include "ConnectionCheckDialog.h"
#include "ui_ConnectionCheckDialog.h"

#include "BytePort.h"
#include "ConnectionCheck.h"
#include "Outcome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStyle>

namespace zarvik {

namespace {
// What a screen reader says for a finding: the verdict in words instead of the symbol.
QString spokenText(const Finding &finding)
{
    QStringList parts{verdictWord(finding.verdict) + QStringLiteral(": ") + finding.text};
    if (!finding.detail.isEmpty())
        parts << finding.detail;
    if (!finding.remedy.isEmpty())
        parts << QStringLiteral("Abhilfe: ") + finding.remedy;
    for (const QString &command : finding.commands)
        parts << QStringLiteral("Befehl: ") + command;
    return parts.join(QLatin1Char('\n'));
}
} // namespace

// Info leaves the switch for the last return, so a verdict without a case of its own would get the
// information icon too.
QIcon ConnectionCheckDialog::verdictIcon(Finding::Verdict verdict) const
{
    switch (verdict) {
    case Finding::Verdict::Ok:
        return style()->standardIcon(QStyle::SP_DialogApplyButton, nullptr, this);
    case Finding::Verdict::Problem:
        return style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this);
    case Finding::Verdict::Info:
        break;
    }
    return style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this);
}

// The check is built from *m_port, so m_port has to be declared before m_check; that order also
// destroys the check first.
ConnectionCheckDialog::ConnectionCheckDialog(std::unique_ptr<BytePort> port, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::ConnectionCheckDialog>()), m_port(std::move(port)),
      m_check(std::make_unique<ConnectionCheck>(*m_port))
{
    ui->setupUi(this);
    m_check->setWindowWords(true);
    // "Schnittstelle P", with any control character of the name made visible.
    ui->Schnittstelle->setText(reportText(m_port->port(), {}).trimmed());
    connect(ui->KopierenButton, &QPushButton::clicked, this, &ConnectionCheckDialog::copy);
    connect(ui->ErneutButton, &QPushButton::clicked, this, &ConnectionCheckDialog::start);
    connect(m_check.get(), &ConnectionCheck::findingsChanged, this,
            &ConnectionCheckDialog::refresh);
    // Needed at the end too: only once the check no longer runs does refresh() enable the repeat
    // button and say whether the device answered.
    connect(m_check.get(), &ConnectionCheck::finished, this, &ConnectionCheckDialog::refresh);
}

// Defined here because the unique_ptr needs the complete Ui class, which the header only declares.
ConnectionCheckDialog::~ConnectionCheckDialog() = default;

ConnectionCheckDialog *ConnectionCheckDialog::openFor(BytePort &windowPort, bool busy,
                                                      QWidget *parent, const PortFactory &ports)
{
    return openFor(windowPort, windowPort.port(), busy, parent, ports);
}

ConnectionCheckDialog *ConnectionCheckDialog::openFor(BytePort &windowPort, const QString &portName,
                                                      bool busy, QWidget *parent,
                                                      const PortFactory &ports)
{
    std::unique_ptr<BytePort> port = ports(portName);
    port->setPort(portName);
    auto *dialog = new ConnectionCheckDialog(std::move(port), parent);
    // The dialog deletes itself when closed, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    if (busy) {
        // The window's port is in use and stays so; asking the device would disturb it.
        dialog->m_skipReason =
            QStringLiteral("Das Gerät wurde nicht abgefragt: eine Übertragung läuft gerade.");
    } else if (portName == windowPort.port()) {
        // The window's next exchange opens its port again.
        windowPort.close();
    }
    // Comes last: start() reads m_skipReason, and the check can open the device only after the
    // window has let go of its port.
    dialog->start();
    return dialog;
}

void ConnectionCheckDialog::start()
{
    // The reason is never cleared, so a repeated check in this dialog leaves the device alone too,
    // even if the transfer has ended meanwhile.
    if (m_skipReason.isEmpty())
        m_check->start();
    else
        m_check->startWithoutDevice(m_skipReason);
}

void ConnectionCheckDialog::copy()
{
    QGuiApplication::clipboard()->setText(m_check->reportText());
}

void ConnectionCheckDialog::refresh()
{
    QListWidget *list = ui->Ergebnisse;
    const QList<Finding> &findings = m_check->findings();
    list->clear();
    for (const Finding &finding : findings) {
        // The verdict as an icon; the text as in the report, without its symbol.
        auto *item =
            new QListWidgetItem(verdictIcon(finding.verdict),
                                findingLines(finding).join(QLatin1Char('\n')).mid(2), list);
        item->setData(Qt::AccessibleTextRole, spokenText(finding));
    }
    const bool running = m_check->isRunning();
    ui->ErneutButton->setEnabled(!running);
    // The order matters: a skip reason wins even while the check runs, and a device that was not
    // asked is told apart from a silent one.
    if (!m_skipReason.isEmpty())
        ui->Stand->setText(QStringLiteral("Das Gerät wurde nicht abgefragt."));
    else if (running)
        ui->Stand->setText(QStringLiteral("Das Gerät wird abgefragt …"));
    else if (!m_check->asked())
        ui->Stand->setText(QStringLiteral("Das Gerät wurde nicht abgefragt. Die rot markierten "
                                          "Punkte sagen, warum und was zu tun ist."));
    else if (m_check->answered())
        ui->Stand->setText(QStringLiteral("Das Gerät antwortet."));
    else
        ui->Stand->setText(QStringLiteral("Das Gerät antwortet nicht. Die rot markierten Punkte "
                                          "sagen, was zu tun ist."));
}

QString ConnectionCheckDialog::statusDetail(const Outcome &outcome)
{
    if (!outcome.pointsAtConnection())
        return outcome.detail;
    const QString pointer = QStringLiteral("Ursache suchen: Kommunikation → Verbindung prüfen…");
    // An empty detail gives the pointer alone, without blank lines before it.
    return outcome.detail.isEmpty() ? pointer : outcome.detail + QStringLiteral("\n\n") + pointer;
}

} // namespace zarvik
