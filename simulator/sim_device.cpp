/*
 * Plays the device's side of the protocol one byte at a time, with configurable faults. feed()
 * follows a request through m_state and, once it is complete, passes cell and bytes to answer(),
 * where the faults that silence or lengthen an answer apply.
 */
#include "sim_device.h"

#include "Protocol.h"

namespace zarvik::sim {

std::optional<Answer> Device::feed(std::uint8_t byte)
{
    if (m_faults.loopback)
        return Answer{{byte}, -1};
    switch (m_state) {
    case State::Idle:
        if (byte == CMD_READ_CELL)
            m_state = State::ReadIndex;
        else if (byte == CMD_WRITE_CELL)
            m_state = State::WriteIndex;
        return std::nullopt;
    case State::ReadIndex:
        m_state = State::Idle;
        if (byte >= kCells)
            return std::nullopt;
        return answer(byte, {cells[byte]});
    case State::WriteIndex:
        m_index = byte;
        m_state = State::WriteValue;
        return std::nullopt;
    case State::WriteValue:
        m_state = State::Idle;
        // The range is tested only now, after the value has been consumed; otherwise the value of
        // a refused write would be taken for a command.
        if (m_index >= kCells)
            return std::nullopt;
        cells[m_index] = m_index == m_faults.corrupt ? static_cast<std::uint8_t>(byte + 1) : byte;
        if (m_index == m_faults.wrongEcho && !m_wrongEchoDone) {
            m_wrongEchoDone = true;
            std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(byte + 1)};
            if (m_faults.thenRight)
                bytes.push_back(byte);
            return answer(m_index, std::move(bytes));
        }
        return answer(m_index, {byte});
    }
    return std::nullopt;
}

std::optional<Answer> Device::answer(int cell, std::vector<std::uint8_t> bytes)
{
    if (m_faults.silent || m_stopped)
        return std::nullopt;
    // The answer that reaches a limit is still sent: with stopAfterAnswers 2 the second goes out,
    // the third does not.
    if (cell == m_faults.stopAfter || ++m_answers == m_faults.stopAfterAnswers)
        m_stopped = true;
    if (cell == m_faults.extraByte)
        bytes.push_back(static_cast<std::uint8_t>(~bytes.back()));
    return Answer{std::move(bytes), cell};
}

} // namespace zarvik::sim
