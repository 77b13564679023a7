/*
 * Puts configurations into words, either one file alone or the differences between two, as text or
 * as one JSON object. Both commands load their files through loadOrReport and use the cells as
 * they stand, without the show rules that reading and programming apply. A single file goes
 * through describeSettings and describeImage; two files go through compareImages, which yields the
 * changed settings and the changed cells. The JSON is built from the same results as the text, so
 * the wording of the values agrees.
 */
#include "CellMeanings.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Context.h"
#include "Describe.h"
#include "FileArguments.h"
#include "ImageDifferences.h"
#include "VisibleText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zarvik::ctl {

namespace {

// Keeps the order of the values, on which the pairing of "cells" and "bytes" in the JSON rests.
QJsonArray numbers(const QList<int> &values)
{
    QJsonArray array;
    for (const int value : values)
        array.append(value);
    return array;
}

// The "notes" are picked out of the text description, while the settings come from their
// structured form.
QJsonObject shownJson(const QString &path, const LoadedFile &file)
{
    QJsonArray settings;
    for (const DescribedSetting &setting : describeSettings(file.cells)) {
        QList<int> bytes;
        // Collected in the order of setting.cells, so the n-th entry of "bytes" is the content of
        // the n-th entry of "cells". For cells 124 and 125 holding 3 and 7, the lists are
        // [124,125] and [3,7].
        for (const int cell : setting.cells)
            bytes << file.cells[cell];
        settings.append(QJsonObject{{"group", setting.group},
                                    {"label", setting.label},
                                    {"value", setting.value},
                                    {"cells", numbers(setting.cells)},
                                    {"bytes", numbers(bytes)}});
    }
    // The notes stand below the settings in the text, too.
    QJsonArray notes;
    for (const QString &line : describeImage(file.cells)) {
        // Depends on the wording of describeImage: if its notes began differently, "notes" would
        // be empty without any error. The other lines are left out because the settings already
        // cover them.
        if (line.startsWith(QLatin1String("Hinweis: ")))
            notes.append(line);
    }
    return {{"file", visiblePath(path)},
            {"port", visibleText(file.portName)},
            {"settings", settings},
            {"notes", notes}};
}

// A setting that differs, in show's words: "eigene Adresse: 1 -> 7  [Zelle 10]".
QString changeText(const DescribedSetting &a, const QString &b)
{
    // One arg() call fills all four places at once, so a value that itself contains something like
    // %3 is left as it is.
    return QStringLiteral("%1: %2 -> %3  [%4]").arg(a.label, a.value, b, cellsText(a.cells));
}

} // namespace

// Returns 0 once the file is described and 2 for wrong arguments or a file that does not load;
// there is no status 1 here.
int cmdShow(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    CommandLine cl(console, QStringLiteral("show"), QStringLiteral("[--json] DATEI.rt1"),
                   QStringLiteral("Beschreibt die Konfiguration einer Datei in Worten, mit den "
                                  "Zellen so, wie die Datei sie enthält.\n"
                                  "Exit-Status: 0 beschrieben, 2 falsche Angaben oder Datei "
                                  "nicht lesbar."));
    cl.addJsonOption();
    cl.addArgument(QStringLiteral("DATEI.rt1"), QStringLiteral("Die Konfigurationsdatei."));
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    if (files.size() != 1)
        return cl.usageError(QStringLiteral("genau eine Datei angeben"));
    const auto loaded = loadOrReport(console, files.first());
    if (!loaded)
        return kExitUsage;
    // Leaves before the text output, so that standard output holds the JSON object and nothing
    // else.
    if (cl.json()) {
        console.json(shownJson(files.first(), *loaded));
        return kExitOk;
    }
    console.out(QStringLiteral("Datei: ") + visiblePath(files.first()));
    console.out(QStringLiteral("Schnittstelle (Zeile 129): ") + visibleText(loaded->portName));
    for (const QString &line : describeImage(loaded->cells))
        console.out(line);
    return kExitOk;
}

// Returns 0 for equal files and 1 for different ones, so kExitFailed stands for a difference here,
// not for a failure. Text and JSON give the same status.
int cmdDiff(Context &context, const QStringList &arguments)
{
    Console &console = context.console;
    CommandLine cl(
        console, QStringLiteral("diff"), QStringLiteral("[--json] A.rt1 B.rt1"),
        QStringLiteral("Zeigt die Einstellungen, in denen sich zwei Dateien unterscheiden, mit "
                       "den Worten und Werten von show und ihren Zellen in Klammern: "
                       "\"eigene Adresse: 1 -> 7  [Zelle 10]\". Zellen, deren Unterschied keine "
                       "Einstellung zeigt, stehen unter \"Weitere Zellen\": \"Zelle N: a -> b\".\n"
                       "Exit-Status: 0 gleich, 1 verschieden, 2 falsche Angaben oder "
                       "Datei nicht lesbar."));
    cl.addJsonOption();
    cl.addArgument(QStringLiteral("A.rt1"), QStringLiteral("Erste Datei."));
    cl.addArgument(QStringLiteral("B.rt1"), QStringLiteral("Zweite Datei."));
    if (const auto exit = cl.parse(arguments))
        return *exit;
    const QStringList files = cl.parser.positionalArguments();
    if (files.size() != 2)
        return cl.usageError(QStringLiteral("genau zwei Dateien angeben"));
    // Both files are loaded before either result is looked at, so that two unreadable files are
    // both reported in one run.
    const auto a = loadOrReport(console, files.at(0));
    const auto b = loadOrReport(console, files.at(1));
    if (!a || !b)
        return kExitUsage;

    // The settings whose words differ, then the differing cells that none of them shows
    // (an uninterpreted cell, a bit of no check box).
    const ImageComparison comparison = compareImages(a->cells, b->cells);

    if (cl.json()) {
        QJsonArray settings;
        // first is the setting as file A has it, second the words for its value in file B; group,
        // label and cells are therefore taken from A.
        for (const ImageComparison::Changed &changed : comparison.settings)
            settings.append(QJsonObject{{"group", changed.first.group},
                                        {"label", changed.first.label},
                                        {"a", changed.first.value},
                                        {"b", changed.second},
                                        {"cells", numbers(changed.first.cells)}});
        QJsonArray cells;
        // The JSON lists all differing cells, including those already covered by a changed
        // setting. The text below lists only otherCells, the ones no setting accounts for.
        for (const int cell : comparison.cells)
            cells.append(QJsonObject{{"cell", cell}, {"a", a->cells[cell]}, {"b", b->cells[cell]}});
        console.json({{"a", visiblePath(files.at(0))},
                      {"b", visiblePath(files.at(1))},
                      {"equal", comparison.cells.isEmpty()},
                      {"settings", settings},
                      {"cells", cells}});
        return comparison.cells.isEmpty() ? kExitOk : kExitFailed;
    }
    // Under their groups' headings, as show has them.
    QString group;
    for (const ImageComparison::Changed &changed : comparison.settings) {
        const DescribedSetting &setting = changed.first;
        // A heading is printed only when the group changes, so three settings in a row from one
        // group share one heading. Settings without a group get no heading and no indent. As group
        // is then empty, a group that follows them prints its heading even if it was shown before.
        if (setting.group != group && !setting.group.isEmpty())
            console.out(setting.group);
        group = setting.group;
        console.out((group.isEmpty() ? QString() : QStringLiteral("  ")) +
                    changeText(setting, changed.second));
    }
    // The heading appears only with at least one cell to list below it.
    if (!comparison.otherCells.isEmpty())
        console.out(QStringLiteral("Weitere Zellen"));
    for (const int cell : comparison.otherCells) {
        // Chained arg() calls do no harm here, as numbers cannot bring in a new placeholder. Cell
        // 90 going from 0 to 5 gives "Zelle 90: 0 -> 5".
        QString line = QStringLiteral("  Zelle %1: %2 -> %3")
                           .arg(cell)
                           .arg(a->cells[cell])
                           .arg(b->cells[cell]);
        // Not every cell has a known meaning; without one the line ends after the two values.
        if (const QString meaning = cellMeaning(cell); !meaning.isEmpty())
            line += QStringLiteral("  (") + meaning + ')';
        console.out(line);
    }
    return comparison.cells.isEmpty() ? kExitOk : kExitFailed;
}

} // namespace zarvik::ctl
