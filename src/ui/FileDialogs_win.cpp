#include "FileDialogs.h"

namespace zarvik {

QString allFilesFilter()
{
    return QStringLiteral("alle Dateien (*.*)");
}

// Windows' own dialog: what users there know.
bool ownFileDialog()
{
    return false;
}

} // namespace zarvik
