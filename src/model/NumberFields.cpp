/*
 * Reads, stores and words the numbers that NumberField descriptors locate in an image. The
 * descriptor decides whether one byte or a 16-bit pair is used, which limit applies and which unit
 * the text gets.
 */
#include "NumberFields.h"

namespace zarvik {

int fieldValue(const CellImage &image, const NumberField &field)
{
    return field.pair ? pairValue(image, field.cell) : image[field.cell];
}

void storeFieldValue(CellImage &image, const NumberField &field, std::int64_t value)
{
    // Clamped in 64 bits before narrowing: 300 for a single cell becomes 255 and -5 becomes 0.
    const int v = static_cast<int>(qBound<std::int64_t>(0, value, field.maximum()));
    if (field.pair)
        setPair(image, field.cell, v);
    else
        image[field.cell] = static_cast<std::uint8_t>(v);
    if (field.rule == NumberField::Rule::ReportInterval)
        applyReportIntervalRule(image);
    // Rule::Mode needs nothing here: the refresh switches the window by cell 92.
}

QString fieldValueText(const NumberField &field, int value)
{
    switch (field.unit) {
    case NumberField::Unit::Seconds:
        return QStringLiteral("%1 s").arg(value);
    case NumberField::Unit::Hundredths: {
        // "12 s", "1,5 s", "0,05 s"
        QString text = QString::number(value / 100);
        // 150 leaves a rest of 50, so "1,50" is shortened to "1,5"; 5 is padded to "0,05". One
        // chop is enough, as a non-zero rest cannot be two zeros.
        if (const int rest = value % 100; rest != 0) {
            text += QLatin1Char(',') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
            if (text.endsWith(QLatin1Char('0')))
                text.chop(1);
        }
        return text + QStringLiteral(" s");
    }
    case NumberField::Unit::HalfMilliseconds:
        return QStringLiteral("%1 ms").arg(QString::number(value / 2.0, 'f', 1).replace('.', ','));
    case NumberField::Unit::None:
        break;
    }
    return QString::number(value);
}

QString setString(int digits, int data)
{
    return QString::number(data).rightJustified(digits, u' ');
}

} // namespace zarvik
