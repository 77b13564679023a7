#pragma once

#include "ConfigImage.h"
#include "Describe.h"

#include <QList>
#include <QString>

namespace zarvik {

// A setting two images hold otherwise, named and valued as zarvikctl show words it.
struct SettingDifference
{
    QString setting; // "eigene Adresse", "Funktion Relais 1: Funktion", "Zelle 5"
    QString first;   // its value in the first image: "9", "Timer-Funktion", "500 x 1sec"
    QString second;
    QList<int> cells; // the cells it rests on
    bool operator==(const SettingDifference &) const = default;
};

// How two images differ, setting by setting as describeSettings() has them, and cell by cell.
struct ImageComparison
{
    struct Changed
    {
        DescribedSetting first; // as the first image has it
        QString second;         // its value in the second
    };
    QList<Changed> settings; // the settings whose values differ, in describeSettings() order
    QList<int> cells;        // every differing cell
    QList<int> otherCells;   // those of them that no changed setting rests on
};
ImageComparison compareImages(const CellImage &first, const CellImage &second);

// Every setting of describeSettings() in which `first` and `second` differ, in its order. A
// setting counts also where the window hides it in the mode shown: the device holds it all
// the same. A differing cell that no differing setting rests on (one only the device
// interprets) follows as "Zelle N" with both values.
QList<SettingDifference> settingDifferences(const CellImage &first, const CellImage &second);

} // namespace zarvik
