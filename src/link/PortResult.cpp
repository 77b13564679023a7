#include "PortResult.h"

#include <cerrno>

namespace zarvik {

PortResult classifyOpenFailure(QSerialPort::SerialPortError error, int accessErrno, int systemErrno,
                               const QString &qtText)
{
    PortResult result;
    switch (error) {
    case QSerialPort::NoError:
        return result;
    case QSerialPort::DeviceNotFoundError:
        result.error = PortError::NotFound;
        result.errorNumber = ENOENT;
        result.reason = QStringLiteral("nicht vorhanden");
        result.detail = QStringLiteral("Die Schnittstelle gibt es auf diesem Rechner nicht. "
                                       "Ist der Adapter angeschlossen?");
        return result;
    case QSerialPort::PermissionError:
        if (accessErrno == EACCES || accessErrno == EPERM || accessErrno == EROFS) {
            result.error = PortError::AccessDenied;
            result.errorNumber = EACCES;
            result.reason = QStringLiteral("Zugriff verweigert (Gruppe dialout nötig)");
            result.detail = QStringLiteral(
                "Dieses Benutzerkonto darf serielle Schnittstellen nicht benutzen. Unter "
                "Debian den Benutzer in die Gruppe dialout aufnehmen "
                "(sudo adduser BENUTZER dialout) und neu anmelden.");
        } else {
            result.error = PortError::Busy;
            result.errorNumber = EBUSY;
            result.reason = QStringLiteral("belegt");
            result.detail =
                QStringLiteral("Ein anderes Programm benutzt die Schnittstelle gerade.");
        }
        return result;
    default:
        result.error = PortError::Other;
        result.errorNumber = systemErrno != 0 ? systemErrno : EIO;
        result.detail = qtText;
        return result;
    }
}

QString openFailureStatus(const QString &portName, const PortResult &result)
{
    QString text = QStringLiteral(" Schnittstelle ") + portName +
                   QStringLiteral(" kann nicht geöffnet werden");
    if (!result.reason.isEmpty())
        text += QStringLiteral(": ") + result.reason;
    return text;
}

QString unableToOpenText(int errorNumber)
{
    return QStringLiteral("Unable to open com port (Error: %1)").arg(errorNumber);
}

QString transmitFailedText(int errorNumber)
{
    return QStringLiteral("TransmitCommChar function failed (Error: %1)").arg(errorNumber);
}

} // namespace zarvik
