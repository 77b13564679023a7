#include "Exchange.h"

#include "Beep.h"
#include "Protocol.h"
#include "RS232.h"

namespace zarvik {

namespace {
int percent(int cell, int divisor)
{
    return (cell * 100 + divisor / 2) / divisor;
}
} // namespace

Exchange::Exchange(RS232 &port, CellImage &edata, QObject *parent)
    : QObject(parent), m_port(port), EDATA(edata)
{
    Timer1.setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(kReplyTimeout);
    connect(&Timer1, &QTimer::timeout, this, &Exchange::Timer1Timer);
    connect(&m_port, &RS232::rxChar, this, &Exchange::RS232RxChar);
}

bool Exchange::setupport()
{
    m_lastOpen = m_port.open(); // closes the port first if it is open
    if (!m_lastOpen.ok())
        return false;
    CellCounter = 0;
    emit buttonsEnabledChanged(false);
    return true;
}

void Exchange::closeport()
{
    ReadActive = false;
    ProgActive = false;
    emit gaugeVisibleChanged(false);
    Timer1.stop();
    emit buttonsEnabledChanged(true);
}

void Exchange::LeseButtonClick()
{
    if (!start())
        return;
    emit gaugeVisibleChanged(true);
    emit progressChanged(0);
    CellCounter = 0;
    if (!sendLeadIn() || !transmit(CMD_READ_CELL, 0, 0)) {
        sendFailedAtStart();
        return;
    }
    ReadActive = true;
    emit statusChanged(QString(), StatusColour::Keep, QString());
}

void Exchange::ProgButtonClick()
{
    if (!start())
        return;
    applyProgrammingStart(EDATA);
    emit gaugeVisibleChanged(true);
    emit progressChanged(0);
    CellCounter = 0;
    if (!sendLeadIn() || !transmit(CMD_WRITE_CELL, 0, EDATA[0])) {
        sendFailedAtStart();
        return;
    }
    ProgActive = true;
    emit statusChanged(QString(), StatusColour::Keep, QString());
}

bool Exchange::start()
{
    // The menu items stay enabled during an exchange: a new start abandons the
    // running one instead of mixing its flags and answers into the new one.
    if (ReadActive || ProgActive || Timer1.isActive())
        closeport();
    if (setupport())
        return true;
    emit statusChanged(m_lastOpen.message, StatusColour::Red, m_lastOpen.detail);
    beep();
    emit finished(false);
    return false;
}

bool Exchange::sendLeadIn()
{
    for (int i = 0; i < kLeadInLength; ++i) {
        if (!m_port.transmitChar(kLeadInByte))
            return false;
    }
    return true;
}

void Exchange::sendFailedAtStart()
{
    const int errorNumber = m_port.lastErrorNumber();
    closeport();
    emit errorBox(transmitFailedText(errorNumber));
    emit finished(false);
}

bool Exchange::transmit(std::uint8_t befehl, std::uint8_t addr, std::uint8_t data)
{
    if (!m_port.transmitChar(befehl) || !m_port.transmitChar(addr))
        return false;
    if (befehl == CMD_WRITE_CELL && !m_port.transmitChar(data))
        return false;
    Timer1.stop();
    Timer1.setInterval(kReplyTimeout);
    Timer1.start();
    return true;
}

void Exchange::RS232RxChar(int count)
{
    Q_UNUSED(count) // every waiting byte is handled, however many were announced
    do {
        const RS232::Received received = m_port.readByte();
        if (received.failed) {
            beep();
            return;
        }
        // Nothing taken: nothing to store or compare; the answer or the time-out follows.
        if (!received.byte)
            return;
        handleByte(*received.byte);
    } while (m_port.bytesWaiting() > 0);
}

void Exchange::handleByte(std::uint8_t value)
{
    if (ReadActive)
        handleReadAnswer(value);
    else if (ProgActive)
        handleWriteAnswer(value);
    // Otherwise no exchange runs and the byte is dropped.
}

// A failed send of the next request is not reported here: the reply timer, still
// running from the request just answered, ends the exchange.

void Exchange::handleReadAnswer(std::uint8_t value)
{
    emit logLine(QStringLiteral("Rx: [%1] %2").arg(int(CellCounter)).arg(int(value)));
    emit progressChanged(percent(CellCounter, kReadProgressDivisor));
    RXTXData[CellCounter] = value;
    ++CellCounter;
    if (CellCounter < kReadCellCount) {
        transmit(CMD_READ_CELL, CellCounter, 0);
        return;
    }
    copyrxdata(EDATA, RXTXData);
    emit statusChanged(QStringLiteral("Daten erfolgreich gelesen"), StatusColour::Black, QString());
    closeport();
    emit readoutCompleted();
    emit finished(true);
}

void Exchange::handleWriteAnswer(std::uint8_t value)
{
    // A wrong echo is dropped; the right byte may still follow within the time-out.
    if (value != EDATA[CellCounter])
        return;
    emit progressChanged(percent(CellCounter, kProgramProgressDivisor));
    ++CellCounter;
    if (CellCounter < kProgramCellCount) {
        transmit(CMD_WRITE_CELL, CellCounter, EDATA[CellCounter]);
        return;
    }
    emit statusChanged(QStringLiteral("Daten erfolgreich programmiert"), StatusColour::Black,
                       QString());
    closeport();
    emit programmingCompleted();
    emit finished(true);
}

void Exchange::Timer1Timer()
{
    closeport();
    QString text = QStringLiteral("Übertragungsfehler bei Byte ") + QString::number(CellCounter);
    if (CellCounter == 0)
        text += QStringLiteral("    ! Verbindung prüfen !");
    emit statusChanged(text, StatusColour::Red, QString());
    beep();
    emit finished(false);
}

} // namespace zarvik
