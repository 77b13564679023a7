#include "PortMenu.h"

#include "BytePort.h"
#include "PortList.h"
#include "VisibleText.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>

namespace zarvik {

namespace {
// The port items of the form and the names they choose.
struct FixedPort
{
    const char *item;
    const char *name;
};
constexpr FixedPort kFixedPorts[] = {
    {"COM11", "COM1"}, {"COM21", "COM2"}, {"COM31", "COM3"}, {"COM41", "COM4"}};

// "ttyUSB0 – FT232R USB UART, FTDI, Nr. A10K3XYZ": what the system tells about a port.
QString portLabel(const PortInfo &port)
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

const QString kOther = QStringLiteral("&Andere…");

// "&Andere…" while it holds the mark for a name typed there.
QString otherText(const QString &name)
{
    return kOther + QStringLiteral(": ") + literal(visibleText(name));
}
} // namespace

PortMenu::PortMenu(QMenu *more, QActionGroup *group, BytePort &port, QWidget *dialogParent)
    : m_group(group), m_port(port), m_dialogParent(dialogParent), m_more(more),
      m_stableNameFolder(QString::fromLatin1(kByIdFolder))
{
    for (const FixedPort &row : kFixedPorts) {
        QAction *item = nullptr;
        for (QAction *action : group->actions()) {
            if (action->objectName() == QLatin1String(row.item))
                item = action;
        }
        Q_ASSERT_X(item, "PortMenu", row.item);
        const QString name = QString::fromLatin1(row.name);
        connect(item, &QAction::triggered, this, [this, item, name] { choose(item, name); });
    }

    // The list is read anew each time the menu opens: adapters come and go.
    connect(m_more, &QMenu::aboutToShow, this, &PortMenu::fillMore);
    // Without entries a submenu would show no arrow; the real list comes when it opens.
    m_more->addAction(QStringLiteral("…"))->setEnabled(false);
}

void PortMenu::choose(QAction *item, const QString &name)
{
    item->setChecked(true); // the exclusive group takes the mark off the others
    const PortResult result = m_port.setPort(name);
    // Told also after a failed reopen, so that the status bar names the port now set.
    emit portChanged();
    if (!result.ok())
        emit reopenFailed(result.message);
}

void PortMenu::fillMore()
{
    // The mark stays where it is: on one of these entries only when the user put it there
    // (a port name from a file moves no mark).
    QAction *checked = m_group->checkedAction();
    const bool markHere = !m_markedName.isEmpty() && (!checked || checked->parent() == m_more);
    m_more->clear(); // deletes the entries and takes them out of the group

    bool marked = false;
    auto addEntry = [&](const QString &name, const QString &text) {
        QAction *entry = m_more->addAction(literal(text));
        entry->setData(name);
        entry->setCheckable(true);
        m_group->addAction(entry);
        if (markHere && !marked && name == m_markedName) {
            entry->setChecked(true);
            marked = true;
        }
        connect(entry, &QAction::triggered, this, [this, entry] { chooseMore(entry); });
    };

    // A port that one of the items COM1..COM4 opens is chosen there, not twice.
    QStringList fixedLocations;
    for (const FixedPort &row : kFixedPorts)
        fixedLocations << portLocation(QString::fromLatin1(row.name));
    QList<PortInfo> ports = m_listPorts();
    ports.removeIf([&](const PortInfo &port) { return fixedLocations.contains(port.location); });
    for (const PortInfo &port : ports)
        addEntry(port.location, portLabel(port));

    const QList<StableName> stable = stableNames(m_stableNameFolder);
    if (!stable.isEmpty())
        m_more->addSeparator();
    for (const StableName &name : stable) {
        const QString target = name.target.isEmpty() ? QStringLiteral("?") : name.target;
        addEntry(name.path, name.path + QStringLiteral(" → ") + target);
    }

    if (ports.isEmpty() && stable.isEmpty()) {
        QAction *none = m_more->addAction(QStringLiteral("(keine gefunden)"));
        none->setEnabled(false);
    }

    m_more->addSeparator();
    m_other = m_more->addAction(kOther);
    m_other->setObjectName(QStringLiteral("Andere1"));
    m_other->setCheckable(true);
    m_group->addAction(m_other);
    if (markHere && !marked) {
        m_other->setText(otherText(m_markedName));
        m_other->setChecked(true);
    }
    connect(m_other, &QAction::triggered, this, &PortMenu::chooseOther);
    m_checkedBefore = m_group->checkedAction();
}

void PortMenu::chooseMore(QAction *entry)
{
    m_markedName = entry->data().toString();
    choose(entry, m_markedName);
}

void PortMenu::chooseOther()
{
    const std::optional<QString> name = m_askName(m_dialogParent, m_port.port());
    if (!name || name->trimmed().isEmpty()) {
        // Nothing chosen: the mark goes back to where it was.
        if (m_checkedBefore)
            m_checkedBefore->setChecked(true);
        else
            m_other->setChecked(false);
        return;
    }
    const QString chosen = name->trimmed();
    // A name that an item or an entry of the list offers gets the mark there.
    if (QAction *item = fixedItem(chosen)) {
        m_markedName.clear();
        choose(item, chosen);
        return;
    }
    m_markedName = chosen;
    const auto entries = m_more->actions();
    for (QAction *entry : entries) {
        if (entry != m_other && entry->isCheckable() && entry->data().toString() == chosen) {
            choose(entry, chosen);
            return;
        }
    }
    m_other->setText(otherText(chosen));
    choose(m_other, chosen);
}

QAction *PortMenu::fixedItem(const QString &name) const
{
    for (const FixedPort &row : kFixedPorts) {
        if (name != QLatin1String(row.name))
            continue;
        for (QAction *action : m_group->actions()) {
            if (action->objectName() == QLatin1String(row.item))
                return action;
        }
    }
    return nullptr;
}

std::optional<QString> PortMenu::askNameDialog(QWidget *parent, const QString &current)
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

} // namespace zarvik
