/*
 * Holds two constant tables that tie the object names of controls to the fields they edit. The
 * accessors hand them out as spans, and both find functions share one linear search. Rows live as
 * long as the program, so the pointers returned may be kept.
 */
#include "ControlBindings.h"

#include <algorithm>
#include <array>

namespace zarvik {

namespace {
using namespace numberfield;
using namespace choicefield;

// Names must match the object names exactly, case included: "TimerR1" but "timerR2". The optional
// third and fourth values are selectOnFocusEnter and selectOnDoubleClick; "timeoutBC" spells out
// the default true only to reach the fourth.
constexpr std::array kNumbers{
    NumberControl{"Adr_self", &kOwnAddress},
    NumberControl{"AdrRx", &kReceiveFrom},
    NumberControl{"Adr_fremd1", &kTargetAddress},
    NumberControl{"timeoutprot", &kRadioTimeout, false},
    NumberControl{"repeattime", &kRetryDelay, false},
    NumberControl{"repeatcnt", &kRetryCount, false},
    NumberControl{"Testzyklus", &kReportInterval},
    NumberControl{"timeoutBC", &kErrorAfterNoAck, true, true},
    NumberControl{"timeoutAB", &kErrorAfterNoMsgA},
    NumberControl{"burst", &kRepetitions},
    NumberControl{"TimerR1", &kOnTimeRelay1},
    NumberControl{"timerR2", &kOnTimeRelay2},
};

constexpr std::array kChoices{
    ChoiceControl{"CBtransmit", &kTransmitSelf},   ChoiceControl{"CB_BC", &kAckRequired},
    ChoiceControl{"CB_AB", &kCyclicRequired},      ChoiceControl{"RBnormal", &kNormalMode},
    ChoiceControl{"RBbroadcast", &kBroadcastMode}, ChoiceControl{"RBF11", &kRelay1Momentary},
    ChoiceControl{"RBF12", &kRelay1Timer},         ChoiceControl{"RBF21", &kRelay2Momentary},
    ChoiceControl{"RBF22", &kRelay2Timer},         ChoiceControl{"RBT11", &kRelay1Hundredths},
    ChoiceControl{"RBT12", &kRelay1Seconds},       ChoiceControl{"RBT21", &kRelay2Hundredths},
    ChoiceControl{"RBT22", &kRelay2Seconds},
};

// Returns null for an unknown name, and the first row if a name occurs twice. The comparison is
// case-sensitive.
template <typename Row> const Row *findRow(std::span<const Row> rows, const QString &name)
{
    const auto found = std::find_if(rows.begin(), rows.end(), [&name](const Row &row) {
        return name == QLatin1String(row.name);
    });
    return found == rows.end() ? nullptr : &*found;
}
} // namespace

std::span<const NumberControl> numberControls()
{
    return kNumbers;
}

const NumberControl *findNumberControl(const QString &name)
{
    return findRow(numberControls(), name);
}

std::span<const ChoiceControl> choiceControls()
{
    return kChoices;
}

const ChoiceControl *findChoiceControl(const QString &name)
{
    return findRow(choiceControls(), name);
}

} // namespace zarvik
