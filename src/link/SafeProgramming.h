#pragma once

#include "ConfigImage.h"
#include "Outcome.h"
#include "ProgrammingEffect.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zarvik {

class Exchange;

// A cell the device holds otherwise than the image says.
struct CellDifference
{
    int cell = 0;
    std::uint8_t expected = 0;
    std::uint8_t read = 0;

    // "Zelle 10 erwartet 7, gelesen 9"
    QString text() const;
};

// The differences in cells 0..125, in ascending order.
QList<CellDifference> compareProgrammed(const CellImage &expected, const CellImage &read);
// "Prüfung: Zelle 10 erwartet 7, gelesen 9 (und 1 weitere)"; differences is not empty.
QString checkFailedText(const QList<CellDifference> &differences);

// How a programming with its safety nets ended.
struct ProgrammingResult
{
    enum class Step { Backup, Programming, Check };
    enum class Kind {
        Done,             // programmed (and, with the check, found as sent)
        ExchangeFailed,   // an exchange of the step ended otherwise: see outcome
        BackupNotWritten, // the device was read, the backup file could not be written
        Mismatch,         // programmed, but the device holds other values: see differences
        OtherDevice,      // read before it: another device than meant; nothing programmed
    };

    Kind kind = Kind::Done;
    Step step = Step::Programming; // the step it ended in
    Outcome outcome;               // of the last exchange
    QString text;                  // the status line text
    QList<CellDifference> differences;
    bool backupWritten = false;      // the backup step's writer has written its file
    std::optional<CellImage> before; // the device as read before the programming, if it was

    bool ok() const { return kind == Kind::Done; }

    ProgrammingEffect effect() const;
    // The effect in words for a record: "vorher eigene Adresse 9", what failed and which
    // cells may have changed.
    QString effectText() const;
};

// Programming with optional safety nets on one exchange: before it, a read of the whole
// device, which the caller may write as a backup (programming starts only once the backup
// is safe) and may judge (is it the device meant?); after it, a read-back compared with what
// was sent. Without them it is exactly the exchange's own programming. The window and
// zarvikctl both run it.
class SafeProgramming : public QObject
{
    Q_OBJECT
public:
    using Step = ProgrammingResult::Step;
    // Writes the backup of the device's cells; returns why it could not, empty when done.
    using BackupWriter = std::function<QString(const CellImage &cells)>;
    // Which other device the one on the line is, in a few words ("pumpe.rt1 (Adresse 9)");
    // empty when it is the one meant.
    using Identity = std::function<QString(const CellImage &device)>;

    SafeProgramming(Exchange &exchange, CellImage &edata, QObject *parent = nullptr);

    // Starts with the read when a writer or an identity is given, else with the programming.
    void start(bool check, BackupWriter backup = {}, Identity identity = {});
    // The same for `cells` instead of the image, sent exactly as they are (a backup played
    // back: no programming values in cells 60..62); the image is left alone.
    void playBack(const CellImage &cells, bool check, BackupWriter backup = {});
    // After otherDevice(): programs all the same. cancel() instead ends it, nothing sent.
    void proceed();
    // Waits for proceed() or cancel() after otherDevice().
    bool isWaiting() const { return m_waiting; }
    // Stops where it is; it ends with the cancelled exchange's outcome.
    void cancel();
    // The text a cancel() now would end with; empty when nothing runs.
    QString cancelText() const;

    bool isRunning() const { return m_running; }
    Step step() const { return m_step; }
    // The exchanges the last start runs when nothing stops it: 1 to 3.
    int stepCount() const { return 1 + (readsFirst() ? 1 : 0) + (m_check ? 1 : 0); }

signals:
    // Right before each step's exchange starts.
    void stepStarted(zarvik::ProgrammingResult::Step step);
    void runningChanged(bool running);
    // The device read first is another one than meant (`which`, from the identity); nothing
    // is sent until proceed().
    void otherDevice(const QString &which);
    void finished(const zarvik::ProgrammingResult &result);

private:
    void begin(bool check, BackupWriter backup, Identity identity);
    bool readsFirst() const { return m_backup || m_identity; }
    // The read before the programming is done and judged: the backup, then the programming.
    void afterRead(const Outcome &outcome);
    // The read's name in the texts: "Sicherung", or the read that only judges.
    QString readWord() const;
    // The first step ends an exchange that runs (a read-out, say) before it starts its own.
    // A later step finds the exchange busy when someone else started one meanwhile: that
    // one wins, and this programming ends as cancelled.
    void startStep(Step step, bool first = false);
    void onExchangeFinished(const Outcome &outcome);
    void finish(ProgrammingResult::Kind kind, const Outcome &outcome, const QString &text,
                QList<CellDifference> differences = {});

    Exchange &m_exchange;
    CellImage &EDATA;
    bool m_check = false;
    BackupWriter m_backup;
    Identity m_identity;
    std::optional<CellImage> m_read;
    std::optional<CellImage> m_playBack; // what playBack() sends
    Outcome m_readOutcome;
    QString m_other; // what the identity said of the device read
    bool m_waiting = false;
    bool m_running = false;
    bool m_backupWritten = false;
    Step m_step = Step::Programming;
    // The exchange now running is one of ours.
    bool m_ownExchange = false;
};

} // namespace zarvik

Q_DECLARE_METATYPE(zarvik::ProgrammingResult)
