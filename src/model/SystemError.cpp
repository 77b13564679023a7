/*
 * Turns an errno value into a short German phrase through a single switch, with a numbered
 * fallback for values that have no case; it keeps no state.
 */
#include "SystemError.h"

#include <cerrno>

namespace zarvik {

// The number comes in as an argument and errno itself is not read here, so a caller must save
// errno before any other call can overwrite it. The phrases carry no full stop.
QString systemErrorText(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT:
        return QStringLiteral("nicht vorhanden");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Ordner");
    case EISDIR:
        return QStringLiteral("ist ein Ordner");
    // Both codes give one phrase, so the text no longer tells which of them occurred.
    case EACCES:
    case EPERM:
        return QStringLiteral("keine Berechtigung");
    case EROFS:
        return QStringLiteral("Datenträger schreibgeschützt");
    case ENOSPC:
        return QStringLiteral("kein Platz mehr auf dem Datenträger");
#ifdef EDQUOT
    // Not every platform defines this macro; without the guard the label would not compile there.
    case EDQUOT:
        return QStringLiteral("Speicherplatz-Kontingent erschöpft");
#endif
    case EFBIG:
        return QStringLiteral("Datei zu groß");
    case EEXIST:
        return QStringLiteral("schon vorhanden");
    case ENAMETOOLONG:
        return QStringLiteral("Name zu lang");
#ifdef ELOOP
    case ELOOP:
        return QStringLiteral("zu viele Ebenen symbolischer Verweise");
#endif
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Gerät nicht vorhanden");
    case EBUSY:
        return QStringLiteral("belegt");
#ifdef ETXTBSY
    case ETXTBSY:
        return QStringLiteral("wird gerade benutzt");
#endif
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele offene Dateien");
    case EINVAL:
        return QStringLiteral("ungültige Angabe");
    // On Linux EWOULDBLOCK has the same value, so a separate label for it would be a duplicate
    // case.
    case EAGAIN:
        return QStringLiteral("vorübergehend nicht verfügbar");
    case EINTR:
        return QStringLiteral("unterbrochen");
    case ENOMEM:
        return QStringLiteral("nicht genug Speicher");
    case EXDEV:
        return QStringLiteral("auf einem anderen Datenträger");
    case ENOTEMPTY:
        return QStringLiteral("Ordner nicht leer");
    case EPIPE:
        return QStringLiteral("Empfänger geschlossen");
    case EBADF:
        return QStringLiteral("nicht geöffnet");
    default:
        break;
    }
    // Zero and negative numbers land here too: 0 gives "Systemfehler 0", and a negated ENOENT, -2
    // on Linux, gives "Systemfehler -2".
    return QStringLiteral("Systemfehler %1").arg(errorNumber);
}

} // namespace zarvik
