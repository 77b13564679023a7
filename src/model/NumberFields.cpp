#include "NumberFields.h"

#include <array>

namespace zarvik {

namespace {
using Rule = NumberField::Rule;

constexpr std::array kFields{
    NumberField{"Adr_self", cell::kOwnAddress, false},
    NumberField{"AdrRx", cell::kReceiveFrom, false},
    NumberField{"Adr_fremd1", cell::kTargetAddress, false},
    NumberField{"timeoutprot", cell::kRadioTimeout, false, Rule::None, false},
    NumberField{"repeattime", cell::kRetryDelay, false, Rule::None, false},
    NumberField{"repeatcnt", cell::kRetryCount, false, Rule::None, false},
    NumberField{"Testzyklus", cell::kReportInterval, true, Rule::ReportInterval},
    NumberField{"timeoutBC", cell::kErrorAfterNoAck, true, Rule::None, true, true},
    NumberField{"timeoutAB", cell::kErrorAfterNoMsgA, true},
    NumberField{"burst", cell::kMode, false, Rule::Mode},
    NumberField{"TimerR1", cell::kOnTimeRelay1, true},
    NumberField{"timerR2", cell::kOnTimeRelay2, true},
};
} // namespace

std::span<const NumberField> numberFields()
{
    return kFields;
}

const NumberField *findNumberField(const QString &name)
{
    for (const NumberField &field : kFields) {
        if (name == QLatin1String(field.name))
            return &field;
    }
    return nullptr;
}

int fieldValue(const CellImage &image, const NumberField &field)
{
    return field.pair ? pairValue(image, field.cell) : image[field.cell];
}

void storeFieldValue(CellImage &image, const NumberField &field, std::int64_t value)
{
    const int v = static_cast<int>(qBound<std::int64_t>(0, value, field.maximum()));
    if (field.pair)
        setPair(image, field.cell, v);
    else
        image[field.cell] = static_cast<std::uint8_t>(v);
    if (field.rule == Rule::ReportInterval)
        applyReportIntervalRule(image);
    // Rule::Mode needs nothing here: the refresh switches the window by cell 92.
}

QString setString(int digits, int data)
{
    return QString::number(data).rightJustified(digits, u' ');
}

} // namespace zarvik
