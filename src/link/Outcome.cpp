/*
 * Words how an exchange ended, and single bytes on the line, for the user and for a trace.
 * summary() first asks pointsAtConnection() whether the status text is enough; if not, it appends
 * the open error's detail or what lineDetail() says, and lineDetail() hands line faults on to
 * lineFaultText(). The functions keep no state and leave the outcome unchanged, so they can be
 * called in any order and repeatedly.
 */
#include "Outcome.h"

#include "Protocol.h"
#include "VisibleText.h"

#include <QStringList>

#include <algorithm>

namespace zarvik {

namespace {
QString hex(std::uint8_t byte)
{
    // The zero fill keeps two digits, so 10 becomes "0a" and then "0A".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

// "00 00 E3 00"; at most 16 bytes, then "…".
QString hexBytes(const QByteArray &bytes)
{
    constexpr qsizetype kShown = 16;
    QStringList shown;
    for (qsizetype i = 0; i < std::min(bytes.size(), kShown); ++i)
        shown << hex(std::uint8_t(bytes.at(i)));
    // 16 bytes are shown whole; with 17 the first 16 appear and the mark follows.
    if (bytes.size() > kShown)
        shown << QStringLiteral("…");
    return shown.join(QLatin1Char(' '));
}

QString lineFaultText(const Outcome &outcome)
{
    switch (outcome.lineFault) {
    case Outcome::LineFault::Echo:
        return QStringLiteral("Echo der Anfrage %1 statt einer Antwort")
            .arg(hexBytes(outcome.lineBytes));
    case Outcome::LineFault::ExtraBytes:
        // The count is the full size even where hexBytes() cuts the list: 20 bytes say "20 Bytes"
        // and show 16.
        return QStringLiteral("%1 Bytes statt einer Antwort auf %2: %3")
            .arg(outcome.lineBytes.size())
            .arg(outcome.awaited ? outcome.awaited->bytesText() : QString(),
                 hexBytes(outcome.lineBytes));
    case Outcome::LineFault::Unasked:
        break;
    }
    return QStringLiteral("Daten ohne Anfrage: ") + hexBytes(outcome.lineBytes);
}
} // namespace

QString Request::bytesText() const
{
    QString text = hex(command) + QLatin1Char(' ') + hex(cell);
    // A read sends no value byte, so `value` is left out whatever it holds.
    if (command == CMD_WRITE_CELL)
        text += QLatin1Char(' ') + hex(value);
    return text;
}

QString Outcome::lineDetail() const
{
    if (kind == Kind::LineFault)
        return lineFaultText(*this);
    // A cancelled run gets a detail here too, but summary() does not append it, as
    // pointsAtConnection() is false for Cancelled.
    if (!awaited || (kind != Kind::TimedOut && kind != Kind::PortLost && kind != Kind::Cancelled))
        return {};
    QString text;
    // Only a write has an expected byte to compare with; a byte received for a read still ends as
    // "keine Antwort".
    if (received && awaited->command == CMD_WRITE_CELL)
        text = QStringLiteral("Echo %1 statt %2 auf %3")
                   .arg(hex(*received), hex(awaited->value), awaited->bytesText());
    else
        text = QStringLiteral("keine Antwort auf ") + awaited->bytesText();
    // A lost port takes precedence: the number of a failed send is then left out.
    if (kind == Kind::PortLost)
        text = QStringLiteral("Adapter oder Kabel abgezogen, ") + text;
    else if (errorNumber != 0)
        text += QStringLiteral(" (Senden gescheitert, Fehler %1)").arg(errorNumber);
    return text;
}

QString Outcome::summary(const QString &statusText) const
{
    if (!pointsAtConnection())
        return statusText;
    // Trimmed because openFailureStatus() begins with a space; the plain return above keeps such
    // spaces.
    return withDetail(statusText.trimmed(), kind == Kind::OpenFailed ? detail : lineDetail());
}

QString withDetail(const QString &text, const QString &detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

QString portLostDetail()
{
    return QStringLiteral("Adapter oder Kabel abgezogen: die Schnittstelle ist während der "
                          "Übertragung verschwunden.");
}

QString transferErrorText(int cell)
{
    QString text = QStringLiteral("Übertragungsfehler bei Byte ") + QString::number(cell);
    // With no first answer at all the cable or the port is the likely cause.
    if (cell == 0)
        text += QStringLiteral("    ! Verbindung prüfen !");
    return text;
}

QString trafficLine(const Traffic &entry, std::chrono::steady_clock::time_point start,
                    const QString &portName)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(entry.at - start);
    // The cast cuts towards zero, and a byte earlier than `start` gives a negative number.
    return QString::number(qint64(us.count())) +
           (entry.direction == Traffic::Direction::Tx ? QStringLiteral(" TX ")
                                                      : QStringLiteral(" RX ")) +
           hex(entry.byte) + QLatin1Char(' ') + visibleText(portName);
}

} // namespace zarvik
