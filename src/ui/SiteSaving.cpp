#include "SiteSaving.h"

#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace zarvik {

namespace {
// A save that ends sooner shows no dialog.
constexpr int kQuietMs = 500;
constexpr int kShowEveryMs = 100;
} // namespace

SiteSaving::SiteSaving(QWidget *window, const QString &title, Draw draw)
    : QObject(window), m_draw(std::move(draw))
{
    auto *dialog = new QProgressDialog(window);
    dialog->setWindowTitle(title);
    dialog->setLabelText(workStepText(WorkStep::Drawing));
    dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    dialog->setRange(0, 1000);
    dialog->setMinimumDuration(kQuietMs);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    m_dialog = dialog;
    connect(dialog, &QProgressDialog::canceled, this, &SiteSaving::cancel);
    m_timer = new QTimer(this);
    m_timer->setInterval(kShowEveryMs);
    connect(m_timer, &QTimer::timeout, this, &SiteSaving::showProgress);
}

SiteSaving::~SiteSaving()
{
    m_progress.stop();
    if (m_thread)
        m_thread->wait();
    delete m_dialog;
}

void SiteSaving::start()
{
    m_thread.reset(QThread::create([this] {
        try {
            m_file = m_draw(m_progress);
        } catch (const std::bad_alloc &) {
            m_file = DrawnFile::failed(QStringLiteral("nicht genug Arbeitsspeicher zum Zeichnen"));
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &SiteSaving::done);
    m_thread->start();
    m_timer->start();
    // The dialog counts its minimum duration from here and shows itself after it.
    m_dialog->setValue(0);
}

void SiteSaving::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_progress.stop();
    if (m_dialog)
        m_dialog->hide();
}

void SiteSaving::showProgress()
{
    if (!m_dialog || m_cancelled)
        return;
    const int permille = m_progress.permille();
    m_dialog->setLabelText(workStepText(m_progress.step()));
    // A step that cannot tell how far it is shows a busy bar.
    if (permille < 0) {
        m_dialog->setRange(0, 0);
        m_dialog->setValue(0);
    } else {
        m_dialog->setRange(0, 1000);
        m_dialog->setValue(permille);
    }
}

void SiteSaving::done()
{
    m_timer->stop();
    if (m_dialog) {
        // Closed without telling "Abbrechen", and not shown later by its own timer.
        const QSignalBlocker quiet(m_dialog);
        m_dialog->reset();
        m_dialog->hide();
    }
    emit finished(m_cancelled ? DrawnFile::stopped() : m_file);
}

} // namespace zarvik
