#include "FileDialogs.h"

namespace zarvik {

// The pattern is the part of the visible text in parentheses; Qt has no separate one.
QString allFilesFilter()
{
    return QStringLiteral("alle Dateien (*)");
}

// A desktop's dialog reads the files it lists, /proc's among them.
bool ownFileDialog()
{
    return true;
}

} // namespace zarvik
