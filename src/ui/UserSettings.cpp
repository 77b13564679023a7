/*
 * Opens the per-user INI settings under one name for both organisation and application; the caller
 * owns the object.
 */
#include "UserSettings.h"

namespace zarvik {

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("zarvik-config"),
                                       QStringLiteral("zarvik-config"));
}

} // namespace zarvik
