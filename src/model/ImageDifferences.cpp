/*
 * Compares two images by their worded settings and then by their raw cells, so a change that no
 * setting puts into words is still reported. compareImages does the matching; settingDifferences
 * turns its result into one flat list, with group names where labels repeat and the leftover cells
 * at the end.
 */
#include "ImageDifferences.h"

#include <QMap>
#include <QSet>

namespace zarvik {

ImageComparison compareImages(const CellImage &first, const CellImage &second)
{
    const QList<DescribedSetting> a = describeSettings(first);
    const QList<DescribedSetting> b = describeSettings(second);
    ImageComparison comparison;
    QSet<int> shown;
    // Pairing by index works because describeSettings returns the same settings in the same order
    // for any image.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        if (a.at(i).value == b.at(i).value)
            continue;
        comparison.settings.append({a.at(i), b.at(i).value});
        // Both cells of a pair are marked even if one of them changed; the loop below still lists
        // just the cells that differ.
        for (int cell : a.at(i).cells)
            shown.insert(cell);
    }
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (first[cell] == second[cell])
            continue;
        comparison.cells << cell;
        if (!shown.contains(cell))
            comparison.otherCells << cell;
    }
    return comparison;
}

QList<SettingDifference> settingDifferences(const CellImage &first, const CellImage &second)
{
    // A label that two groups share ("Funktion" of each relay) is named with its group.
    QMap<QString, int> labelCount;
    // Labels do not depend on the image, so counting those of `first` is enough.
    for (const DescribedSetting &setting : describeSettings(first))
        ++labelCount[setting.label];

    const ImageComparison comparison = compareImages(first, second);
    QList<SettingDifference> differences;
    for (const ImageComparison::Changed &changed : comparison.settings) {
        const DescribedSetting &setting = changed.first;
        const QString name = labelCount.value(setting.label) > 1
                                 ? setting.group + QStringLiteral(": ") + setting.label
                                 : setting.label;
        differences.append({name, setting.value, changed.second, setting.cells});
    }
    for (int cell : comparison.otherCells)
        differences.append({QStringLiteral("Zelle %1").arg(cell),
                            QString::number(first[cell]),
                            QString::number(second[cell]),
                            {cell}});
    return differences;
}

} // namespace zarvik
