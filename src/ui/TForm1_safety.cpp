// The safety nets around a programming (a backup before it, a check after it) and the
// line traffic of this run in the "Protokoll" window.
#include "TForm1.h"
#include "ui_TForm1.h"

#include "Backups.h"
#include "Beep.h"
#include "BytePort.h"
#include "Exchange.h"
#include "SafeProgramming.h"
#include "StatusColours.h"
#include "TrafficLog.h"
#include "TrafficWindow.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

using zarvik::Outcome;
using zarvik::ProgrammingResult;

namespace {
// The end of an exchange in the log's words: what the status line says, and on a failure
// what the line showed.
QString outcomeWords(const Outcome &outcome)
{
    switch (outcome.kind) {
    case Outcome::Kind::TimedOut:
    case Outcome::Kind::PortLost:
        return QStringLiteral("Übertragungsfehler bei Byte %1: %2")
            .arg(outcome.cell)
            .arg(outcome.lineDetail());
    case Outcome::Kind::Done:
    case Outcome::Kind::OpenFailed:
    case Outcome::Kind::SendFailed:
    case Outcome::Kind::Cancelled:
        break;
    }
    return outcome.text.trimmed();
}
} // namespace

void TForm1::setupSafety()
{
    m_trafficLog = new zarvik::TrafficLog(this);
    connect(exchange, &zarvik::Exchange::traffic, this, [this](const zarvik::Traffic &entry) {
        m_trafficLog->append(zarvik::trafficLine(entry, m_started, RS232->port()));
    });
    // Before the programming's own handler, so that the exchange's end comes first.
    connect(exchange, &zarvik::Exchange::finished, this,
            [this](const Outcome &outcome) { logComment(outcomeWords(outcome)); });

    m_programming = new zarvik::SafeProgramming(*exchange, EDATA, this);
    connect(m_programming, &zarvik::SafeProgramming::runningChanged, this, &TForm1::followBusy);
    connect(m_programming, &zarvik::SafeProgramming::finished, this, &TForm1::programmingFinished);
    connect(m_programming, &zarvik::SafeProgramming::stepStarted, this,
            [this](ProgrammingResult::Step step) {
                const QString port = RS232->port();
                switch (step) {
                case ProgrammingResult::Step::Backup:
                    logComment(QStringLiteral("Sicherung: %1 nach %2").arg(port, m_backupPath));
                    break;
                case ProgrammingResult::Step::Programming:
                    logComment(QStringLiteral("Programmieren: ") + port);
                    break;
                case ProgrammingResult::Step::Check:
                    logComment(QStringLiteral("Prüfung: Zurücklesen von ") + port);
                    break;
                }
            });

    QMenu *menu = ui->MKommunikation;
    menu->addSeparator();
    // Access keys unique in the menu: "Daten &senden" has the s, "&Protokoll" the p.
    m_backupBefore = menu->addAction(QStringLiteral("&Vor dem Programmieren sichern"));
    m_backupBefore->setObjectName(QStringLiteral("Sichern1"));
    m_backupBefore->setCheckable(true);
    m_checkAfter = menu->addAction(QStringLiteral("&Nach dem Programmieren prüfen"));
    m_checkAfter->setObjectName(QStringLiteral("Pruefen1"));
    m_checkAfter->setCheckable(true);
    m_trafficItem = menu->addAction(QStringLiteral("&Protokoll…"));
    m_trafficItem->setObjectName(QStringLiteral("Protokoll1"));
    connect(m_trafficItem, &QAction::triggered, this, &TForm1::Protokoll1Click);
}

QString TForm1::backupFolder() const
{
    if (!m_backupFolder.isEmpty())
        return m_backupFolder;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("backups"));
}

void TForm1::ProgButtonClick()
{
    zarvik::SafeProgramming::BackupWriter backup;
    if (m_backupBefore->isChecked()) {
        const QString port = RS232->port();
        m_backupPath = zarvik::rt1::backupPath(backupFolder(), port, QDateTime::currentDateTime());
        backup = [path = m_backupPath, port](const zarvik::CellImage &cells) {
            return zarvik::rt1::writeBackup(path, cells, port);
        };
    }
    m_programming->start(m_checkAfter->isChecked(), backup);
}

void TForm1::programmingFinished(const ProgrammingResult &result)
{
    for (const zarvik::CellDifference &difference : result.differences)
        logComment(QStringLiteral("Prüfung: ") + difference.text());
    if (result.text != result.outcome.text)
        logComment(result.text);

    using Kind = ProgrammingResult::Kind;
    switch (result.kind) {
    case Kind::Done:
        // No refresh: the display keeps cells 60..62 as it had them.
        showStatus(result.text, zarvik::kResultColour, QString());
        return;
    case Kind::BackupNotWritten:
    case Kind::Mismatch:
        break;
    case Kind::ExchangeFailed:
        if (result.outcome.kind == Outcome::Kind::Cancelled)
            return; // a new start or the end of the program: nothing to say
        if (result.outcome.kind == Outcome::Kind::SendFailed) {
            showErrorBox(result.text);
            return;
        }
        break;
    }
    showStatus(result.text, zarvik::kErrorColour, result.outcome.detail);
    zarvik::beep();
}

void TForm1::logComment(const QString &text)
{
    m_trafficLog->append(QStringLiteral("# ") + text);
}

void TForm1::Protokoll1Click()
{
    if (!m_trafficWindow)
        m_trafficWindow = new zarvik::TrafficWindow(*m_trafficLog, this);
    m_trafficWindow->show();
    m_trafficWindow->raise();
    m_trafficWindow->activateWindow();
}
