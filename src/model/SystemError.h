#pragma once

#include <QString>

namespace zarvik {

// The one table of what the system's error numbers mean to the user, in German: "nicht
// vorhanden", "keine Berechtigung", "kein Platz mehr auf dem Datenträger", ... A number the
// table does not know is "Systemfehler N". No text of the system's own reaches the user.
QString systemErrorText(int errorNumber);

} // namespace zarvik
