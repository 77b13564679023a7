/*
 * Lists the backups in a folder as aligned text lines, taking the window's own backup folder when
 * none is named. Arguments and folder are checked first and end the command as usage errors; after
 * that listBackups() supplies the entries, which are printed in the order it returns them. An
 * empty list is a normal result with exit status kExitOk.
 */
#include "BackupList.h"
#include "Backups.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "VisibleText.h"

#include <QFileInfo>
#include <algorithm>

namespace zarvik::ctl {

int cmdBackups(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    const QString windowFolder = rt1::windowBackupFolder();
    CommandLine cl(
        console, QStringLiteral("backups"), QStringLiteral("[ORDNER]"),
        QStringLiteral("Zeigt die Sicherungen in ORDNER, die neueste zuerst, je Zeile: wann das "
                       "Gerät gelesen wurde, an welcher Schnittstelle, seine eigene Adresse und "
                       "Betriebsart, die Datei. Ohne ORDNER die Sicherungen des Fensters (%1). "
                       "Nur Dateien, die zarvik-config oder zarvikctl als Sicherung geschrieben "
                       "haben, zählen. Zurückspielen: zarvikctl program DATEI.\n"
                       "Exit-Status: 0 gezeigt (auch keine), 2 falsche Angaben oder ORDNER kein "
                       "lesbarer Ordner.")
            .arg(visiblePath(windowFolder)));
    cl.addArgument(QStringLiteral("ORDNER"),
                   QStringLiteral("Der Ordner der Sicherungen, etwa der von program --backup."));
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList given = cl.parser.positionalArguments();
    if (given.size() > 1)
        return cl.usageError(QStringLiteral("höchstens einen Ordner angeben"));
    const QString folder = given.isEmpty() ? windowFolder : given.first();
    const QFileInfo info(folder);
    // The window's folder appears with its first backup; a folder named is meant to be there.
    if (!given.isEmpty() && !info.exists())
        return cl.usageError(QStringLiteral("Ordner nicht vorhanden: ") + visiblePath(folder));
    // A window folder that does not exist yet passes this test and goes on to listBackups(); a
    // file in the folder's place is refused, whether it was named or is the default.
    if (info.exists() && (!info.isDir() || !info.isReadable()))
        return cl.usageError(QStringLiteral("kein lesbarer Ordner: ") + visiblePath(folder));

    const QList<rt1::BackupEntry> backups = rt1::listBackups(folder);
    if (backups.isEmpty()) {
        console.out(QStringLiteral("Keine Sicherungen in %1.").arg(visiblePath(folder)));
        return kExitOk;
    }
    console.out(QStringLiteral("Sicherungen in %1, die neueste zuerst:").arg(visiblePath(folder)));
    // Measured on the same visibleText() form that is padded below, or the columns would not line
    // up: with COM1 and /dev/ttyUSB0 both names take 12 characters.
    qsizetype portWidth = 0;
    for (const rt1::BackupEntry &backup : backups)
        portWidth = std::max(portWidth, visibleText(backup.portName).size());
    // In columns; the file last, as program takes it.
    const QString gap = QStringLiteral("  ");
    // leftJustified() and rightJustified() pad but do not cut, so a mode text longer than 16
    // characters is shown whole and shifts the path in its line.
    for (const rt1::BackupEntry &backup : backups)
        console.out(backup.takenText() + gap +
                    visibleText(backup.portName).leftJustified(portWidth) + gap +
                    QStringLiteral("eigene Adresse ") +
                    QString::number(backup.ownAddress()).rightJustified(3) + gap +
                    backup.modeText().leftJustified(16) + gap + visiblePath(backup.path));
    return kExitOk;
}

} // namespace zarvik::ctl
