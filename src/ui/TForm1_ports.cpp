// "&Weitere Schnittstellen": the serial ports the machine has right now, beside COM1..COM4.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "BytePort.h"
#include "PortList.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>

namespace {
// "ttyUSB0 – FT232R USB UART, FTDI, Nr. A10K3XYZ": what the system tells about a port.
QString portLabel(const zarvik::PortInfo &port)
{
    QStringList about;
    for (const QString &part : {port.description, port.manufacturer}) {
        if (!part.isEmpty() && !about.contains(part))
            about << part;
    }
    if (!port.serialNumber.isEmpty())
        about << QStringLiteral("Nr. ") + port.serialNumber;
    return about.isEmpty()
               ? port.location
               : port.location + QStringLiteral(" – ") + about.join(QStringLiteral(", "));
}

// Menu texts are shown as they are: an "&" in a device name is no access key.
QString literal(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
} // namespace

void TForm1::setupPortMenu()
{
    m_morePorts = ui->MKommunikation->addMenu(QStringLiteral("&Weitere Schnittstellen"));
    m_morePorts->setObjectName(QStringLiteral("MWeitere"));
    // The list is read anew each time the menu opens: adapters come and go.
    connect(m_morePorts, &QMenu::aboutToShow, this, &TForm1::fillMorePorts);
    // Without entries a submenu would show no arrow; the real list comes when it opens.
    m_morePorts->addAction(QStringLiteral("…"))->setEnabled(false);
}

void TForm1::fillMorePorts()
{
    // The mark stays where it is: on one of these entries only when the user put it there
    // (a port name from a file moves no mark).
    QAction *checked = ui->PortGroup->checkedAction();
    const bool markHere = !m_markedName.isEmpty() && (!checked || checked->parent() == m_morePorts);
    m_morePorts->clear(); // deletes the entries and takes them out of the group

    bool marked = false;
    auto addEntry = [&](const QString &name, const QString &text) {
        QAction *entry = m_morePorts->addAction(literal(text));
        entry->setData(name);
        entry->setCheckable(true);
        ui->PortGroup->addAction(entry);
        if (markHere && !marked && name == m_markedName) {
            entry->setChecked(true);
            marked = true;
        }
        connect(entry, &QAction::triggered, this, [this, entry] { chooseMorePort(entry); });
    };

    const QList<zarvik::PortInfo> ports = zarvik::availablePorts();
    for (const zarvik::PortInfo &port : ports)
        addEntry(port.location, portLabel(port));

    const QList<zarvik::StableName> stable = zarvik::stableNames(m_stableNameFolder);
    if (!stable.isEmpty())
        m_morePorts->addSeparator();
    for (const zarvik::StableName &name : stable) {
        const QString target = name.target.isEmpty() ? QStringLiteral("?") : name.target;
        addEntry(name.path, name.path + QStringLiteral(" → ") + target);
    }

    if (ports.isEmpty() && stable.isEmpty()) {
        QAction *none = m_morePorts->addAction(QStringLiteral("(keine gefunden)"));
        none->setEnabled(false);
    }

    m_morePorts->addSeparator();
    m_otherPort = m_morePorts->addAction(QStringLiteral("&Andere…"));
    m_otherPort->setObjectName(QStringLiteral("Andere1"));
    m_otherPort->setCheckable(true);
    ui->PortGroup->addAction(m_otherPort);
    if (markHere && !marked)
        m_otherPort->setChecked(true);
    connect(m_otherPort, &QAction::triggered, this, &TForm1::Andere1Click);
    m_checkedBefore = ui->PortGroup->checkedAction();
}

void TForm1::chooseMorePort(QAction *entry)
{
    m_markedName = entry->data().toString();
    choosePort(entry, m_markedName);
}

void TForm1::Andere1Click()
{
    const std::optional<QString> name = m_askPortName(this, RS232->port());
    if (!name || name->trimmed().isEmpty()) {
        // Nothing chosen: the mark goes back to where it was.
        if (m_checkedBefore)
            m_checkedBefore->setChecked(true);
        else
            m_otherPort->setChecked(false);
        return;
    }
    m_markedName = name->trimmed();
    choosePort(m_otherPort, m_markedName);
}

void TForm1::setPortNameAsker(PortNameAsker asker)
{
    m_askPortName = std::move(asker);
}

std::optional<QString> TForm1::askPortNameDialog(QWidget *parent, const QString &current)
{
    bool ok = false;
    const QString name = QInputDialog::getText(
        parent, QStringLiteral("Andere Schnittstelle"),
        QStringLiteral("Name der Schnittstelle (z. B. /dev/ttyUSB0 oder COM5):"), QLineEdit::Normal,
        current, &ok);
    if (!ok)
        return std::nullopt;
    return name;
}
