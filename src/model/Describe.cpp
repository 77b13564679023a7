/*
 * Puts a configuration image into German words, in three forms that share field descriptors and
 * small text helpers. describeAsShown works on an adjusted copy and leaves out settings that the
 * mode and option bits hide; describeImage prints the cells as they stand, hidden settings and
 * system parameters included; describeSettings gives that content as separate entries with their
 * cells. The two line forms end in relaysAndVersions, which takes the relay printer as a
 * parameter. describeSettings builds its texts itself, so wording changed in describeImage has to
 * be changed there too.
 */
#include "Describe.h"

#include "CellMeanings.h"
#include "ChoiceFields.h"
#include "NumberFields.h"

#include <utility>

namespace zarvik {

namespace {

QString yesNo(bool on)
{
    return on ? QStringLiteral("ja") : QStringLiteral("nein");
}

QString decimal(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// The raw step count comes first and the converted amount follows in brackets: scaled(150,
// "0.01s", 0.01, "sec") gives "150 x 0.01s (1.50 sec)". A factor of 0.01 needs two decimals, while
// 0.5 yields at most one. QString::number writes a decimal point whatever the locale.
QString scaled(int value, const char *unit, double factor, const char *baseUnit)
{
    return QStringLiteral("%1 x %2 (%3 %4)")
        .arg(value)
        .arg(QLatin1String(unit), decimal(value * factor, factor < 0.1 ? 2 : 1),
             QLatin1String(baseUnit));
}

// The descriptors behind one relay's group. The members are references, so the fields handed in
// must outlive the struct; the callers here pass the named fields of the field namespaces.
struct RelayRows
{
    const ListField &behaviour;
    const ChoiceField &momentary;
    const ChoiceField &timer;
    const NumberField &onTime;
};

// Prints the relay in full, with the cell number and raw value, so bits that get no words here can
// still be read off. The on-time appears even when the timer function is off, marked as applying
// only with it. The signature matches showRelay, so relaysAndVersions can take either.
void describeRelay(QStringList &lines, const CellImage &image, const RelayRows &relay)
{
    const std::uint8_t value = image[relay.behaviour.cell];
    lines << QStringLiteral("%1 (Zelle %2 = %3)")
                 .arg(QString::fromUtf8(relay.behaviour.label))
                 .arg(relay.behaviour.cell)
                 .arg(value);
    lines << QStringLiteral("  Betriebsart mit überwachter Funkstrecke: ") +
                 relayBehaviourText(listEntry(image, relay.behaviour));
    const bool timerFunction = choiceChecked(image, relay.timer);
    lines << QStringLiteral("  ") +
                 QString::fromUtf8(timerFunction ? relay.timer.label : relay.momentary.label);
    const int timer = fieldValue(image, relay.onTime);
    // The unit is a bit in the relay's behaviour cell, not part of the on-time field: 500 reads as
    // "500 x 1sec" with the bit set and as "500 x 0.01s (5.00 sec)" without it.
    const QString time = (value & relay::kUnitSeconds) != 0 ? QStringLiteral("%1 x 1sec").arg(timer)
                                                            : scaled(timer, "0.01s", 0.01, "sec");
    lines << QStringLiteral("  %1: %2").arg(QString::fromUtf8(relay.onTime.label), time) +
                 (timerFunction ? QString() : QStringLiteral(" (nur mit Timer-Funktion)"));
}

// A relay as its group shows it: the list entry, the function and, only where the timer box
// is shown (timer function of a list entry 0 or 1), its on-time.
void showRelay(QStringList &lines, const CellImage &image, const RelayRows &relay)
{
    lines << QString::fromUtf8(relay.behaviour.label);
    const int entry = listEntry(image, relay.behaviour);
    lines << QStringLiteral("  Betriebsart mit überwachter Funkstrecke: ") +
                 relayBehaviourText(entry);
    const bool timerFunction = choiceChecked(image, relay.timer);
    lines << QStringLiteral("  ") +
                 QString::fromUtf8(timerFunction ? relay.timer.label : relay.momentary.label);
    // Entry 2 ends the group here even when the timer function is checked, so both conditions are
    // needed.
    if (!timerFunction || entry == 2)
        return;
    const int timer = fieldValue(image, relay.onTime);
    const QString time = (image[relay.behaviour.cell] & relay::kUnitSeconds) != 0
                             ? QStringLiteral("%1 x 1sec").arg(timer)
                             : scaled(timer, "0.01s", 0.01, "sec");
    lines << QStringLiteral("  %1: %2").arg(QString::fromUtf8(relay.onTime.label), time);
}

// The label is converted from UTF-8 before padding, so the width counts characters rather than
// bytes. A width of -20 means left-aligned in 20 columns: "Empfang von Adresse:" fills it exactly
// and "eigene Adresse:" gets five blanks after it. A longer label would not be cut but would push
// its value out of the column.
QString addressLine(char letter, const NumberField &field, const CellImage &image)
{
    return QStringLiteral("  %1  %2 %3")
        .arg(QLatin1Char(letter))
        .arg(QString::fromUtf8(field.label) + QLatin1Char(':'), -20)
        .arg(fieldValue(image, field));
}

// Both relays by `relayLines`, then the tool's version and the firmware: every description's
// last lines.
void relaysAndVersions(QStringList &lines, const CellImage &image,
                       void (*relayLines)(QStringList &, const CellImage &, const RelayRows &))
{
    // The braces build a RelayRows that lives until the call returns, which is long enough because
    // the printers keep no reference to it.
    relayLines(lines, image,
               {listfield::kRelay1Behaviour, choicefield::kRelay1Momentary,
                choicefield::kRelay1Timer, numberfield::kOnTimeRelay1});
    relayLines(lines, image,
               {listfield::kRelay2Behaviour, choicefield::kRelay2Momentary,
                choicefield::kRelay2Timer, numberfield::kOnTimeRelay2});
    lines << QStringLiteral("Version: %1.%2")
                 .arg(image[cell::kToolVersionMajor])
                 .arg(image[cell::kToolVersionMinor]);
    lines << QStringLiteral("Firmware: ") + firmwareText(image);
}

} // namespace

QStringList describeAsShown(const CellImage &file)
{
    // What follows the two rule calls reads the adjusted copy, so the values and the bits that
    // decide visibility come from the same state. Reading from `file` further down would mix the
    // two.
    CellImage image = file;
    applyShowRules(image, Mode::Normal);
    applyProgrammingStart(image);
    const bool broadcast = isBroadcastMode(image);
    const bool sends = choiceChecked(image, choicefield::kTransmitSelf);
    const bool ack = choiceChecked(image, choicefield::kAckRequired);
    const bool cyclic = choiceChecked(image, choicefield::kCyclicRequired);
    const auto yes = [&](const ChoiceField &option) {
        return QStringLiteral("  %1: ").arg(QString::fromUtf8(option.label)) +
               yesNo(choiceChecked(image, option));
    };
    // Puts the value in place of the label's "…", as in "Fehlerzustand nach 30 sec ohne Nachricht
    // von A". With a label that has no "…" the value would be lost, so the report interval is put
    // together separately.
    const auto timed = [](const NumberField &field, const QString &value) {
        return QStringLiteral("  ") + QString::fromUtf8(field.label).replace(u'…', value);
    };

    QStringList lines{QStringLiteral("Adressen")};
    // A is left out in broadcast mode, B is always there, and C needs broadcast mode or the
    // kTransmitSelf option. A normal-mode device without that option therefore lists A and B.
    if (!broadcast)
        lines << addressLine('A', numberfield::kReceiveFrom, image);
    lines << addressLine('B', numberfield::kOwnAddress, image);
    if (broadcast || sends)
        lines << addressLine('C', numberfield::kTargetAddress, image);
    if (broadcast) {
        lines << QStringLiteral("Betriebsart: Broadcastbetrieb, Wiederholungen: %1")
                     .arg(image[cell::kMode]);
    } else {
        lines << QStringLiteral("Betriebsart: Normalbetrieb");
        lines << QStringLiteral("Optionen") << yes(choicefield::kTransmitSelf);
        // The acknowledgement option depends on kTransmitSelf, so its line is dropped when that is
        // off, whatever its own bit says.
        if (sends)
            lines << yes(choicefield::kAckRequired);
        lines << yes(choicefield::kCyclicRequired);
    }
    // The times are gathered first so that the heading can be left out when there are none, as in
    // normal mode with kTransmitSelf and kCyclicRequired both off. The conditions follow the
    // option lines above: the acknowledgement time needs `sends` as well, since an ack bit left
    // set without it is not listed as an option either.
    QStringList times;
    if (broadcast || sends)
        times << QStringLiteral("  %1: %2 sec")
                     .arg(QString::fromUtf8(numberfield::kReportInterval.label))
                     .arg(fieldValue(image, numberfield::kReportInterval));
    if (!broadcast && sends && ack)
        times << timed(
            numberfield::kErrorAfterNoAck,
            scaled(fieldValue(image, numberfield::kErrorAfterNoAck), "0.01 sec", 0.01, "sec"));
    if (!broadcast && cyclic)
        times << timed(numberfield::kErrorAfterNoMsgA, QStringLiteral("%1 sec").arg(fieldValue(
                                                           image, numberfield::kErrorAfterNoMsgA)));
    if (!times.isEmpty())
        lines << QStringLiteral("Zeiten") << times;
    relaysAndVersions(lines, image, showRelay);
    return lines;
}

// Nothing is adjusted or hidden here, so a broadcast image still lists address A, the options and
// both error times. In broadcast mode the mode cell itself is the number of repetitions.
QStringList describeImage(const CellImage &image)
{
    QStringList lines;
    const std::uint8_t flags = image[cell::kFlags];
    // The addresses by their fields' labels, their values in one column.
    lines << QStringLiteral("Adressen");
    const std::pair<char, const NumberField *> addresses[] = {{'A', &numberfield::kReceiveFrom},
                                                              {'B', &numberfield::kOwnAddress},
                                                              {'C', &numberfield::kTargetAddress}};
    for (const auto &[letter, field] : addresses)
        lines << QStringLiteral("  %1  %2 %3")
                     .arg(QLatin1Char(letter))
                     .arg(QString::fromUtf8(field->label) + QLatin1Char(':'), -20)
                     .arg(fieldValue(image, *field));
    if (isBroadcastMode(image))
        lines << QStringLiteral("Betriebsart: Broadcastbetrieb, Wiederholungen: %1")
                     .arg(image[cell::kMode]);
    else
        lines << QStringLiteral("Betriebsart: Normalbetrieb");
    // The raw flags value stands beside the worded options so that bits other than these three
    // remain visible.
    lines << QStringLiteral("Optionen (Zelle 9 = %1)").arg(flags);
    for (const ChoiceField *option :
         {&choicefield::kTransmitSelf, &choicefield::kAckRequired, &choicefield::kCyclicRequired})
        lines << QStringLiteral("  %1: ").arg(QString::fromUtf8(option->label)) +
                     yesNo(choiceChecked(image, *option));
    lines << QStringLiteral("Zeiten");
    // The time stands where the label has its "…".
    const auto timed = [](const NumberField &field, const QString &value) {
        return QStringLiteral("  ") + QString::fromUtf8(field.label).replace(u'…', value);
    };
    lines << QStringLiteral("  %1: %2 sec")
                 .arg(QString::fromUtf8(numberfield::kReportInterval.label))
                 .arg(fieldValue(image, numberfield::kReportInterval));
    lines << timed(
        numberfield::kErrorAfterNoAck,
        scaled(fieldValue(image, numberfield::kErrorAfterNoAck), "0.01 sec", 0.01, "sec"));
    lines << timed(numberfield::kErrorAfterNoMsgA,
                   QStringLiteral("%1 sec").arg(fieldValue(image, numberfield::kErrorAfterNoMsgA)));
    lines << QStringLiteral("Systemparameter");
    // Both parameters count steps of 0.5 ms, so a cell holding 7 reads "7 x 0.5 ms (3.5 ms)".
    for (const NumberField *field : {&numberfield::kRadioTimeout, &numberfield::kRetryDelay})
        lines << QStringLiteral("  %1: ").arg(QString::fromUtf8(field->label)) +
                     scaled(fieldValue(image, *field), "0.5 ms", 0.5, "ms");
    lines << QStringLiteral("  %1: %2")
                 .arg(QString::fromUtf8(numberfield::kRetryCount.label))
                 .arg(fieldValue(image, numberfield::kRetryCount));
    relaysAndVersions(lines, image, describeRelay);
    // The relay lines above come from the unadjusted image, so they can show settings that the
    // note says loading and programming clear. With both relay cells 0 there is nothing to lose
    // and the note is left out.
    if (isBroadcastMode(image) && (image[cell::kRelay1] != 0 || image[cell::kRelay2] != 0))
        lines << QStringLiteral(
            "Hinweis: Broadcastbetrieb - beim Laden und beim Programmieren werden "
            "die Zellen 90 und 91 gelöscht");
    return lines;
}

} // namespace zarvik

namespace zarvik {

namespace {
// Words the on-time by the same unit bit as describeRelay and showRelay. The three must agree, or
// a setting would read differently in a comparison and in the printed description.
QString timeText(const CellImage &image, const RelayRows &relay)
{
    const int timer = fieldValue(image, relay.onTime);
    return (image[relay.behaviour.cell] & relay::kUnitSeconds) != 0
               ? QStringLiteral("%1 x 1sec").arg(timer)
               : scaled(timer, "0.01s", 0.01, "sec");
}

// A pair occupies its low cell and the one after it, so a pair at 63 gives {63, 64}; the ascending
// order lets cellsText join them with "/".
QList<int> cellsOf(const NumberField &field)
{
    return field.pair ? QList<int>{field.cell, field.cell + 1} : QList<int>{field.cell};
}
} // namespace

QString DescribedSetting::text() const
{
    // replace() changes a string in place and this method is const, so it works on a copy of the
    // label. Without a "…", "Ziel-Adresse" and "7" become "Ziel-Adresse: 7".
    if (label.contains(u'…'))
        return QString(label).replace(u'…', value);
    return label + QStringLiteral(": ") + value;
}

// The list has the same 21 entries in the same order for any image, because no entry depends on
// the mode or the options; just the values vary. compareImages relies on this when it pairs two
// lists by index, so a setting added here must not be conditional.
QList<DescribedSetting> describeSettings(const CellImage &image)
{
    QList<DescribedSetting> settings;
    const QString addresses = QStringLiteral("Adressen");
    for (const NumberField *field :
         {&numberfield::kReceiveFrom, &numberfield::kOwnAddress, &numberfield::kTargetAddress})
        settings << DescribedSetting{addresses, QString::fromUtf8(field->label),
                                     QString::number(fieldValue(image, *field)), cellsOf(*field)};
    settings << DescribedSetting{
        {},
        QStringLiteral("Betriebsart"),
        isBroadcastMode(image)
            ? QStringLiteral("Broadcastbetrieb, Wiederholungen: %1").arg(image[cell::kMode])
            : QStringLiteral("Normalbetrieb"),
        {cell::kMode}};
    for (const ChoiceField *option :
         {&choicefield::kTransmitSelf, &choicefield::kAckRequired, &choicefield::kCyclicRequired})
        settings << DescribedSetting{QStringLiteral("Optionen"),
                                     QString::fromUtf8(option->label),
                                     yesNo(choiceChecked(image, *option)),
                                     {option->cell}};
    const QString times = QStringLiteral("Zeiten");
    settings << DescribedSetting{
        times, QString::fromUtf8(numberfield::kReportInterval.label),
        QStringLiteral("%1 sec").arg(fieldValue(image, numberfield::kReportInterval)),
        cellsOf(numberfield::kReportInterval)};
    // The label keeps its "…" and the value stays apart from it, so two images can be compared by
    // value alone; text() joins them.
    settings << DescribedSetting{
        times, QString::fromUtf8(numberfield::kErrorAfterNoAck.label),
        scaled(fieldValue(image, numberfield::kErrorAfterNoAck), "0.01 sec", 0.01, "sec"),
        cellsOf(numberfield::kErrorAfterNoAck)};
    settings << DescribedSetting{
        times, QString::fromUtf8(numberfield::kErrorAfterNoMsgA.label),
        QStringLiteral("%1 sec").arg(fieldValue(image, numberfield::kErrorAfterNoMsgA)),
        cellsOf(numberfield::kErrorAfterNoMsgA)};
    const QString system = QStringLiteral("Systemparameter");
    for (const NumberField *field : {&numberfield::kRadioTimeout, &numberfield::kRetryDelay})
        settings << DescribedSetting{system, QString::fromUtf8(field->label),
                                     scaled(fieldValue(image, *field), "0.5 ms", 0.5, "ms"),
                                     cellsOf(*field)};
    settings << DescribedSetting{system, QString::fromUtf8(numberfield::kRetryCount.label),
                                 QString::number(fieldValue(image, numberfield::kRetryCount)),
                                 cellsOf(numberfield::kRetryCount)};
    for (const RelayRows &relay :
         {RelayRows{listfield::kRelay1Behaviour, choicefield::kRelay1Momentary,
                    choicefield::kRelay1Timer, numberfield::kOnTimeRelay1},
          RelayRows{listfield::kRelay2Behaviour, choicefield::kRelay2Momentary,
                    choicefield::kRelay2Timer, numberfield::kOnTimeRelay2}}) {
        const QString group = QString::fromUtf8(relay.behaviour.label);
        // All three entries of a relay name this cell, so one change in it can turn up in several
        // settings.
        const int cell = relay.behaviour.cell;
        settings << DescribedSetting{group,
                                     QStringLiteral("Betriebsart mit überwachter Funkstrecke"),
                                     relayBehaviourText(listEntry(image, relay.behaviour)),
                                     {cell}};
        const bool timerFunction = choiceChecked(image, relay.timer);
        // The two radio buttons of the group, by the one that is checked.
        settings << DescribedSetting{
            group,
            QStringLiteral("Funktion"),
            QString::fromUtf8(timerFunction ? relay.timer.label : relay.momentary.label),
            {cell}};
        // The on-time also rests on the behaviour cell, which holds its unit bit. Without that
        // cell in the list, a change of unit alone could be reported a second time as a cell that
        // no setting covers. It is appended last, which keeps the list ascending as long as it
        // lies above the timer pair.
        settings << DescribedSetting{
            group, QString::fromUtf8(relay.onTime.label),
            timeText(image, relay) +
                (timerFunction ? QString() : QStringLiteral(" (nur mit Timer-Funktion)")),
            cellsOf(relay.onTime) << cell};
    }
    settings << DescribedSetting{{},
                                 QStringLiteral("Version"),
                                 QStringLiteral("%1.%2")
                                     .arg(image[cell::kToolVersionMajor])
                                     .arg(image[cell::kToolVersionMinor]),
                                 {cell::kToolVersionMajor, cell::kToolVersionMinor}};
    settings << DescribedSetting{{},
                                 QStringLiteral("Firmware"),
                                 firmwareText(image),
                                 {cell::kFirmwareMajor, cell::kFirmwareMinor}};
    return settings;
}

// {65, 66, 90} gives "Zellen 65/66, 90": 66 follows 65 directly, 90 does not follow 66. The test
// looks back at the previous entry, so neighbours are joined only in an ascending list. A longer
// run is written out in full, as "60/61/62", and an empty list gives "Zellen " without numbers.
QString cellsText(const QList<int> &cells)
{
    QString text;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += cells.at(i) == cells.at(i - 1) + 1 ? QStringLiteral("/") : QStringLiteral(", ");
        text += QString::number(cells.at(i));
    }
    return (cells.size() == 1 ? QStringLiteral("Zelle ") : QStringLiteral("Zellen ")) + text;
}

} // namespace zarvik
