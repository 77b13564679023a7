#pragma once

#include <QSerialPort>
#include <QString>

namespace zarvik {

enum class PortError { None, NotFound, AccessDenied, Busy, Other };

// Outcome of opening a port, in the user's words.
struct PortResult
{
    PortError error = PortError::None;
    int errorNumber = 0; // the system's error number, 0 on success
    QString reason;      // short German reason for the status line, may be empty
    QString detail;      // longer German explanation, e.g. for a tool tip
    QString message;     // the complete text for the user, set by the operation that failed

    bool ok() const { return error == PortError::None; }
};

// Turns Qt's report of a failed open into our result. QSerialPort says PermissionError
// both when the device file may not be used and when another program holds the port;
// accessErrno (the errno of access(path, R_OK | W_OK), 0 when allowed) tells them apart.
PortResult classifyOpenFailure(QSerialPort::SerialPortError error, int accessErrno, int systemErrno,
                               const QString &qtText);

// " Schnittstelle COM1 kann nicht geöffnet werden: nicht vorhanden"
QString openFailureStatus(const QString &portName, const PortResult &result);
// "Unable to open com port (Error: 2)"
QString unableToOpenText(int errorNumber);
// "TransmitCommChar function failed (Error: 5)"
QString transmitFailedText(int errorNumber);

} // namespace zarvik
