/*
 * Reads and writes one field of the configuration image, as a single cell or as a 16-bit pair, and
 * formats numbers for display.
 */
#include "NumberFields.h"

namespace zarvik {

int fieldValue(const CellImage &image, const NumberField &field)
{
    return field.pair ? pairValue(image, field.cell) : image[field.cell];
}

void storeFieldValue(CellImage &image, const NumberField &field, std::int64_t value)
{
    // Without this bound the narrowing cast would wrap: 300 in a single cell would become 44, not
    // 255.
    const int v = static_cast<int>(qBound<std::int64_t>(0, value, field.maximum()));
    if (field.pair)
        setPair(image, field.cell, v);
    else
        image[field.cell] = static_cast<std::uint8_t>(v);
    if (field.rule == NumberField::Rule::ReportInterval)
        applyReportIntervalRule(image);
    // Rule::Mode needs nothing here: the refresh switches the window by cell 92.
}

QString setString(int digits, int data)
{
    return QString::number(data).rightJustified(digits, u' ');
}

} // namespace zarvik
