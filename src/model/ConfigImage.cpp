/*
 * Reads and changes the 128-byte configuration image in place, from single bits and 16-bit pairs
 * up to rules that tie several cells together. The functions keep no state: the caller owns the
 * image and passes the mode last shown back into applyShowRules(), which needs it to notice a
 * change to broadcast mode.
 */
#include "ConfigImage.h"

namespace zarvik {

void initdata(CellImage &edata)
{
    // Must come first: the cells not set below, both relay functions among them, rely on this
    // zero.
    edata.fill(0);
    edata[cell::kFlags] = flag::kTransmitSelf | flag::kAckRequired;
    edata[cell::kOwnAddress] = 1;
    edata[cell::kTargetAddress] = 1;
    edata[cell::kReceiveFrom] = 1;
    applyProgrammingStart(edata);
    // The report interval rule would derive 5 * 5 + 10 = 35 from this value, the same retry count
    // that applyProgrammingStart() has just stored.
    setPair(edata, cell::kReportInterval, 5);
    setPair(edata, cell::kErrorAfterNoAck, 1200);
    setPair(edata, cell::kErrorAfterNoMsgA, 16);
    edata[cell::kMode] = 0;
}

void copyrxdata(CellImage &edata, const CellImage &rxtxData)
{
    edata = rxtxData;
}

int pairValue(const CellImage &image, int lowCell)
{
    return image[lowCell + 1] * 256 + image[lowCell];
}

void setPair(CellImage &image, int lowCell, int value)
{
    // 1200 splits into 4 in the high cell and 176 in the low cell, and pairValue() rebuilds 4 *
    // 256 + 176. Values above 65535 lose their upper bits.
    image[lowCell + 1] = static_cast<std::uint8_t>((value / 256) & 0xFF);
    image[lowCell] = static_cast<std::uint8_t>(value % 256);
}

bool hasBit(const CellImage &image, int cellIndex, std::uint8_t mask)
{
    return (image[cellIndex] & mask) != 0;
}

void setBit(CellImage &image, int cellIndex, std::uint8_t mask, bool on)
{
    if (on)
        image[cellIndex] |= mask;
    else
        image[cellIndex] &= static_cast<std::uint8_t>(~mask);
}

void stampToolVersion(CellImage &image)
{
    image[cell::kToolVersionMajor] = kToolMajor;
    image[cell::kToolVersionMinor] = kToolMinor;
}

QString firmwareText(const CellImage &image)
{
    return QStringLiteral("%1.%2")
        .arg(image[cell::kFirmwareMajor])
        .arg(image[cell::kFirmwareMinor]);
}

void applyReportIntervalRule(CellImage &image)
{
    const int t = pairValue(image, cell::kReportInterval);
    // An interval of 0 leaves the retry count as it was.
    if (t == 0)
        return;
    // 49 is the last interval whose result fits the byte: 5 * 49 + 10 = 255. From 50 on the count
    // stays at 255.
    image[cell::kRetryCount] = t < 50 ? static_cast<std::uint8_t>(5 * t + 10) : 255;
}

void applyProgrammingStart(CellImage &image)
{
    image[cell::kRadioTimeout] = kProgStartRadioTimeout;
    image[cell::kRetryDelay] = kProgStartRetryDelay;
    image[cell::kRetryCount] = kProgStartRetryCount;
}

bool isBroadcastMode(const CellImage &image)
{
    return image[cell::kMode] != 0;
}

void applyNormalMode(CellImage &image)
{
    image[cell::kMode] = 0;
}

void applyBroadcastMode(CellImage &image)
{
    if (image[cell::kMode] == 0)
        image[cell::kMode] = kDefaultBroadcastRepetitions;
    image[cell::kRelay1] = 0;
    image[cell::kRelay2] = 0;
}

Mode applyShowRules(CellImage &image, Mode shownBefore)
{
    stampToolVersion(image);
    if (!isBroadcastMode(image))
        return Mode::Normal;
    if (shownBefore == Mode::Normal)
        applyBroadcastMode(image);
    return Mode::Broadcast;
}

int relayBehaviourIndex(std::uint8_t relayCell)
{
    const int k = relayCell & relay::kBehaviourMask;
    return k == 3 ? 2 : k;
}

void setRelayBehaviour(CellImage &image, int relayCellIndex, int entry)
{
    std::uint8_t bits = 0;
    // Entry 1 gives bits 1 and entry 2 gives 1 + 2 = 3, while 0 and -1 give 0. A cell holding 2 is
    // therefore shown as entry 2 but written back as 3.
    if (entry >= 1)
        bits += 1;
    if (entry == 2)
        bits += 2;
    image[relayCellIndex] =
        static_cast<std::uint8_t>((image[relayCellIndex] & ~relay::kBehaviourMask) | bits);
}

} // namespace zarvik
