#pragma once

#include "PortResult.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <chrono>
#include <cstdint>
#include <optional>

namespace zarvik {

// What an exchange does with the device.
enum class Task {
    Readout,     // all 128 cells into the image
    Programming, // cells 0..125 of the image into the device
    Readback,    // all 128 cells read, the image left alone (a backup, a check)
    Probe,       // cell 0 read, the image left alone: does the device answer at all?
};

// One request on the line: the command byte, the cell and, for a write, the value.
struct Request
{
    std::uint8_t command = 0;
    std::uint8_t cell = 0;
    std::uint8_t value = 0;

    // "E3 3A" or "E4 0A 2A", as the bytes go out.
    QString bytesText() const;
};

// How an exchange ended. Each front end decides what a colour, a sound, a message box or
// an exit status is; the texts are the ones the user reads in either.
struct Outcome
{
    enum class Kind {
        Done,       // every cell read or written and confirmed
        OpenFailed, // the port could not be opened; nothing was sent
        SendFailed, // the start could not send; the exchange never ran
        TimedOut,   // an answer did not come within the reply time-out
        PortLost,   // the port went away while an answer was awaited
        LineFault,  // the line brought what no device sends: see LineFault
        Cancelled,  // stopped on request (or by a new start)
    };
    // What a line fault showed. A device answers each request with exactly one byte.
    enum class LineFault {
        Echo,       // the requests came back as sent: a test plug, an echoing adapter
        ExtraBytes, // more than one byte for one request
        Unasked,    // bytes before any request
    };

    Kind kind = Kind::Done;
    Task task = Task::Readout;
    int cell = 0;      // the cell whose answer was awaited when it ended
    int cellsDone = 0; // cells read, or written and confirmed: 0..cellsDone-1
    // The request whose answer was awaited, and the last byte that came for it (a wrong
    // echo), if any.
    std::optional<Request> awaited;
    std::optional<std::uint8_t> received;
    LineFault lineFault = LineFault::Echo;
    QByteArray lineBytes; // a line fault's bytes: the echoed request, the bytes that came
    int errorNumber = 0;  // the system's error number of a failed send
    PortResult open;      // why the port could not be opened
    QString text;         // the status text: success, "Übertragungsfehler bei Byte 58", ...
    QString detail;       // a longer explanation where there is one (e.g. for a tool tip)

    bool ok() const { return kind == Kind::Done; }
    // It failed on the line while an answer was awaited (no answer, the port gone, what no
    // device sends): lineDetail() says what came.
    bool failedOnLine() const
    {
        return kind == Kind::TimedOut || kind == Kind::PortLost || kind == Kind::LineFault;
    }
    // It failed at the port or on the line, so that the connection check can find the cause.
    bool pointsAtConnection() const { return kind == Kind::OpenFailed || failedOnLine(); }
    // What the line showed when it failed: "keine Antwort auf E3 3A",
    // "Adapter oder Kabel abgezogen, keine Antwort auf E3 3A" (the port gone),
    // "Echo 2B statt 2A auf E4 0A 2A", "Echo der Anfrage 00 00 00 00 E3 00 statt einer
    // Antwort"; empty where nothing was awaited.
    QString lineDetail() const;
    // The result in one line: the status text, and where it failed at the port or on the
    // line what the status line cannot show beside it (why the port did not open, what the
    // line showed). `statusText` stands for the status text where a caller words the step
    // itself (a programming's read-back).
    QString summary() const { return summary(text); }
    QString summary(const QString &statusText) const;
};

// "text (detail)"; the text alone where there is no detail.
QString withDetail(const QString &text, const QString &detail);

// The detail of a port lost while an answer was awaited: the status text stays that of a
// missing answer, and this says beside it that the adapter or the cable was pulled.
QString portLostDetail();

// "Übertragungsfehler bei Byte 0    ! Verbindung prüfen !", "... bei Byte 58".
QString transferErrorText(int cell);

// One byte on the line, as the exchange sent or took it.
struct Traffic
{
    enum class Direction { Tx, Rx };

    Direction direction = Direction::Tx;
    std::uint8_t byte = 0;
    std::chrono::steady_clock::time_point at;
    // The exchange it belonged to, and the cell awaited then; none for a byte that came
    // while no exchange ran.
    std::optional<Task> task;
    int cell = 0;
};

// One line of a trace: microseconds since `start`, direction, the byte in hex, the port
// (its control characters made visible):
//     1234 TX E3 /dev/ttyUSB0
QString trafficLine(const Traffic &entry, std::chrono::steady_clock::time_point start,
                    const QString &portName);

} // namespace zarvik

Q_DECLARE_METATYPE(zarvik::Outcome)
Q_DECLARE_METATYPE(zarvik::Traffic)
