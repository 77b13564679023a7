/*
 * Turns what the system and the device show about a port into findings, and findings into German
 * text. A check begins in start(), which collects the system's findings and, unless one of them
 * stops the probe, lets the exchange ask the device. The exchange's outcome comes back to
 * onExchangeFinished(), where answerFinding() makes it the last finding. Whichever way a check
 * ends, findingsChanged() goes out before finished(), so the list is complete by then. m_running
 * is set only while the device is being asked, and an outcome arriving without it is ignored.
 */
#include "ConnectionCheck.h"

#include "BytePort.h"
#include "Protocol.h"
#include "VisibleText.h"

#include <QLocale>

#include <algorithm>

namespace zarvik {

QString verdictSymbol(Finding::Verdict verdict)
{
    switch (verdict) {
    case Finding::Verdict::Ok:
        return QStringLiteral("✔");
    case Finding::Verdict::Problem:
        return QStringLiteral("✗");
    case Finding::Verdict::Info:
        break;
    }
    // Info leaves the switch to end here, so a value outside the enum also gets a symbol instead
    // of running off the end of the function.
    return QStringLiteral("ℹ");
}

QString verdictWord(Finding::Verdict verdict)
{
    switch (verdict) {
    case Finding::Verdict::Ok:
        return QStringLiteral("In Ordnung");
    case Finding::Verdict::Problem:
        return QStringLiteral("Problem");
    case Finding::Verdict::Info:
        break;
    }
    return QStringLiteral("Hinweis");
}

QStringList findingLines(const Finding &finding)
{
    QStringList lines{verdictSymbol(finding.verdict) + QLatin1Char(' ') +
                      visibleText(finding.text)};
    // Split before visibleText() sees it: a line break is itself a control character and has to
    // become separate indented lines. An empty detail is skipped, since split() would still give
    // one empty line.
    if (!finding.detail.isEmpty()) {
        for (const QString &line : finding.detail.split(QLatin1Char('\n')))
            lines << QStringLiteral("  ") + visibleText(line);
    }
    if (!finding.remedy.isEmpty())
        lines << QStringLiteral("  → ") + visibleText(finding.remedy);
    for (const QString &command : finding.commands)
        lines << QStringLiteral("    ") + visibleText(command);
    return lines;
}

QString reportText(const QString &portName, const QList<Finding> &findings)
{
    QStringList lines{QStringLiteral("Schnittstelle ") + visibleText(portName)};
    for (const Finding &finding : findings)
        lines << findingLines(finding);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

Finding windowsLatencyFinding(int ms, const QString &shown)
{
    // The limit is inclusive: 2 ms is still Ok, 3 ms already gives the hint with its remedy.
    if (ms <= 2)
        return Finding::ok(QStringLiteral("Latenz-Timer des FTDI-Adapters: %1 ms.").arg(ms));
    using std::chrono::milliseconds;
    // Seconds with one decimal and the German comma: 1500 ms becomes "1,5".
    const auto seconds = [](milliseconds duration) {
        return QLocale(QLocale::German).toString(double(duration.count()) / 1000.0, 'f', 1);
    };
    // The first arg() fills %1 with the timer value; the second fills %2 and %3 together,
    // comparing a read-out at this timer value with one at 1 ms.
    Finding finding = Finding::info(
        QStringLiteral("Latenz-Timer des FTDI-Adapters: %1 ms; ein Auslesen dauert damit etwa "
                       "%2 s statt %3 s.")
            .arg(ms)
            .arg(seconds(readoutDuration(milliseconds(ms))),
                 seconds(readoutDuration(milliseconds(1)))));
    finding.remedy = QStringLiteral("Im Geräte-Manager auf 1 ms stellen: Anschlüsse (COM & LPT) → "
                                    "%1 → Eigenschaften → Anschlusseinstellungen → Erweitert → "
                                    "Wartezeit (ms); dann den Adapter neu einstecken.")
                         .arg(shown);
    return finding;
}

namespace {
QString lineFaultWords(Outcome::LineFault fault)
{
    switch (fault) {
    case Outcome::LineFault::Echo:
        return QStringLiteral("Die Leitung gibt jedes gesendete Byte zurück (Echo): ein "
                              "Prüfstecker, ein Adapter mit Echo oder ein falsches Kabel – kein "
                              "Gerät");
    case Outcome::LineFault::ExtraBytes:
        return QStringLiteral("Auf die Anfrage kam mehr als ein Byte; ein Gerät antwortet mit "
                              "genau einem – Störungen auf der Leitung oder kein Gerät");
    case Outcome::LineFault::Unasked:
        break;
    }
    // Unasked ends up here and doubles as the fallback for a value outside the enum.
    return QStringLiteral("Auf der Leitung kommen Daten, ohne dass gefragt wurde: Störungen "
                          "oder etwas, das von selbst sendet – kein Gerät");
}
} // namespace

Finding answerFinding(const Outcome &outcome)
{
    Finding finding;
    // Problem is the starting verdict; only Done and Cancelled replace it, so a new kind of
    // outcome without a case would count as a problem, with empty text.
    finding.verdict = Finding::Verdict::Problem;
    switch (outcome.kind) {
    case Outcome::Kind::Done:
        finding.verdict = Finding::Verdict::Ok;
        finding.text = outcome.text;
        break;
    case Outcome::Kind::TimedOut:
        finding.text = QStringLiteral("Das Gerät hat auf die Leseanfrage nicht geantwortet.");
        finding.detail = outcome.lineDetail();
        finding.remedy =
            QStringLiteral("Ist das Gerät eingeschaltet, das Programmierkabel an Gerät "
                           "und Adapter gesteckt und dies die richtige Schnittstelle?");
        break;
    case Outcome::Kind::PortLost:
        finding.text = QStringLiteral("keine Antwort");
        finding.detail = outcome.lineDetail();
        finding.remedy = QStringLiteral("Der Adapter ist während der Abfrage verschwunden: "
                                        "Steckverbindung prüfen, dann erneut prüfen.");
        break;
    case Outcome::Kind::LineFault:
        finding.text = lineFaultWords(outcome.lineFault);
        finding.detail = outcome.lineDetail();
        finding.remedy =
            QStringLiteral("Ein anderes Kabel oder einen anderen Adapter nehmen: das "
                           "Schnittstellenkabel KW17 mit dem Programmieradapter MOTIQ9, wie die "
                           "Hilfe sie nennt. Ist dies die richtige Schnittstelle?");
        break;
    case Outcome::Kind::OpenFailed:
        // The port's message for a failed opening begins with a blank, meant for the status line,
        // which has no place after the verdict symbol. The detail of the opening is shown as the
        // remedy.
        finding.text = outcome.text.trimmed();
        finding.remedy = outcome.detail;
        break;
    case Outcome::Kind::SendFailed:
        finding.text = outcome.text;
        finding.remedy =
            QStringLiteral("Den Adapter aus- und wieder einstecken, dann erneut prüfen.");
        break;
    case Outcome::Kind::Cancelled:
        finding.verdict = Finding::Verdict::Info;
        finding.text = QStringLiteral("Abfrage des Geräts abgebrochen");
        break;
    }
    return finding;
}

ConnectionCheck::ConnectionCheck(BytePort &port, QObject *parent)
    : QObject(parent), m_port(port), m_exchange(port, m_image)
{
    // Opening failures and cancellations arrive through this signal too, not only the device's
    // answers.
    connect(&m_exchange, &Exchange::finished, this, &ConnectionCheck::onExchangeFinished);
}

Finding inWindowWords(Finding finding)
{
    // Only the remedy is searched; a finding without this phrase comes back unchanged.
    finding.remedy.replace(QStringLiteral("„zarvikctl ports“"),
                           QStringLiteral("„Kommunikation → Weitere Schnittstellen“"));
    return finding;
}

QString ConnectionCheck::portName() const
{
    return m_port.port();
}

void ConnectionCheck::start()
{
    // Ends a running check first, with its own note and finished(), before the list is replaced;
    // otherwise the old outcome would land among the new findings.
    cancel();
    m_findings = systemFindings();
    m_answered = false;
    // Not a byte goes to another program's port, nor to something that is no serial port.
    m_asked = std::none_of(m_findings.cbegin(), m_findings.cend(),
                           [](const Finding &finding) { return finding.stopsProbe; });
    // An empty list also lets the device be asked, as none_of() is then true.
    if (!m_asked) {
        m_findings.append(Finding::info(QStringLiteral("Das Gerät wurde nicht abgefragt.")));
        emit findingsChanged();
        emit finished();
        return;
    }
    // Must be set before startProbe(): a port that fails to open finishes inside that call, and
    // onExchangeFinished() would drop the outcome, leaving the check without an end.
    m_running = true;
    emit findingsChanged();
    m_exchange.startProbe();
}

void ConnectionCheck::startWithoutDevice(const QString &why)
{
    cancel();
    m_findings = systemFindings();
    m_findings.append(Finding::info(why));
    m_answered = false;
    m_asked = false;
    emit findingsChanged();
    emit finished();
}

void ConnectionCheck::cancel()
{
    // The exchange reports the cancellation through its finished signal, so onExchangeFinished()
    // adds the note and clears m_running. With no check running nothing is emitted.
    if (m_running)
        m_exchange.cancel();
}

QList<Finding> ConnectionCheck::systemFindings() const
{
    QList<Finding> findings = checkSystem(m_port.port(), m_root);
    if (m_windowWords)
        std::transform(findings.begin(), findings.end(), findings.begin(), inWindowWords);
    return findings;
}

QString ConnectionCheck::reportText() const
{
    // The namespace is needed because the member of the same name hides the free function.
    return zarvik::reportText(m_port.port(), m_findings);
}

void ConnectionCheck::onExchangeFinished(const Outcome &outcome)
{
    // exchange() hands the exchange out, so it can also finish a run that this check did not
    // start.
    if (!m_running)
        return;
    // Cleared before the signals, so whoever receives them sees isRunning() false and cancel()
    // does nothing.
    m_running = false;
    // The check must not keep the port from the program that is to use it next.
    m_port.close();
    m_answered = outcome.ok();
    m_findings.append(answerFinding(outcome));
    emit findingsChanged();
    emit finished();
}

} // namespace zarvik
