/*
 * Shows what configuration files contain without involving a device: one command describes a
 * single file, the other compares two cell by cell. Both load through loadOrReport and stop with
 * the usage status when that fails. The cells are used as loaded, without the applyShowRules step
 * that reading and programming take, so the output reflects the files themselves.
 */
#include "CellMeanings.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"
#include "Describe.h"
#include "FileArguments.h"
#include "VisibleText.h"

namespace zarvik::ctl {

int cmdShow(const QStringList &arguments)
{
    CommandLine cl(QStringLiteral("show"), QStringLiteral("DATEI.rt1"),
                   QStringLiteral("Beschreibt die Konfiguration einer Datei in Worten, mit den "
                                  "Zellen so, wie die Datei sie enthält.\n"
                                  "Exit-Status: 0 beschrieben, 2 falsche Angaben oder Datei "
                                  "nicht lesbar."));
    cl.parser.addPositionalArgument(QStringLiteral("DATEI.rt1"),
                                    QStringLiteral("Die Konfigurationsdatei."));
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    // Counted here because addPositionalArgument only feeds the help text; the parser itself
    // accepts any number of names.
    if (files.size() != 1)
        return cl.usageError(QStringLiteral("genau eine Datei angeben"));
    const auto loaded = loadOrReport(files.first());
    if (!loaded)
        return kExitUsage;
    printOut(QStringLiteral("Datei: ") + visiblePath(files.first()));
    // The port name comes from the file's text, so it goes through visibleText before it reaches
    // the terminal.
    printOut(QStringLiteral("Schnittstelle (Zeile 129): ") + visibleText(loaded->portName));
    for (const QString &line : describeImage(loaded->cells))
        printOut(line);
    return kExitOk;
}

// Walks both cell arrays in step and prints a line per difference. The port names of the files are
// not compared, so two files that differ in nothing else count as equal and give status 0.
int cmdDiff(const QStringList &arguments)
{
    CommandLine cl(QStringLiteral("diff"), QStringLiteral("A.rt1 B.rt1"),
                   QStringLiteral("Zeigt die Zellen 0 bis 127, die sich zwischen zwei Dateien "
                                  "unterscheiden, je mit ihrer Bedeutung: \"Zelle N: a -> b\".\n"
                                  "Exit-Status: 0 gleich, 1 verschieden, 2 falsche Angaben oder "
                                  "Datei nicht lesbar."));
    cl.parser.addPositionalArgument(QStringLiteral("A.rt1"), QStringLiteral("Erste Datei."));
    cl.parser.addPositionalArgument(QStringLiteral("B.rt1"), QStringLiteral("Zweite Datei."));
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    if (files.size() != 2)
        return cl.usageError(QStringLiteral("genau zwei Dateien angeben"));
    // Both files are loaded before either result is tested, so that two unreadable files are both
    // reported in one run.
    const auto a = loadOrReport(files.at(0));
    const auto b = loadOrReport(files.at(1));
    if (!a || !b)
        return kExitUsage;
    int differing = 0;
    for (int i = 0; i < kCellCount; ++i) {
        if (a->cells[i] == b->cells[i])
            continue;
        ++differing;
        // If cell 5 holds 10 in the first file and 12 in the second, the line reads "Zelle 5: 10
        // -> 12". The order of the arguments sets the direction of the arrow.
        QString line =
            QStringLiteral("Zelle %1: %2 -> %3").arg(i).arg(a->cells[i]).arg(b->cells[i]);
        const QString meaning = cellMeaning(i);
        // A cell without a known meaning still gets its line, just without the empty brackets.
        if (!meaning.isEmpty())
            line += QStringLiteral("  (") + meaning + ')';
        printOut(line);
    }
    // As with the diff tool, a difference is a result and not a failure to run: 1 means different,
    // while 2 stays reserved for wrong arguments and unreadable files.
    return differing == 0 ? kExitOk : kExitFailed;
}

} // namespace zarvik::ctl
