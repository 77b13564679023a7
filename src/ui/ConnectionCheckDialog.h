#pragma once

#include "ConnectionCheck.h"
#include "SerialPort.h"

#include <QDialog>
#include <QIcon>
#include <memory>

namespace Ui {
class ConnectionCheckDialog;
}

namespace zarvik {

class BytePort;

// "Verbindung prüfen": what stands between this computer and the device on one port, and
// whether the device answers, as a list a screen reader can walk through, with "Kopieren"
// for the whole text.
class ConnectionCheckDialog : public QDialog
{
    Q_OBJECT
public:
    // Checks the port that `port` names, asking the device through it.
    explicit ConnectionCheckDialog(std::unique_ptr<BytePort> port, QWidget *parent = nullptr);
    ~ConnectionCheckDialog() override;

    // The window's command for its port: closes that port, so that the check can open the
    // device through a port of its own from `ports`, and shows the dialog, modal to the
    // window, with the check running. While the window is busy (ExchangeControls::busy()) the
    // device is not asked and the port is left alone.
    static ConnectionCheckDialog *openFor(BytePort &windowPort, bool busy, QWidget *parent,
                                          const PortFactory &ports = serialPorts());
    // The same for `portName`, the port another window of the program used last; the
    // window's port is closed only where it is that one.
    static ConnectionCheckDialog *openFor(BytePort &windowPort, const QString &portName, bool busy,
                                          QWidget *parent,
                                          const PortFactory &ports = serialPorts());

    ConnectionCheck &check() { return *m_check; }
    // Starts the check; "Erneut prüfen" starts it again.
    void start();
    // "Kopieren": the whole report into the clipboard.
    void copy();

    // The status line's tool tip after an exchange ended so: `detail` with a pointer to this
    // dialog where the cause may lie between computer and device.
    static QString statusDetail(const Outcome &outcome);

private:
    void refresh();
    QIcon verdictIcon(Finding::Verdict verdict) const;

    std::unique_ptr<Ui::ConnectionCheckDialog> ui;
    std::unique_ptr<BytePort> m_port;
    std::unique_ptr<ConnectionCheck> m_check;
    QString m_skipReason; // why the device is not asked; empty when it is
};

} // namespace zarvik
