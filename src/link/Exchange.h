#pragma once

#include "ConfigImage.h"
#include "PortResult.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

namespace zarvik {

class RS232;

// The read-out and the programming of the device, one request and one answer byte at
// a time, driven by the port's receive notification and the reply timer. The window
// owns the buttons, the gauge, the log and the status line and follows the signals.
class Exchange : public QObject
{
    Q_OBJECT
public:
    enum class StatusColour { Keep, Black, Red };
    Q_ENUM(StatusColour)

    Exchange(RS232 &port, CellImage &edata, QObject *parent = nullptr);

    // Exchange state, named as the rest of the program knows it.
    std::uint8_t CellCounter = 0; // the cell whose answer is awaited
    bool ReadActive = false;
    bool ProgActive = false;
    CellImage RXTXData{}; // collects a read-out until its last answer
    QTimer Timer1;        // the reply timer

    // Opens the port for an exchange and locks the start buttons; false if it cannot.
    bool setupport();
    // Back to idle: flags cleared, gauge hidden, timer stopped, buttons enabled.
    void closeport();
    void LeseButtonClick();
    void ProgButtonClick();
    // Sends one request and restarts the reply timer; false if a byte could not be sent.
    bool transmit(std::uint8_t befehl, std::uint8_t addr, std::uint8_t data);
    // The receive notification: handles every waiting byte in turn.
    void RS232RxChar(int count);
    void Timer1Timer();

    // Why the last setupport failed.
    const PortResult &lastOpenResult() const { return m_lastOpen; }

signals:
    void buttonsEnabledChanged(bool enabled);
    void gaugeVisibleChanged(bool visible);
    void progressChanged(int percent);
    void logLine(const QString &line);
    // detail: a longer explanation of an error (tool tip), empty otherwise.
    void statusChanged(const QString &text, zarvik::Exchange::StatusColour colour,
                       const QString &detail);
    // The image holds the read-out now; the window refreshes its display.
    void readoutCompleted();
    void programmingCompleted();
    // A text for a message box.
    void errorBox(const QString &text);
    // The exchange has ended, successfully or not.
    void finished(bool ok);

private:
    bool start();
    bool sendLeadIn();
    void sendFailedAtStart();
    void handleByte(std::uint8_t value);
    void handleReadAnswer(std::uint8_t value);
    void handleWriteAnswer(std::uint8_t value);

    RS232 &m_port;
    CellImage &EDATA;
    PortResult m_lastOpen;
};

} // namespace zarvik
