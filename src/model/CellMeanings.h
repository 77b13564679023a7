#pragma once

#include "ConfigImage.h"

#include <QString>
#include <QStringList>

namespace zarvik {

// What one cell holds, e.g. "Adresse B (eigene Adresse)", "autom. Meldeintervall B (sec),
// High-Byte" or "Hauptversion des Konfigurationsprogramms"; empty for the cells that the
// device alone interprets.
QString cellMeaning(int cellIndex);

// The relay behaviour under link supervision (bits 0-1 of cells 90 and 91) as the relay
// lists of the window offer it, entries 0 to 2.
QStringList relayBehaviourTexts();
QString relayBehaviourText(int entry);

} // namespace zarvik
