/*
 * Maps the ways opening a serial port can fail onto one PortResult: an error kind, a short reason,
 * a longer detail and the number. describeOpenError() holds the table, keyed by errno; the other
 * describe functions choose an errno, go through that table and then replace what does not fit,
 * mostly the detail. The name checks work on the text alone and return an empty string for no
 * fault, which describeInvalidName() can otherwise turn into a result. openFailureStatus() builds
 * the status line from the short reason. Nothing here opens a port or keeps state.
 */
#include "PortResult.h"

#include "SystemError.h"
#include "VisibleText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace zarvik {

// `group` matters for EACCES alone; every other case ignores it, and leaving it empty selects the
// wording without advice about a group.
PortResult describeOpenError(int systemErrno, const QString &group)
{
    PortResult result;
    result.errorNumber = systemErrno;
    switch (systemErrno) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    // A path that cannot be followed to its end counts as a missing port too, e.g. /dev/ttyUSB0/x,
    // where a device file stands in place of a folder.
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        result.error = PortError::NotFound;
        result.reason = QStringLiteral("nicht vorhanden");
        result.detail = QStringLiteral("Die Schnittstelle gibt es auf diesem Rechner nicht. "
                                       "Ist der Adapter angeschlossen?");
        break;
    case EISDIR:
    // Terminal calls report ENOTTY for a file that opened but has no line settings.
    case ENOTTY:
        result.error = PortError::NotAPort;
        result.reason = QStringLiteral("keine serielle Schnittstelle");
        result.detail = QStringLiteral("Unter diesem Namen gibt es keine serielle Schnittstelle, "
                                       "sondern eine Datei oder einen Ordner.");
        break;
    case EACCES:
        result.error = PortError::AccessDenied;
        if (group.isEmpty()) {
            result.reason = QStringLiteral("Zugriff verweigert");
            result.detail =
                QStringLiteral("Dieses Benutzerkonto darf die Schnittstelle nicht benutzen.");
        } else {
            result.reason = QStringLiteral("Zugriff verweigert (Gruppe %1 nötig)").arg(group);
            result.detail =
                QStringLiteral("Dieses Benutzerkonto darf die Schnittstelle nicht benutzen. "
                               "Den Benutzer in die Gruppe %1 aufnehmen, dann ab- und wieder "
                               "anmelden.")
                    .arg(group);
        }
        break;
    // Kept apart from EACCES because the system forbids the operation itself here, so advice to
    // join a group would mislead.
    case EPERM:
        result.error = PortError::AccessDenied;
        result.reason = QStringLiteral("Zugriff verweigert");
        result.detail = QStringLiteral("Das System lässt diesen Zugriff auf die Schnittstelle "
                                       "nicht zu.");
        break;
    case EROFS:
        result.error = PortError::AccessDenied;
        result.reason = QStringLiteral("Zugriff verweigert (schreibgeschützt)");
        result.detail =
            QStringLiteral("Die Gerätedatei liegt auf einem schreibgeschützten Dateisystem.");
        break;
    case EBUSY:
        result.error = PortError::Busy;
        result.reason = QStringLiteral("belegt");
        result.detail = QStringLiteral("Ein anderes Programm benutzt die Schnittstelle gerade.");
        break;
    case EINVAL:
        result.error = PortError::InvalidName;
        result.reason = QStringLiteral("ungültiger Name");
        result.detail =
            QStringLiteral("Das System lässt diesen Namen für eine Schnittstelle nicht zu.");
        break;
    // `reason` stays empty, which makes openFailureStatus() leave out its colon. An errno of 0
    // becomes EIO, so that a failure never carries the number of a success.
    default:
        result.error = PortError::Other;
        result.errorNumber = systemErrno != 0 ? systemErrno : EIO;
        result.detail = systemErrorText(result.errorNumber);
        break;
    }
    return result;
}

PortResult describeTerminal()
{
    return describeNoPort(QStringLiteral("ein Terminal oder die Konsole dieses Rechners"));
}

// `what` is put into the middle of a German sentence, so it needs its article and no full stop.
// The number is ENOTTY whatever the system reported, since a terminal would itself accept terminal
// calls.
PortResult describeNoPort(const QString &what)
{
    PortResult result = describeOpenError(ENOTTY);
    result.detail =
        QStringLiteral("Unter diesem Namen liegt %1, keine serielle Schnittstelle.").arg(what);
    return result;
}

// Picks the errno to pass to describeOpenError(). The result is not 0 on any path.
int openErrorNumber(OpenRefusal refusal, int accessErrno, int systemErrno)
{
    switch (refusal) {
    case OpenRefusal::NotFound:
        return systemErrno != 0 ? systemErrno : ENOENT;
    // systemErrno is not looked at here: the refusal alone does not tell missing rights from a
    // port in use, so the separate access check decides. accessErrno EACCES comes back as it is,
    // while 0 gives EBUSY.
    case OpenRefusal::Permission:
        if (accessErrno == EACCES || accessErrno == EPERM || accessErrno == EROFS)
            return accessErrno;
        // Allowed, yet refused: the lock file or an exclusive open of another program.
        return EBUSY;
    default:
        return systemErrno != 0 ? systemErrno : EIO;
    }
}

// Translates the code into the errno that means the same, takes the texts from describeOpenError()
// and puts the Windows code back at the end. Code 32 runs through EBUSY to "belegt", yet
// errorNumber is 32.
PortResult describeWin32OpenError(unsigned long code)
{
    // The same reasons as for the system's error numbers above, by Windows' codes.
    int like = 0;
    switch (code) {
    case 2:    // ERROR_FILE_NOT_FOUND: no such port
    case 3:    // ERROR_PATH_NOT_FOUND
    case 55:   // ERROR_DEV_NOT_EXIST: the adapter was unplugged
    case 433:  // ERROR_NO_SUCH_DEVICE
    case 1167: // ERROR_DEVICE_NOT_CONNECTED
        like = ENOENT;
        break;
    // Unlike EACCES above, a denied access becomes Busy here, not AccessDenied.
    case 5:   // ERROR_ACCESS_DENIED: a port is opened exclusively, so another program has it
    case 32:  // ERROR_SHARING_VIOLATION
    case 170: // ERROR_BUSY
        like = EBUSY;
        break;
    case 123: // ERROR_INVALID_NAME
    case 161: // ERROR_BAD_PATHNAME
        like = EINVAL;
        break;
    case 1:  // ERROR_INVALID_FUNCTION: a device without line settings
    case 50: // ERROR_NOT_SUPPORTED
        like = ENOTTY;
        break;
    default:
        break;
    }
    PortResult result;
    // 0 stands for a code without a counterpart; none of the errno values assigned above is 0.
    if (like != 0) {
        result = describeOpenError(like);
        if (like == EINVAL)
            result.detail = QStringLiteral("Windows lässt diesen Namen für eine Schnittstelle "
                                           "nicht zu.");
        // The table's text speaks of a file or a folder, which does not fit a device without line
        // settings.
        if (like == ENOTTY)
            result.detail = QStringLiteral("Unter diesem Namen gibt es keine serielle "
                                           "Schnittstelle, sondern ein anderes Gerät.");
    } else {
        // Windows' own text is in the language of its installation: the number is said.
        result.error = PortError::Other;
        result.detail = QStringLiteral("Windows-Fehler %1").arg(code);
    }
    // Has to come after both branches, because describeOpenError() has stored the errno in this
    // field. A code of 0 is replaced so that the failure keeps a nonzero number.
    result.errorNumber = code != 0 ? static_cast<int>(code) : 31; // ERROR_GEN_FAILURE
    return result;
}

QString nameFault(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Es ist kein Name angegeben.");
    // Covers the codes below 0x20, such as tab and line feed; a space or 0x7F passes.
    if (std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x20; }))
        return QStringLiteral("Der Name enthält Steuerzeichen und kann keine Schnittstelle "
                              "bezeichnen.");
    return {};
}

// Checks the characters Windows forbids and nothing else: an empty name or a control character
// passes here and is left to nameFault().
QString windowsNameFault(const QString &name)
{
    // Quotes come with a name from a batch file or a script that quoted it twice.
    if (name.contains(QLatin1Char('"'))) {
        QString bare = name;
        // "COM5" in quotes suggests COM5; a name of nothing but quotes leaves no text, so an
        // example stands in for it.
        bare.remove(QLatin1Char('"'));
        return QStringLiteral("Der Name enthält Anführungszeichen (\"), die Windows in Namen "
                              "nicht zulässt; gemeint ist wohl %1.")
            .arg(bare.isEmpty() ? QStringLiteral("eine Schnittstelle wie COM3") : bare);
    }
    // The order of this list decides which character is named, not the place in the name: a*b<c
    // reports <. Backslash, slash and colon are not listed, so a device path like \\.\COM10
    // passes.
    for (const QChar c : {u'<', u'>', u'|', u'?', u'*'}) {
        if (name.contains(c))
            return QStringLiteral("Der Name enthält das Zeichen %1, das Windows in Namen nicht "
                                  "zulässt.")
                .arg(c);
    }
    return {};
}

PortResult describeInvalidName(const QString &fault)
{
    PortResult result = describeOpenError(EINVAL);
    // Replaces the general text even when `fault` is empty; kind, reason and number stay those of
    // EINVAL.
    result.detail = fault;
    return result;
}

bool isValidPortName(const QString &name)
{
    // The Windows rules are not part of this: a name with a question mark counts as valid here.
    return nameFault(name).isEmpty();
}

QString openFailureStatus(const QString &portName, const PortResult &result)
{
    // The leading space belongs to the status text; Outcome::summary() trims it. visibleText() is
    // needed because a refused name may hold control characters.
    QString text = QStringLiteral(" Schnittstelle ") + visibleText(portName) +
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
