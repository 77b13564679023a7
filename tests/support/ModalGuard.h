#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QWidget>

// A modal window would wait for a person forever. While a guard is alive, every modal window
// that comes up is noted and closed again at once, so that the test goes on and can fail on
// seen() instead of hanging. Its timer also runs inside the modal window's own event loop.
class ModalGuard
{
public:
    explicit ModalGuard(int intervalMs = 20)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { closeModal(); });
        m_timer.start(intervalMs);
    }
    ModalGuard(const ModalGuard &) = delete;
    ModalGuard &operator=(const ModalGuard &) = delete;

    // Title and text of each modal window that came up, in order.
    const QStringList &seen() const { return m_seen; }
    QString report() const
    {
        return QStringLiteral("modal windows: ") + m_seen.join(QStringLiteral(" | "));
    }

private:
    void closeModal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        QString what = modal->windowTitle();
        if (const auto *box = qobject_cast<QMessageBox *>(modal))
            what += QStringLiteral(": ") + box->text();
        m_seen << what;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    QStringList m_seen;
};
