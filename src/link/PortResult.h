#pragma once

#include <QString>

namespace zarvik {

enum class PortError { None, NotFound, NotAPort, AccessDenied, Busy, InvalidName, Other };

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

// What the system's error number of a failed open means to the user. `group` names the
// group that may use the device file, when there is one worth naming.
PortResult describeOpenError(int systemErrno, const QString &group = {});

// A name that leads to a console or the controlling terminal: no serial port.
PortResult describeTerminal();
// A name that leads to something else that is no serial port: `what` it is ("ein anderes
// Gerät").
PortResult describeNoPort(const QString &what);

// What the serial port layer said of a failed open, in its own broad terms.
enum class OpenRefusal { NotFound, Permission, Other };

// The error number behind the serial port layer's report of a failed open. It says
// "permission" both when the device file may not be used and when another program holds the
// port (its lock file or an exclusive open); accessErrno (of access(path, R_OK | W_OK), 0 when
// allowed) tells them apart. systemErrno is errno right after the failed open.
int openErrorNumber(OpenRefusal refusal, int accessErrno, int systemErrno);

// What a Windows error code of a failed open (CreateFile, GetCommState, …) means to the
// user; a code without a row of its own is named by its number.
PortResult describeWin32OpenError(unsigned long code);

// Why `name` names no port on any system (it is empty, or has a control character, a NUL
// among them); empty when it may.
QString nameFault(const QString &name);
// Why Windows takes `name` for no device name: a character it does not allow in names, as
// in COM2? or a "COM20" whose quotes came along; empty when there is none.
QString windowsNameFault(const QString &name);
// A refused name, with the fault said by one of the two above.
PortResult describeInvalidName(const QString &fault);
// Whether nameFault() finds nothing.
bool isValidPortName(const QString &name);

// " Schnittstelle COM1 kann nicht geöffnet werden: nicht vorhanden"
QString openFailureStatus(const QString &portName, const PortResult &result);
// "Unable to open com port (Error: 2)"
QString unableToOpenText(int errorNumber);
// "TransmitCommChar function failed (Error: 5)"
QString transmitFailedText(int errorNumber);

} // namespace zarvik
