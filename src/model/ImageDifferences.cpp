#include "ImageDifferences.h"

#include "Describe.h"

#include <QMap>
#include <QSet>

namespace zarvik {

QList<SettingDifference> settingDifferences(const CellImage &first, const CellImage &second)
{
    const QList<DescribedSetting> a = describeSettings(first);
    const QList<DescribedSetting> b = describeSettings(second);
    // A label that two groups share ("Funktion" of each relay) is named with its group.
    QMap<QString, int> labelCount;
    for (const DescribedSetting &setting : a)
        ++labelCount[setting.label];

    QList<SettingDifference> differences;
    QSet<int> explained;
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        if (a.at(i).value == b.at(i).value)
            continue;
        const DescribedSetting &setting = a.at(i);
        const QString name = labelCount.value(setting.label) > 1
                                 ? setting.group + QStringLiteral(": ") + setting.label
                                 : setting.label;
        differences.append({name, a.at(i).value, b.at(i).value, setting.cells});
        for (int cell : setting.cells)
            explained.insert(cell);
    }
    for (int i = 0; i < kCellCount; ++i) {
        if (first[i] != second[i] && !explained.contains(i))
            differences.append({QStringLiteral("Zelle %1").arg(i),
                                QString::number(first[i]),
                                QString::number(second[i]),
                                {i}});
    }
    return differences;
}

} // namespace zarvik
