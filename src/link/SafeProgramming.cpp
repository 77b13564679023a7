/*
 * Programs the device as a chain of exchanges on one shared Exchange: an optional read beforehand,
 * the programming, and an optional read-back that is compared with what was sent. begin() stores
 * the options, startStep() starts an exchange, and onExchangeFinished() picks the next step from
 * m_step or ends the run through finish(). After the first read the chain can halt with m_waiting
 * set until proceed() or cancel() is called. m_running, m_waiting and m_ownExchange together tell
 * which phase a run is in, and cancel() and cancelText() branch on them. The result then works out
 * from its kind, step and outcome what happened to the device's cells.
 */
#include "SafeProgramming.h"

#include "Exchange.h"
#include "Protocol.h"

#include <QTimer>

namespace zarvik {

QString CellDifference::text() const
{
    return QStringLiteral("Zelle %1 erwartet %2, gelesen %3").arg(cell).arg(expected).arg(read);
}

QList<CellDifference> compareProgrammed(const CellImage &expected, const CellImage &read)
{
    QList<CellDifference> differences;
    // Stops at cell 125: the programming does not write 126 and 127, so comparing them could
    // report a difference in a device that was programmed correctly.
    for (int i = 0; i < kProgramCellCount; ++i) {
        if (expected[i] != read[i])
            differences.append({i, expected[i], read[i]});
    }
    return differences;
}

QString checkFailedText(const QList<CellDifference> &differences)
{
    // The list is in ascending order, so the lowest differing cell is the one named; three
    // differences give "(und 2 weitere)".
    QString text = QStringLiteral("Prüfung: ") + differences.first().text();
    if (differences.size() > 1)
        text += QStringLiteral(" (und %1 weitere)").arg(differences.size() - 1);
    return text;
}

// Kinds that settle the matter alone are answered first; for a failed exchange the step it ended
// in decides.
ProgrammingEffect ProgrammingResult::effect() const
{
    using Effect = ProgrammingEffect;
    switch (kind) {
    case Kind::Done:
        return step == Step::Check ? Effect::Checked : Effect::Programmed;
    case Kind::Mismatch:
        return Effect::Failed;
    case Kind::BackupNotWritten:
    case Kind::OtherDevice:
        return Effect::None;
    case Kind::ExchangeFailed:
        break;
    }
    switch (step) {
    case Step::Backup:
        return Effect::None;
    case Step::Check: // every cell was written and confirmed
        return Effect::Programmed;
    case Step::Programming:
        break;
    }
    // With cellsDone at 0, awaited decides: when set, the request for a cell was out and the
    // device may have taken it, so the effect is Failed; when not set, no cell can have changed.
    const bool nothingSent = outcome.kind == Outcome::Kind::OpenFailed ||
                             outcome.kind == Outcome::Kind::SendFailed ||
                             (outcome.cellsDone == 0 && !outcome.awaited);
    return nothingSent ? Effect::None : Effect::Failed;
}

QString ProgrammingResult::effectText() const
{
    using Effect = ProgrammingEffect;
    QStringList parts;
    // Noted whatever the effect, even when nothing was programmed, provided the device was read
    // first.
    if (before)
        parts << QStringLiteral("vorher eigene Adresse %1").arg((*before)[cell::kOwnAddress]);
    switch (effect()) {
    case Effect::None:
    case Effect::Checked:
        break;
    case Effect::Programmed:
        // The programming succeeded but its check did not run to the end; the text says so. A
        // programming without a check adds nothing here.
        if (step == Step::Check)
            parts << text;
        break;
    case Effect::Failed:
        if (kind == Kind::Mismatch) {
            parts << text;
        } else {
            // Cells go out in ascending order: those before the one awaited are new.
            QString doubt =
                outcome.cellsDone == 0
                    ? QStringLiteral("Zelle %1 ungewiss, die übrigen alt").arg(outcome.cell)
                    : QStringLiteral("Zellen 0 bis %1 neu, Zelle %2 ungewiss, die "
                                     "übrigen alt")
                          .arg(outcome.cellsDone - 1)
                          .arg(outcome.cell);
            // With cellsDone 5 and cell 5 the text ends in "Zellen 0 bis 4 neu, Zelle 5 ungewiss,
            // die übrigen alt".
            parts << text.trimmed() + QStringLiteral(": ") + doubt;
        }
        break;
    }
    return parts.join(QStringLiteral("; "));
}

SafeProgramming::SafeProgramming(Exchange &exchange, CellImage &edata, QObject *parent)
    : QObject(parent), m_exchange(exchange), EDATA(edata)
{
    qRegisterMetaType<zarvik::ProgrammingResult>();
    connect(&m_exchange, &Exchange::finished, this, &SafeProgramming::onExchangeFinished);
}

// A run still going is cancelled before its settings are replaced, so it ends with its own.
// Dropping m_playBack makes the programming step send the image again.
void SafeProgramming::start(bool check, BackupWriter backup, Identity identity)
{
    cancel();
    m_playBack.reset();
    begin(check, std::move(backup), std::move(identity));
}

void SafeProgramming::playBack(const CellImage &cells, bool check, BackupWriter backup)
{
    cancel();
    // Kept as a copy, because the programming step may come long after this call, behind a read
    // and a wait for proceed().
    m_playBack = cells;
    begin(check, std::move(backup), {});
}

void SafeProgramming::begin(bool check, BackupWriter backup, Identity identity)
{
    m_check = check;
    m_backup = std::move(backup);
    m_identity = std::move(identity);
    m_backupWritten = false;
    m_read.reset();
    m_waiting = false;
    m_running = true;
    emit runningChanged(true);
    startStep(readsFirst() ? Step::Backup : Step::Programming, true);
}

void SafeProgramming::proceed()
{
    // A second call, or one without a pending question, does nothing.
    if (!m_waiting)
        return;
    m_waiting = false;
    afterRead(m_readOutcome);
}

// A run that waits for an answer, or is between two steps, has no exchange of its own to stop and
// is finished right here; otherwise the exchange is cancelled and its end finishes the run.
void SafeProgramming::cancel()
{
    if (!m_running)
        return;
    if (m_waiting) {
        m_waiting = false;
        finish(ProgrammingResult::Kind::OtherDevice, m_readOutcome,
               QStringLiteral("Nicht programmiert: das Gerät ist ") + m_other);
        return;
    }
    if (m_ownExchange) {
        m_exchange.cancel(); // ends through onExchangeFinished()
        return;
    }
    // Between two steps.
    Outcome outcome;
    outcome.kind = Outcome::Kind::Cancelled;
    outcome.task = m_step == Step::Programming ? Task::Programming : Task::Readback;
    finish(ProgrammingResult::Kind::ExchangeFailed, outcome, cancelText());
}

// Depends on the state of the running programming, so cancel() must ask for it before finish()
// clears m_running.
QString SafeProgramming::cancelText() const
{
    if (!m_running)
        return {};
    // Between two steps: after the backup nothing is programmed, after the programming
    // (its step still named until the check starts) everything is.
    if (m_waiting)
        return QStringLiteral("Nicht programmiert: das Gerät ist ") + m_other;
    if (!m_ownExchange)
        return m_step == Step::Backup ? QStringLiteral("abgebrochen; nichts programmiert")
                                      : QStringLiteral("Daten programmiert; Prüfung abgebrochen");
    // As onExchangeFinished() words the cancelled exchange of each step.
    const QString text = m_exchange.cancelText();
    switch (m_step) {
    case Step::Backup:
        return readWord() + QLatin1Char(' ') + text + QStringLiteral("; nichts programmiert");
    case Step::Programming:
        return text;
    case Step::Check:
        return QStringLiteral("Daten programmiert; Prüfung ") + text;
    }
    return text;
}

void SafeProgramming::startStep(Step step, bool first)
{
    // A step queued on the event loop can come due after cancel() has ended the run.
    if (!m_running)
        return;
    m_step = step;
    if (m_exchange.state() != Exchange::State::Idle) {
        if (!first) {
            cancel();
            return;
        }
        // The exchange that runs is someone else's: it ends, as cancelled, before this one is
        // ours, so that its end is not taken for this programming's.
        m_exchange.cancel();
    }
    emit stepStarted(step);
    // Set before the exchange starts, so that an end reported from within the start call is still
    // taken as ours.
    m_ownExchange = true;
    if (step == Step::Programming && m_playBack)
        m_exchange.startProgramming(*m_playBack);
    else if (step == Step::Programming)
        m_exchange.startProgramming();
    else
        m_exchange.startReadback();
}

void SafeProgramming::onExchangeFinished(const Outcome &outcome)
{
    // The exchange is shared, so the ends of exchanges started by others arrive here too and are
    // ignored.
    if (!m_running || !m_ownExchange)
        return;
    m_ownExchange = false;
    using Kind = ProgrammingResult::Kind;
    if (!outcome.ok()) {
        // Cases without wording of their own, such as a failure while programming, keep the
        // exchange's text.
        QString text = outcome.text;
        if (m_step == Step::Backup && outcome.kind == Outcome::Kind::Cancelled)
            text = readWord() + QLatin1Char(' ') + outcome.text +
                   QStringLiteral("; nichts programmiert");
        else if (m_step == Step::Backup && (outcome.kind == Outcome::Kind::TimedOut ||
                                            outcome.kind == Outcome::Kind::PortLost ||
                                            outcome.kind == Outcome::Kind::LineFault))
            text = readWord() + QStringLiteral(" fehlgeschlagen: ") + outcome.text;
        else if (m_step == Step::Check && outcome.kind == Outcome::Kind::Cancelled)
            text = QStringLiteral("Daten programmiert; Prüfung ") + outcome.text;
        // All cells were written and confirmed: a failed read-back must not read like a
        // failed programming.
        else if (m_step == Step::Check)
            text = QStringLiteral("Daten programmiert, Prüfung fehlgeschlagen: ") +
                   outcome.text.trimmed();
        finish(Kind::ExchangeFailed, outcome, text);
        return;
    }
    // The next step starts from the event loop, not from inside the port's notification
    // that ended this one: it reopens the port.
    switch (m_step) {
    case Step::Backup:
        m_read = m_exchange.RXTXData();
        m_readOutcome = outcome;
        if (m_identity) {
            m_other = m_identity(*m_read);
            if (!m_other.isEmpty()) {
                // Set before the signal, so that a receiver can call proceed() or cancel()
                // directly from its slot.
                m_waiting = true;
                emit otherDevice(m_other);
                return;
            }
        }
        afterRead(outcome);
        return;
    case Step::Programming:
        if (!m_check) {
            finish(Kind::Done, outcome, outcome.text);
            return;
        }
        QTimer::singleShot(0, this, [this] { startStep(Step::Check); });
        return;
    case Step::Check: {
        // Compared with sentImage() and not EDATA, since a playback sends cells that are not the
        // image's.
        const QList<CellDifference> differences =
            compareProgrammed(m_exchange.sentImage(), m_exchange.RXTXData());
        if (differences.isEmpty())
            finish(Kind::Done, outcome,
                   m_exchange.programmedText(
                       QStringLiteral("Daten erfolgreich programmiert und geprüft")));
        else
            finish(Kind::Mismatch, outcome, checkFailedText(differences), differences);
        return;
    }
    }
}

// Needs m_read to be set. It is reached directly after the read or, if the identity objected,
// through proceed(); a backup that fails ends the run before any cell is written.
void SafeProgramming::afterRead(const Outcome &outcome)
{
    if (m_backup) {
        if (const QString error = m_backup(*m_read); !error.isEmpty()) {
            finish(ProgrammingResult::Kind::BackupNotWritten, outcome,
                   QStringLiteral("Sicherung fehlgeschlagen: ") + error);
            return;
        }
        m_backupWritten = true;
    }
    QTimer::singleShot(0, this, [this] { startStep(Step::Programming); });
}

QString SafeProgramming::readWord() const
{
    // A read made just for the identity writes no file, so it is not called a backup.
    return m_backup ? QStringLiteral("Sicherung") : QStringLiteral("Lesen vor dem Programmieren");
}

void SafeProgramming::finish(ProgrammingResult::Kind kind, const Outcome &outcome,
                             const QString &text, QList<CellDifference> differences)
{
    ProgrammingResult result;
    result.kind = kind;
    result.step = m_step;
    result.outcome = outcome;
    result.text = text;
    result.differences = std::move(differences);
    result.backupWritten = m_backupWritten;
    result.before = m_read;
    // Cleared before the signals, so that a receiver sees the run as over and a start() from its
    // slot does not cancel it once more.
    m_running = false;
    m_ownExchange = false;
    emit runningChanged(false);
    emit finished(result);
}

} // namespace zarvik
