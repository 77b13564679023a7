/*
 * Renders a configuration image as German text lines, in a fixed order from addresses and mode
 * through options, times and system parameters to relays and versions. describeImage() appends to
 * one list and hands it to describeRelay() once per relay, so the order of the calls is the order
 * of the output. The image is only read: no mode rule is applied, and the text shows the cells
 * exactly as they stand.
 */
#include "Describe.h"

#include "CellMeanings.h"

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

// Shows the raw count next to its converted value: 1200 with factor 0.01 becomes "1200 x 0.01 sec
// (12.00 sec)", and 100 with factor 0.5 becomes "100 x 0.5 ms (50.0 ms)". Factors below 0.1 get
// two decimals so that a single hundredth stays visible.
QString scaled(int value, const char *unit, double factor, const char *baseUnit)
{
    return QStringLiteral("%1 x %2 (%3 %4)")
        .arg(value)
        .arg(QLatin1String(unit), decimal(value * factor, factor < 0.1 ? 2 : 1),
             QLatin1String(baseUnit));
}

// relayCell and timerCell must belong to the same relay, as nothing here checks the pairing. A
// relay cell of 13 (binary 1101) reads as behaviour entry 1, timer function and unit seconds; a
// timer pair of 30 is then shown as "30 x 1sec".
void describeRelay(QStringList &lines, const CellImage &image, int number, int relayCell,
                   int timerCell)
{
    const std::uint8_t value = image[relayCell];
    const int timer = pairValue(image, timerCell);
    lines << QStringLiteral("%1 (Zelle %2 = %3)")
                 .arg(cellMeaning(relayCell))
                 .arg(relayCell)
                 .arg(value);
    // relayBehaviourIndex() folds the four possible bit patterns into 0 to 2, which keeps the
    // index within the range relayBehaviourText() requires.
    lines << QStringLiteral("  Betriebsart mit überwachter Funkstrecke: ") +
                 relayBehaviourText(relayBehaviourIndex(value));
    const bool timerFunction = (value & relay::kTimerFunction) != 0;
    lines << QStringLiteral("  ") + (timerFunction ? QStringLiteral("Timer-Funktion")
                                                   : QStringLiteral("Tast-Funktion"));
    // With the unit of one second the count already is the time, so no converted value follows it.
    const QString time = (value & relay::kUnitSeconds) != 0 ? QStringLiteral("%1 x 1sec").arg(timer)
                                                            : scaled(timer, "0.01s", 0.01, "sec");
    // The stored time is printed even for the momentary function, with a note that it has no
    // effect there.
    lines << QStringLiteral("  Timer Relais %1: %2").arg(number).arg(time) +
                 (timerFunction ? QString() : QStringLiteral(" (nur mit Timer-Funktion)"));
}

} // namespace

QStringList describeImage(const CellImage &image)
{
    QStringList lines;
    const std::uint8_t flags = image[cell::kFlags];
    lines << QStringLiteral("Adressen");
    lines << QStringLiteral("  A  Empfang von:    %1").arg(image[cell::kReceiveFrom]);
    lines << QStringLiteral("  B  eigene Adresse: %1").arg(image[cell::kOwnAddress]);
    lines << QStringLiteral("  C  Ziel-Adresse:   %1").arg(image[cell::kTargetAddress]);
    if (isBroadcastMode(image))
        lines << QStringLiteral("Betriebsart: Broadcastbetrieb, Wiederholungen: %1")
                     .arg(image[cell::kMode]);
    else
        lines << QStringLiteral("Betriebsart: Normalbetrieb");
    lines << QStringLiteral("Optionen (Zelle 9 = %1)").arg(flags);
    lines << QStringLiteral("  selbst senden: ") + yesNo(flags & flag::kTransmitSelf);
    lines << QStringLiteral("  Rückmeldung erforderlich: ") + yesNo(flags & flag::kAckRequired);
    lines << QStringLiteral("  zykl. Meldung erforderlich: ") +
                 yesNo(flags & flag::kCyclicRequired);
    lines << QStringLiteral("Zeiten");
    lines << QStringLiteral("  autom. Meldeintervall B: %1 sec")
                 .arg(pairValue(image, cell::kReportInterval));
    lines << QStringLiteral("  Fehlerzustand nach %1 ohne Antwort von C")
                 .arg(scaled(pairValue(image, cell::kErrorAfterNoAck), "0.01 sec", 0.01, "sec"));
    lines << QStringLiteral("  Fehlerzustand nach %1 sec ohne Nachricht von A")
                 .arg(pairValue(image, cell::kErrorAfterNoMsgA));
    lines << QStringLiteral("Systemparameter");
    lines << QStringLiteral("  HF-Timeout: ") +
                 scaled(image[cell::kRadioTimeout], "0.5 ms", 0.5, "ms");
    lines << QStringLiteral("  nächster Versuch: ") +
                 scaled(image[cell::kRetryDelay], "0.5 ms", 0.5, "ms");
    lines << QStringLiteral("  Anzahl Versuche: %1").arg(image[cell::kRetryCount]);
    describeRelay(lines, image, 1, cell::kRelay1, cell::kOnTimeRelay1);
    describeRelay(lines, image, 2, cell::kRelay2, cell::kOnTimeRelay2);
    lines << QStringLiteral("Version: %1.%2")
                 .arg(image[cell::kToolVersionMajor])
                 .arg(image[cell::kToolVersionMinor]);
    lines << QStringLiteral("Firmware: ") + firmwareText(image);
    // Choosing broadcast mode clears both relay cells, but an image can still hold values in them.
    // They were printed above as stored, so this note tells the reader that they will not last.
    if (isBroadcastMode(image) && (image[cell::kRelay1] != 0 || image[cell::kRelay2] != 0))
        lines << QStringLiteral(
            "Hinweis: Broadcastbetrieb - beim Laden und beim Programmieren werden "
            "die Zellen 90 und 91 gelöscht");
    return lines;
}

} // namespace zarvik
