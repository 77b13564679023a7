#include "ExchangeControls.h"

#include "Backups.h"
#include "Beep.h"
#include "BytePort.h"
#include "ConnectionCheckDialog.h"
#include "Exchange.h"
#include "Gauge.h"
#include "LastWords.h"
#include "SafeProgramming.h"
#include "StatusLine.h"
#include "TrafficRecorder.h"
#include "VisibleText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace zarvik {

ExchangeControls::ExchangeControls(const Controls &controls, Exchange &exchange, BytePort &port,
                                   CellImage &edata, StatusLine &status, TrafficRecorder &traffic)
    : m_controls(controls), m_exchange(exchange), m_port(port), m_status(status),
      m_traffic(traffic), m_programming(exchange, edata)
{
    // Locked from the first request to the end; each start empties the status line and
    // keeps its colour.
    connect(&m_exchange, &Exchange::stateChanged, this, [this](Exchange::State state) {
        followBusy();
        if (state != Exchange::State::Idle)
            m_status.show(QString());
    });
    connect(&m_exchange, &Exchange::receiveFailed, this, [] { beep(); });
    connect(&m_exchange, &Exchange::progressChanged, m_controls.gauge, &ProgressGauge::setProgress);
    connect(&m_exchange, &Exchange::traffic, this, [this](const Traffic &entry) {
        // The receive log: every answer of a read-out with the cell it answered.
        if (entry.direction == Traffic::Direction::Rx && entry.task == Task::Readout)
            MM.append(QStringLiteral("Rx: [%1] %2").arg(entry.cell).arg(int(entry.byte)));
    });
    // After the programming's own handler: a programming whose exchange has ended has begun
    // its next step, or ended, by now.
    connect(&m_exchange, &Exchange::finished, this, [this](const Outcome &outcome) {
        readoutFinished(outcome);
        // The programming has ended: its check, if ticked, is not begun.
        if (m_shutDown && m_programming.isRunning())
            m_programming.cancel();
    });

    connect(&m_programming, &SafeProgramming::runningChanged, this, &ExchangeControls::followBusy);
    // Asked from the event loop, not inside the port's notification that ended the read.
    connect(&m_programming, &SafeProgramming::otherDevice, this, [this](const QString &which) {
        QTimer::singleShot(0, this, [this, which] { askOtherDevice(which); });
    });
    connect(&m_programming, &SafeProgramming::finished, this,
            &ExchangeControls::programmingFinished);
    connect(&m_programming, &SafeProgramming::stepStarted, this,
            [this](ProgrammingResult::Step step) {
                const QString name = visibleText(m_port.port());
                switch (step) {
                case ProgrammingResult::Step::Backup:
                    m_traffic.note(QStringLiteral("Sicherung: %1 nach %2").arg(name, m_backupPath));
                    break;
                case ProgrammingResult::Step::Programming:
                    if (m_playingBack)
                        m_traffic.note(QStringLiteral("Zurückspielen an %1: Sicherung %2")
                                           .arg(name, visiblePath(m_playingBack->path)));
                    else
                        m_traffic.note(QStringLiteral("Programmieren: ") + name);
                    break;
                case ProgrammingResult::Step::Check:
                    m_traffic.note(QStringLiteral("Prüfung: Zurücklesen von ") + name);
                    break;
                }
            });
}

ExchangeControls::~ExchangeControls() = default;

void ExchangeControls::startReadout()
{
    if (m_shutDown || m_siteRead)
        return;
    m_traffic.note(QStringLiteral("Auslesen: ") + visibleText(m_port.port()));
    m_exchange.startReadout();
}

void ExchangeControls::startProgramming()
{
    if (m_shutDown || m_siteRead)
        return;
    // A programming underway ends before this one's backup, record and name are set.
    m_programming.cancel();
    const SafeProgramming::BackupWriter backup = backupStep();
    m_recordEnd = m_record ? m_record() : ProgrammingEnd();
    m_playingBack.reset();
    m_programming.start(checksAfter(), backup,
                        m_identity ? m_identity() : SafeProgramming::Identity());
}

void ExchangeControls::startPlayBack(const rt1::BackupEntry &backup)
{
    if (m_shutDown || m_siteRead)
        return;
    m_programming.cancel();
    const SafeProgramming::BackupWriter writer = backupStep({backup.path});
    // The device gets another image than the window's: nothing for a system's record.
    m_recordEnd = {};
    m_playingBack = backup;
    m_programming.playBack(backup.cells, checksAfter(), writer);
}

SafeProgramming::BackupWriter ExchangeControls::backupStep(const QStringList &spared)
{
    if (!backsUpFirst())
        return {};
    const QString name = m_port.port();
    m_backupPath = rt1::backupPath(backupFolder(), name, QDateTime::currentDateTime());
    return rt1::backupWriter(m_backupPath, name, spared);
}

bool ExchangeControls::backsUpFirst() const
{
    return m_controls.backupBefore->isChecked();
}

bool ExchangeControls::checksAfter() const
{
    return m_controls.checkAfter->isChecked();
}

void ExchangeControls::askOtherDevice(const QString &which)
{
    const QString question =
        QStringLiteral("Das Gerät an %1 ist offenbar %2.\n\nTrotzdem programmieren?")
            .arg(visibleText(m_port.port()), which);
    m_traffic.note(QStringLiteral("Anderes Gerät: ") + which);
    const bool yes = m_askOther
                         ? m_askOther(m_controls.window, question)
                         : QMessageBox::question(m_controls.window, QStringLiteral("Programmieren"),
                                                 question, QMessageBox::Yes | QMessageBox::No,
                                                 QMessageBox::No) == QMessageBox::Yes;
    if (!m_programming.isWaiting())
        return; // ended meanwhile (the program is shutting down)
    if (yes)
        m_programming.proceed();
    else
        m_programming.cancel();
}

void ExchangeControls::shutDown(std::function<void(const QString &what)> ended)
{
    if (m_shutDown)
        return;
    m_shutDown = std::move(ended);
    if (m_programming.isRunning() && m_exchange.state() == Exchange::State::Programming) {
        // Ends through programmingFinished(). Should a second signal end the program
        // meanwhile, it still says where the programming stood.
        m_lastLine = lastwords::holdLine();
        const auto follow = [this] {
            lastwords::setLine(m_lastLine, (QCoreApplication::applicationName() +
                                            QStringLiteral(": ") + m_programming.cancelText())
                                               .toLocal8Bit());
        };
        m_lastLineFollows = connect(&m_exchange, &Exchange::traffic, this, follow);
        follow();
        return;
    }
    if (m_programming.isRunning())
        m_programming.cancel();
    else if (m_exchange.state() != Exchange::State::Idle)
        m_exchange.cancel();
    else
        shutDownEnded({});
}

void ExchangeControls::shutDownEnded(const QString &what)
{
    if (!m_shutDown)
        return;
    disconnect(m_lastLineFollows);
    lastwords::releaseLine(m_lastLine);
    m_lastLine = -1;
    const auto ended = std::exchange(m_shutDown, [](const QString &) {});
    ended(what);
}

void ExchangeControls::readForSite(SiteReadDone done)
{
    if (m_shutDown || busy()) {
        Outcome notBegun;
        notBegun.kind = Outcome::Kind::Cancelled;
        notBegun.task = Task::Readback;
        notBegun.text = QStringLiteral("Das Hauptfenster tauscht gerade Daten mit dem Gerät aus.");
        done(notBegun, {});
        return;
    }
    m_siteRead = std::move(done);
    m_traffic.note(QStringLiteral("Auslesen für Anlage prüfen: ") + visibleText(m_port.port()));
    m_exchange.startReadback();
}

bool ExchangeControls::busy() const
{
    return m_exchange.state() != Exchange::State::Idle || m_programming.isRunning();
}

QString ExchangeControls::backupFolder() const
{
    return m_backupFolder.isEmpty() ? rt1::defaultBackupFolder() : m_backupFolder;
}

void ExchangeControls::followBusy()
{
    // Also between the steps of a programming with its safety nets.
    const bool now = busy();
    m_controls.gauge->setVisible(now);
    lockButtons(now);
    if (now != m_busy) {
        m_busy = now;
        emit busyChanged(now);
    }
}

void ExchangeControls::lockButtons(bool locked)
{
    QPushButton *lese = m_controls.lese;
    QPushButton *prog = m_controls.prog;
    if (lese->isEnabled() == !locked && prog->isEnabled() == !locked)
        return;
    QWidget *window = m_controls.window;
    if (locked) {
        // Disabling the focused button would hand the focus to the next control in the
        // Tab order, e.g. a mode button that the arrow keys then switch. The window holds
        // it instead until the buttons are back.
        QWidget *focused = window->focusWidget();
        const bool buttonFocused = focused == lese || focused == prog;
        m_parkedFocus = buttonFocused ? focused : nullptr;
        if (buttonFocused)
            window->setFocus(Qt::OtherFocusReason);
        lese->setEnabled(false);
        prog->setEnabled(false);
        return;
    }
    lese->setEnabled(true);
    prog->setEnabled(true);
    // Back to the button, unless the user has moved the focus meanwhile.
    if (m_parkedFocus && window->focusWidget() == window)
        m_parkedFocus->setFocus(Qt::OtherFocusReason);
    m_parkedFocus = nullptr;
}

void ExchangeControls::readoutFinished(const Outcome &outcome)
{
    if (m_siteRead && outcome.task == Task::Readback && !m_programming.isRunning()) {
        const SiteReadDone done = std::exchange(m_siteRead, {});
        tell(outcome, outcome.text, !outcome.ok());
        done(outcome, m_exchange.RXTXData());
        shutDownEnded(outcome.text);
        return;
    }
    // A programming, its backup and its check end through programmingFinished().
    if (outcome.task != Task::Readout)
        return;
    tell(outcome, outcome.text, !outcome.ok());
    if (outcome.ok())
        emit readoutCompleted();
    shutDownEnded(outcome.text);
}

void ExchangeControls::programmingFinished(const ProgrammingResult &result)
{
    const std::optional<rt1::BackupEntry> playedBack = std::exchange(m_playingBack, {});
    for (const CellDifference &difference : result.differences)
        m_traffic.note(QStringLiteral("Prüfung: ") + difference.text());
    if (result.text != result.outcome.text)
        m_traffic.note(result.text);
    // Ended part-way: the cells sent so far are new, the one awaited may be.
    const bool partWay = result.kind == ProgrammingResult::Kind::ExchangeFailed &&
                         result.effect() == ProgrammingEffect::Failed;
    const QString backup = result.backupWritten ? m_backupPath : QString();
    if (partWay) {
        m_traffic.note(result.effectText());
        if (!backup.isEmpty())
            m_traffic.note(QStringLiteral("Sicherung von vorher: ") + visiblePath(backup));
    }

    if (const ProgrammingEnd record = std::exchange(m_recordEnd, {}))
        record(result);
    // No refresh: the display keeps cells 60..62 as it had them.
    QString text = result.text;
    if (playedBack && result.ok())
        text += QStringLiteral(" (Sicherung vom %1)").arg(playedBack->takenText());
    tell(result.outcome, text, !result.ok(),
         result.ok() ? QString()
                     : failureDetail(result, playedBack ? playedBack->path : QString(), backup));
    if (result.ok())
        emit programmingSucceeded();
    const bool offer = partWay && !backup.isEmpty() && !playedBack && !m_shutDown &&
                       result.outcome.kind != Outcome::Kind::Cancelled;
    shutDownEnded(result.text);
    if (offer)
        emit playBackOffered(
            backup, QStringLiteral("Das Gerät an %1 ist nur zum Teil programmiert.\n\n%2.\n\n"
                                   "Vorher wurde es gesichert (%3). Diese Sicherung "
                                   "zurückspielen?")
                        .arg(visibleText(m_port.port()), result.effectText(),
                             visibleText(QFileInfo(backup).fileName())));
}

QString ExchangeControls::failureDetail(const ProgrammingResult &result, const QString &playedBack,
                                        const QString &backup) const
{
    QStringList parts;
    // A programming that reached every cell says so in the status line already.
    if (result.effect() == ProgrammingEffect::Failed) {
        parts << result.effectText();
        // A playback that failed is best played back again.
        if (!playedBack.isEmpty())
            parts << QStringLiteral("Zurückgespielt wurde die Sicherung %1\nNoch einmal: "
                                    "Kommunikation → Sicherung zurückspielen…")
                         .arg(visibleText(QFileInfo(playedBack).fileName()));
        else if (!backup.isEmpty())
            parts << QStringLiteral("Sicherung von vorher: %1\nZurück: Kommunikation → "
                                    "Sicherung zurückspielen…")
                         .arg(visibleText(QFileInfo(backup).fileName()));
    }
    if (const QString line = ConnectionCheckDialog::statusDetail(result.outcome); !line.isEmpty())
        parts << line;
    return parts.join(QStringLiteral("\n\n"));
}

void ExchangeControls::tell(const Outcome &outcome, const QString &text, bool failed,
                            const QString &detail)
{
    if (outcome.kind == Outcome::Kind::Cancelled) // a new start or the end of the program
        return;
    if (outcome.kind == Outcome::Kind::SendFailed) {
        emit errorBox(text);
        return;
    }
    if (failed)
        m_status.showError(text, detail.isEmpty() ? ConnectionCheckDialog::statusDetail(outcome)
                                                  : detail);
    else
        m_status.showResult(text);
}

} // namespace zarvik
