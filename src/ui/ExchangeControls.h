#pragma once

#include "BackupList.h"
#include "ConfigImage.h"
#include "SafeProgramming.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QPushButton;
class QWidget;
class ProgressGauge;

namespace zarvik {

class BytePort;
class Exchange;
class StatusLine;
class TrafficRecorder;

// The window's side of the device exchange: "Auslesen" and "Programmieren" start it, the
// two buttons are locked and the gauge shown while it runs, its end is told in the status
// line (with a sound, a message box for a failed send, a refresh after a read-out), every
// read-out answer goes to the receive log. Around a programming the two safety nets of the
// "Kommunikation" menu: "Vor dem Programmieren sichern" and "Nach dem Programmieren prüfen".
class ExchangeControls : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *window;
        QPushButton *lese;
        QPushButton *prog;
        ProgressGauge *gauge;
        QAction *backupBefore; // the safety nets' menu items
        QAction *checkAfter;
    };

    ExchangeControls(const Controls &controls, Exchange &exchange, BytePort &port, CellImage &edata,
                     StatusLine &status, TrafficRecorder &traffic);
    ~ExchangeControls() override;

    void startReadout();
    // A programming, with the safety nets the menu has ticked.
    void startProgramming();
    // "Sicherung zurückspielen…": programs `backup` into the device on the window's port, its
    // cells 0..125 exactly as they were read, with the safety nets the menu has ticked (the
    // keeping of the newest backups spares the one played back). The image stays as it is;
    // no system's record hears of it.
    void startPlayBack(const rt1::BackupEntry &backup);
    // The safety nets the menu has ticked.
    bool backsUpFirst() const;
    bool checksAfter() const;
    // Reads the device for "Anlage prüfen": the same exchange, log lines, status line and
    // gauge as "Auslesen", but the image stays and `done` gets the cells. Told at once, as
    // not begun, while another exchange runs; no other start begins while it reads.
    using SiteReadDone = std::function<void(const Outcome &outcome, const CellImage &cells)>;
    void readForSite(SiteReadDone done);
    // An exchange runs, or a programming between its steps.
    bool busy() const;
    // Before the program ends on a stop signal (log-off, shutdown): a programming underway
    // is finished first (it takes a moment, and its reply time-out bounds it) and what would
    // follow it is not begun; a read-out, a backup read or a check is cancelled at once.
    // `ended` then gets what became of it ("Daten erfolgreich programmiert", "abgebrochen bei
    // Zelle 10"), empty when nothing ran. No new exchange starts meanwhile.
    void shutDown(std::function<void(const QString &what)> ended);

    // Before a programming: which other device the one on the line would be (empty: none),
    // for the image programmed now; nothing where the image comes from no system.
    using IdentityNow = std::function<SafeProgramming::Identity()>;
    void setIdentity(IdentityNow identity) { m_identity = std::move(identity); }
    // Asks whether to program another device than meant; a test answers instead of a person.
    using OtherDeviceAsker = std::function<bool(QWidget *parent, const QString &question)>;
    void setOtherDeviceAsker(OtherDeviceAsker asker) { m_askOther = std::move(asker); }

    // Before a programming: what is to be done with its end (a record's line), or nothing.
    using ProgrammingEnd = std::function<void(const ProgrammingResult &result)>;
    using RecordNow = std::function<ProgrammingEnd()>;
    void setRecord(RecordNow record) { m_record = std::move(record); }

    // Where the backups go: rt1::defaultBackupFolder(), unless set.
    QString backupFolder() const;
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }
    // The receive log `MM`: one line per read-out answer, kept, never shown.
    const QStringList &receiveLog() const { return MM; }
    // Empties it, to tell a long run's growth by the log from any other (bench/zarvik-soak).
    void clearReceiveLog() { MM.clear(); }

signals:
    // A read-out has replaced the image.
    void readoutCompleted();
    // A programming has ended with every cell written and confirmed.
    void programmingSucceeded();
    void busyChanged(bool busy);
    // An error the user must acknowledge.
    void errorBox(const QString &text);
    // A programming has failed part-way after the device was backed up: the backup at
    // `backupPath` may be played back; `text` says so, with which cells are in doubt.
    void playBackOffered(const QString &backupPath, const QString &text);

private:
    // The backup before a programming, where the menu has it ticked, named now; the keeping
    // of the newest backups spares `spared` besides.
    SafeProgramming::BackupWriter backupStep(const QStringList &spared = {});
    void followBusy();
    void lockButtons(bool locked);
    void readoutFinished(const Outcome &outcome);
    void programmingFinished(const ProgrammingResult &result);
    void askOtherDevice(const QString &which);
    // What the user learns of an end: nothing for a cancelled exchange, a message box for a
    // start that could not send, else the status line, red with one beep when it failed.
    void tell(const Outcome &outcome, const QString &text, bool failed, const QString &detail = {});
    // The status line's tool tip after a programming that failed: which cells are new, which
    // may be and which are old, the backup to play back (the one `playedBack` when that
    // failed, else the `backup` taken before), what the port showed.
    QString failureDetail(const ProgrammingResult &result, const QString &playedBack,
                          const QString &backup) const;
    // Hands the end of a shut-down to whoever asked for it.
    void shutDownEnded(const QString &what);

    Controls m_controls;
    Exchange &m_exchange;
    BytePort &m_port;
    StatusLine &m_status;
    TrafficRecorder &m_traffic;
    QStringList MM;
    SafeProgramming m_programming;
    QString m_backupFolder;
    QString m_backupPath;                          // of the backup being taken
    std::optional<rt1::BackupEntry> m_playingBack; // the backup a programming plays back
    IdentityNow m_identity;
    OtherDeviceAsker m_askOther;
    RecordNow m_record;
    ProgrammingEnd m_recordEnd;       // of the programming running
    QWidget *m_parkedFocus = nullptr; // the start button that had the focus when locked
    std::function<void(const QString &)> m_shutDown; // set while shutting down
    int m_lastLine = -1; // meanwhile, what a second stop signal would still say
    QMetaObject::Connection m_lastLineFollows;
    SiteReadDone m_siteRead; // set while a read for the site window runs
    bool m_busy = false;
};

} // namespace zarvik
