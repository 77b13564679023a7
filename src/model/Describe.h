#pragma once

#include "ConfigImage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zarvik {

// The configuration in words, with the captions and list texts of the window, as zarvikctl
// show prints it: a line for each group, its settings indented by two blanks below it.
QStringList describeImage(const CellImage &image);

// One setting of describeImage: its group ("Adressen", "Zeiten", ...; empty for a line of its
// own such as "Betriebsart"), the window's label, the value in show's words and the cells it
// rests on, in ascending order.
struct DescribedSetting
{
    QString group;
    QString label;
    QString value;
    QList<int> cells;
    // As show says it: the value in the label's "…", else "label: value".
    QString text() const;
};
// Every setting of describeImage, in its order.
QList<DescribedSetting> describeSettings(const CellImage &image);
// "Zelle 10", "Zellen 63/64", "Zellen 65/66, 90": neighbours joined by "/".
QString cellsText(const QList<int> &cells);

// The configuration as a customer reads it: the device as a programming leaves it (the
// window's rules, cells 60 to 62 as every programming sends them, the tool's version), with
// only the settings the window shows in its mode and option bits, in the window's words, and
// no cell numbers. The same groups and indentation as describeImage.
QStringList describeAsShown(const CellImage &image);

} // namespace zarvik
