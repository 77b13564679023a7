/*
 * Turns cell numbers and relay list entries into the German texts shown to the user. Cell texts
 * come from a linear search over one table, where a 16-bit value has a single row that answers for
 * both of its cells. Relay texts are indexed directly by list entry.
 */
#include "CellMeanings.h"

namespace zarvik {

namespace {

// What the interpreted cells hold: one table for everything that names a cell.
struct CellMeaning
{
    int cell;         // the cell, or the low cell of a 16-bit pair
    bool pair;        // 16-bit little-endian pair
    const char *text; // UTF-8
};

const CellMeaning kMeanings[] = {
    {cell::kFlags, false, "Optionen: selbst senden, Rückmeldung, zykl. Meldung"},
    {cell::kOwnAddress, false, "Adresse B (eigene Adresse)"},
    {cell::kTargetAddress, false, "Adresse C (Ziel-Adresse)"},
    {cell::kReceiveFrom, false, "Adresse A (Empfang von)"},
    {cell::kRadioTimeout, false, "HF-Timeout (x 0.5 ms)"},
    {cell::kRetryDelay, false, "nächster Versuch (x 0.5 ms)"},
    {cell::kRetryCount, false, "Anzahl Versuche"},
    {cell::kReportInterval, true, "autom. Meldeintervall B (sec)"},
    {cell::kOnTimeRelay1, true, "Timer Relais 1"},
    {cell::kOnTimeRelay2, true, "Timer Relais 2"},
    {cell::kErrorAfterNoAck, true, "Fehlerzustand ohne Antwort von C (x 0.01 sec)"},
    {cell::kErrorAfterNoMsgA, true, "Fehlerzustand ohne Nachricht von A (sec)"},
    {cell::kRelay1, false, "Funktion Relais 1"},
    {cell::kRelay2, false, "Funktion Relais 2"},
    {cell::kMode, false, "Betriebsart (0: Normalbetrieb, sonst Broadcast-Wiederholungen)"},
    // Two version numbers of one byte each, not a 16-bit value.
    {cell::kToolVersionMajor, false, "Hauptversion des Konfigurationsprogramms"},
    {cell::kToolVersionMinor, false, "Nebenversion des Konfigurationsprogramms"},
    {cell::kFirmwareMajor, false, "Hauptversion der Firmware"},
    {cell::kFirmwareMinor, false, "Nebenversion der Firmware"},
};

// The position is the list entry, as relayBehaviourIndex() returns it, not the raw bits 0-1 of the
// relay cell. Raising kBehaviourEntries without adding a text would leave a null pointer at the
// end.
const char *const kBehaviourTexts[relay::kBehaviourEntries] = {
    "keine Änderung bei Fehler (Schaltbetrieb)",
    "Fehler -> abgefallen  ;  Empfang o.k. -> Schaltbetrieb",
    "Fehler -> abgefallen  ;  Empfang o.k. -> angezogen",
};

} // namespace

QString cellMeaning(int cellIndex)
{
    for (const CellMeaning &m : kMeanings) {
        const QString text = QString::fromUtf8(m.text);
        if (cellIndex == m.cell)
            return m.pair ? text + QStringLiteral(", Low-Byte") : text;
        // The high cell has no row of its own: cell 64 matches the row of pair 63 here and gets
        // the suffix for the high byte.
        if (m.pair && cellIndex == m.cell + 1)
            return text + QStringLiteral(", High-Byte");
    }
    // No row matched, so the caller gets a null string, which also tests as empty.
    return {};
}

QStringList relayBehaviourTexts()
{
    QStringList texts;
    for (int entry = 0; entry < relay::kBehaviourEntries; ++entry)
        texts << relayBehaviourText(entry);
    return texts;
}

QString relayBehaviourText(int entry)
{
    // The caller must keep the entry within 0 to 2; the assertion is compiled out of release
    // builds.
    Q_ASSERT(entry >= 0 && entry < relay::kBehaviourEntries);
    return QString::fromUtf8(kBehaviourTexts[entry]);
}

} // namespace zarvik
