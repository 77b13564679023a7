#pragma once

#include "ZarvikVersion.h"

#include <QString>
#include <array>
#include <cstdint>

namespace zarvik {

// The device's whole configuration: cell n is its configuration byte at address n.
inline constexpr int kCellCount = 128;
using CellImage = std::array<std::uint8_t, kCellCount>;

// Interpreted cells. A 16-bit value is a little-endian pair named by its low cell.
namespace cell {
inline constexpr int kFlags = 9;             // operating flags, see flag::
inline constexpr int kOwnAddress = 10;       // B
inline constexpr int kTargetAddress = 11;    // C
inline constexpr int kReceiveFrom = 13;      // A
inline constexpr int kRadioTimeout = 60;     // unit 0.5 ms
inline constexpr int kRetryDelay = 61;       // unit 0.5 ms
inline constexpr int kRetryCount = 62;       // attempts, also derived from the report interval
inline constexpr int kReportInterval = 63;   // pair 63/64, unit 1 s
inline constexpr int kOnTimeRelay1 = 65;     // pair 65/66
inline constexpr int kOnTimeRelay2 = 67;     // pair 67/68
inline constexpr int kErrorAfterNoAck = 69;  // pair 69/70, unit 0.01 s
inline constexpr int kErrorAfterNoMsgA = 71; // pair 71/72, unit 1 s
inline constexpr int kRelay1 = 90;           // relay function, see relay::
inline constexpr int kRelay2 = 91;
inline constexpr int kMode = 92; // 0 normal mode, else broadcast repetitions
inline constexpr int kToolVersionMajor = 124;
inline constexpr int kToolVersionMinor = 125;
inline constexpr int kFirmwareMajor = 126;
inline constexpr int kFirmwareMinor = 127;
} // namespace cell

namespace flag {
inline constexpr std::uint8_t kTransmitSelf = 0x01;   // bit 0 "selbst senden"
inline constexpr std::uint8_t kAckRequired = 0x02;    // bit 1 "Rückmeldung erforderlich"
inline constexpr std::uint8_t kCyclicRequired = 0x04; // bit 2 "zykl. Meldung erforderlich"
} // namespace flag

namespace relay {
inline constexpr std::uint8_t kBehaviourMask = 0x03; // bits 0-1, list entry 0/1/2 -> 0/1/3
inline constexpr std::uint8_t kTimerFunction = 0x04; // bit 2: timer, clear: momentary
inline constexpr std::uint8_t kUnitSeconds = 0x08;   // bit 3: on-time in 1 s, clear: 0.01 s
inline constexpr int kBehaviourEntries = 3;
} // namespace relay

// Cells 60..62 as every programming sends them, and as a fresh image holds them.
inline constexpr std::uint8_t kProgStartRadioTimeout = 100;
inline constexpr std::uint8_t kProgStartRetryDelay = 100;
inline constexpr std::uint8_t kProgStartRetryCount = 35;
inline constexpr std::uint8_t kDefaultBroadcastRepetitions = 10;

// Start values of a fresh image.
void initdata(CellImage &edata);
// A completed read-out replaces the image in one step.
void copyrxdata(CellImage &edata, const CellImage &rxtxData);

int pairValue(const CellImage &image, int lowCell);
void setPair(CellImage &image, int lowCell, int value);

bool hasBit(const CellImage &image, int cellIndex, std::uint8_t mask);
void setBit(CellImage &image, int cellIndex, std::uint8_t mask, bool on);

// Writes the tool's own version into cells 124/125.
void stampToolVersion(CellImage &image);
// Cells 126 and 127 in decimal joined by ".", e.g. "2.10".
QString firmwareText(const CellImage &image);

// After a report interval has been stored in 63/64: derive the retry count in cell 62.
void applyReportIntervalRule(CellImage &image);
// Cells 60..62 as every programming sends them.
void applyProgrammingStart(CellImage &image);

bool isBroadcastMode(const CellImage &image);
void applyNormalMode(CellImage &image);
// Keeps a non-zero repetition count; clears both relay functions whole.
void applyBroadcastMode(CellImage &image);

// The operating mode a display shows.
enum class Mode { Normal, Broadcast };

// What every refresh of the window does to the image it shows while `shownBefore` is the
// mode on display: the tool's version is stamped into cells 124/125, and an image that brings
// broadcast mode while normal mode is shown (a read-out, a load) gets the effect of choosing
// broadcast mode: both relay functions are cleared, cell 92 keeps its count. While broadcast
// mode is already shown the relay cells stay. Returns the mode shown from now on. zarvikctl
// treats an image that arrives as a freshly started window would, which shows normal mode.
Mode applyShowRules(CellImage &image, Mode shownBefore);

// List entry shown for a relay cell: bits 0-1 of 0, 1 give 0, 1; 2 and 3 give 2.
int relayBehaviourIndex(std::uint8_t relayCell);
// Rewrites bits 0-1 from a list entry (-1 for no selection); keeps bits 2-7.
void setRelayBehaviour(CellImage &image, int relayCellIndex, int entry);

} // namespace zarvik
