#include "Outcome.h"

#include "Protocol.h"
#include "VisibleText.h"

namespace zarvik {

namespace {
QString hex(std::uint8_t byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString Request::bytesText() const
{
    QString text = hex(command) + QLatin1Char(' ') + hex(cell);
    if (command == CMD_WRITE_CELL)
        text += QLatin1Char(' ') + hex(value);
    return text;
}

QString Outcome::lineDetail() const
{
    if (!awaited || (kind != Kind::TimedOut && kind != Kind::PortLost && kind != Kind::Cancelled))
        return {};
    QString text;
    if (received && awaited->command == CMD_WRITE_CELL)
        text = QStringLiteral("Echo %1 statt %2 auf %3")
                   .arg(hex(*received), hex(awaited->value), awaited->bytesText());
    else
        text = QStringLiteral("keine Antwort auf ") + awaited->bytesText();
    if (kind == Kind::PortLost)
        text = QStringLiteral("Schnittstelle verloren, ") + text;
    else if (errorNumber != 0)
        text += QStringLiteral(" (Senden gescheitert, Fehler %1)").arg(errorNumber);
    return text;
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
    return QString::number(qint64(us.count())) +
           (entry.direction == Traffic::Direction::Tx ? QStringLiteral(" TX ")
                                                      : QStringLiteral(" RX ")) +
           hex(entry.byte) + QLatin1Char(' ') + visibleText(portName);
}

} // namespace zarvik
