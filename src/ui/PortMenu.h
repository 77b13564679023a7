#pragma once

#include "PortList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

namespace zarvik {

class BytePort;

// The port choice in the "Kommunikation" menu: the items COM1..COM4 of the form, and
// "&Weitere Schnittstellen" with the serial ports the machine has right now (system
// names with what the system tells about them, then the stable names of adapters; none
// that an item COM1..COM4 opens already) and "&Andere…", which asks for any name and then
// reads "&Andere…: <name>". All of them share one exclusive mark; a name that a loaded file
// sets moves no mark.
class PortMenu : public QObject
{
    Q_OBJECT
public:
    using NameAsker =
        std::function<std::optional<QString>(QWidget *parent, const QString &current)>;
    using PortLister = std::function<QList<PortInfo>()>;

    // Binds the items COM1..COM4 that `group` holds, and fills the submenu "&Weitere
    // Schnittstellen" (`more`) whenever it opens.
    PortMenu(QMenu *more, QActionGroup *group, BytePort &port, QWidget *dialogParent);

    // What every choice does, for any name: mark the item, set the name (an open port is
    // reopened at once; a failure keeps the name and the mark and leaves the port closed),
    // then tell: portChanged, and reopenFailed with "Unable to open com port (Error: N)".
    void choose(QAction *item, const QString &name);
    // Reads the list anew; done each time the submenu opens.
    void fillMore();
    // "&Andere…": asks for a name; nothing chosen puts the mark back.
    void chooseOther();

    void setNameAsker(NameAsker asker) { m_askName = std::move(asker); }
    // The machine's ports (availablePorts() at first).
    void setPortLister(PortLister lister) { m_listPorts = std::move(lister); }
    void setStableNameFolder(const QString &folder) { m_stableNameFolder = folder; }
    QMenu *moreMenu() const { return m_more; }

signals:
    void portChanged();
    void reopenFailed(const QString &message);

private:
    void chooseMore(QAction *entry);
    // The item COM1..COM4 that chooses `name`; null for any other name.
    QAction *fixedItem(const QString &name) const;
    static std::optional<QString> askNameDialog(QWidget *parent, const QString &current);

    QActionGroup *m_group;
    BytePort &m_port;
    QWidget *m_dialogParent;
    QMenu *m_more;
    QAction *m_other = nullptr;
    QPointer<QAction> m_checkedBefore; // the mark before "Andere…" was chosen
    QString m_markedName;              // the name last chosen in the submenu
    QString m_stableNameFolder;
    NameAsker m_askName = &PortMenu::askNameDialog;
    PortLister m_listPorts = &availablePorts;
};

} // namespace zarvik
