#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zarvik::sim {

inline constexpr int kCells = 128;

// Fault behaviour chosen on the command line.
struct Faults
{
    bool silent = false;       // never answer
    int stopAfter = -1;        // answer nothing after having answered this cell
    int wrongEcho = -1;        // the first write of this cell is echoed with a wrong byte
    bool thenRight = false;    // ... followed by the right byte in the same answer
    int corrupt = -1;          // every write of this cell echoes the value but stores value + 1
    int stopAfterAnswers = -1; // answer nothing after this many answers in all
    int extraByte = -1;        // the answer for this cell comes with a second byte behind it
    bool loopback = false;     // no device: the line returns every byte as sent (a test plug)
};

struct Answer
{
    std::vector<std::uint8_t> bytes;
    int cell = 0; // -1 for the bytes a loopback returns
};

// The device's side of the protocol (the link's Protocol.h): takes the received bytes one at a
// time and produces the answer when a request is complete. Bytes outside a request (the
// lead-in zeros among them) are ignored.
class Device
{
public:
    explicit Device(const Faults &faults) : m_faults(faults) {}

    std::array<std::uint8_t, kCells> cells{};

    std::optional<Answer> feed(std::uint8_t byte);

private:
    enum class State { Idle, ReadIndex, WriteIndex, WriteValue };

    std::optional<Answer> answer(int cell, std::vector<std::uint8_t> bytes);

    Faults m_faults;
    State m_state = State::Idle;
    int m_index = 0;
    bool m_stopped = false;
    int m_answers = 0;
    bool m_wrongEchoDone = false;
};

} // namespace zarvik::sim
