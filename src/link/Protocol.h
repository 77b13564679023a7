#pragma once

#include <chrono>
#include <cstdint>

namespace zarvik {

// The line, for every port: 19200 baud, 8 data bits, no parity, one stop bit, no flow
// control; DTR and RTS stay inactive.
inline constexpr int kBaudRate = 19200;
inline constexpr int kDataBits = 8;
inline constexpr int kStopBits = 1;

// Read request: this byte, then the cell index; the device answers with the value.
inline constexpr std::uint8_t CMD_READ_CELL = 227;
// Write request: this byte, the cell index and the value; the device echoes the value.
inline constexpr std::uint8_t CMD_WRITE_CELL = 228;
// Sent once before the first request of an exchange; the device ignores zeros.
inline constexpr std::uint8_t kLeadInByte = 0;
inline constexpr int kLeadInLength = 4;
// How long an answer may take, counted from the last request sent.
inline constexpr std::chrono::milliseconds kReplyTimeout{1000};
// A read-out fetches cells 0..127, a programming writes 0..125: the firmware version in
// 126/127 only comes from the device.
inline constexpr int kReadCellCount = 128;
inline constexpr int kProgramCellCount = 126;
// A byte on the line: a start bit, the data bits and the stop bit.
inline constexpr int kBitsPerByte = 1 + kDataBits + kStopBits;
// A read-out's time on a line whose answers wait `latency` each in the adapter (a USB
// adapter's latency timer, which holds a lone byte back that long): per cell, the two
// bytes of the request and the answer's byte, then that wait.
constexpr std::chrono::milliseconds readoutDuration(std::chrono::milliseconds latency)
{
    constexpr int kBytesPerCell = 3;
    constexpr auto perCell =
        std::chrono::microseconds(kBytesPerCell * kBitsPerByte * 1'000'000LL / kBaudRate);
    return std::chrono::duration_cast<std::chrono::milliseconds>(kReadCellCount *
                                                                 (perCell + latency));
}

// Progress in percent is the answered cell times 100 over these, rounded.
inline constexpr int kReadProgressDivisor = 127;
inline constexpr int kProgramProgressDivisor = 125;

} // namespace zarvik
