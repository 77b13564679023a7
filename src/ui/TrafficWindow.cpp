#include "TrafficWindow.h"
#include "ui_TrafficWindow.h"

#include "Beep.h"
#include "FileDialogs.h"
#include "Rt1File.h"
#include "TrafficLog.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace zarvik {

TrafficWindow::TrafficWindow(TrafficLog &log, QWidget *parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TrafficWindow>()), m_log(log)
{
    ui->setupUi(this);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamilies({QStringLiteral("Liberation Mono"), mono.family()});
    ui->text->setFont(mono);
    // About 80 by 25 characters of the log.
    const QFontMetrics metrics(mono);
    const int frame =
        2 * ui->text->frameWidth() + ui->text->verticalScrollBar()->sizeHint().width();
    ui->text->setMinimumSize(20 * metrics.horizontalAdvance(QLatin1Char('0')),
                             5 * metrics.lineSpacing());
    resize(80 * metrics.horizontalAdvance(QLatin1Char('0')) + frame + 24,
           25 * metrics.lineSpacing() + frame + ui->SaveButton->sizeHint().height() + 36);

    connect(ui->SaveButton, &QPushButton::clicked, this, &TrafficWindow::save);
    connect(ui->ClearButton, &QPushButton::clicked, this, &TrafficWindow::clear);
    connect(ui->CloseButton, &QPushButton::clicked, this, &QWidget::close);
    // New lines go into the text widget a few times a second, not one by one: adding
    // hundreds of lines at once costs it little more than adding one.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushInterval);
    connect(&m_flushTimer, &QTimer::timeout, this, &TrafficWindow::flush);
    connect(&m_log, &TrafficLog::appended, this, &TrafficWindow::append);
    connect(&m_log, &TrafficLog::reset, this, &TrafficWindow::rebuild);
    rebuild();
}

TrafficWindow::~TrafficWindow() = default;

QString TrafficWindow::shownText()
{
    flush();
    QString text = ui->text->toPlainText();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

void TrafficWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    flush();
    QScrollBar *bar = ui->text->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TrafficWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc closes it as it closes a dialog; the text field and the buttons leave Esc to it.
    if (event->matches(QKeySequence::Cancel)) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrafficWindow::rebuild()
{
    // The text widget drops its oldest lines itself, one by one as new ones come, like the
    // log; one more for the dropped-lines note at the top.
    m_flushTimer.stop();
    m_pending = 0;
    ui->text->setMaximumBlockCount(m_log.capacity() + 1);
    ui->text->setPlainText(m_log.lines().join(QLatin1Char('\n')));
    QScrollBar *bar = ui->text->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void TrafficWindow::append()
{
    ++m_pending;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void TrafficWindow::flush()
{
    m_flushTimer.stop();
    if (m_pending == 0)
        return;
    const qsizetype size = m_log.size();
    if (m_pending > size) { // more new lines than the log keeps
        rebuild();
        return;
    }
    QStringList lines;
    lines.reserve(m_pending);
    for (qsizetype i = size - m_pending; i < size; ++i)
        lines << m_log.line(i);
    m_pending = 0;
    // Follows new lines while the view is at the end; a reader scrolled up keeps the place.
    // The window is never raised or activated for them.
    ui->text->appendPlainText(lines.join(QLatin1Char('\n')));
    if (m_log.dropped() == 0)
        return;
    // The first line now is the last one the log has dropped, or the note before them: it
    // becomes the note with the new count.
    QTextCursor top(ui->text->document()->firstBlock());
    top.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    top.insertText(m_log.droppedNote());
}

void TrafficWindow::save()
{
    const std::optional<QString> chosen = m_askSaveName(this, m_saveName);
    if (!chosen)
        return;
    m_saveName = *chosen;
    const rt1::SaveResult saved = rt1::saveFile(*chosen, shownText().toUtf8());
    if (saved.ok)
        return;
    beep();
    auto *box =
        new QMessageBox(QMessageBox::Critical, windowTitle(),
                        QStringLiteral("Protokoll nicht gespeichert: %1").arg(saved.errorText),
                        QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TrafficWindow::clear()
{
    m_log.clear();
}

std::optional<QString> TrafficWindow::askSaveNameDialog(QWidget *parent, const QString &current)
{
    const std::unique_ptr<QFileDialog> dialog = makeTextSaveDialog(parent, current);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return chosenFiles(*dialog).first();
}

} // namespace zarvik
