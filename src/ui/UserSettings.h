#pragma once

#include <QSettings>

#include <memory>

namespace zarvik {

// What the program remembers for the user between runs (the last system folder): one INI file
// of its own on every system, ~/.config/zarvik-config/zarvik-config.ini on Linux and
// %APPDATA%\zarvik-config\zarvik-config.ini on Windows.
std::unique_ptr<QSettings> userSettings();

} // namespace zarvik
