#pragma once

#include "ConfigImage.h"

#include <QString>
#include <QStringList>

namespace zarvik::ctl {

// The configuration in words, with the captions and list texts of the window.
QStringList describeImage(const CellImage &image);
// What a cell holds, e.g. "Adresse B (eigene Adresse)"; empty for cells the device alone
// interprets.
QString cellMeaning(int cellIndex);
// The list texts of the relay behaviour, entries 0 to 2.
QString relayBehaviourText(int entry);

} // namespace zarvik::ctl
