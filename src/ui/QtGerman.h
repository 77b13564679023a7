#pragma once

#include <QString>

namespace zarvik {

// Qt's own texts in German, as the program's are: the file dialogs' buttons, labels and
// column headers, their questions ("… existiert bereits. Soll sie überschrieben werden?"),
// the message boxes' "Ja"/"Nein", the line edits' context menus.

// Where the program finds them: the translations of the Qt it runs on (Debian:
// /usr/share/qt6/translations from qt6-translations-l10n), or else those deployed beside the
// program (Windows: bin/translations). Empty where neither holds qtbase_de.qm.
QString qtGermanTranslationFile();

// Installs that translation into the application, once the QApplication exists; without it
// Qt's dialogs speak English. Returns whether it was found. Also makes German the program's
// locale, whatever the desktop's, for what Qt writes by the default locale. Qt's file list
// writes by the system's, which no program can set: the file dialogs write their sizes and
// dates themselves (makeFileDialog). Files and the protocol write no number by a locale.
bool installQtGerman();

} // namespace zarvik
