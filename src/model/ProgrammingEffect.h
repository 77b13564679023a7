#pragma once

namespace zarvik {

// What a programming did to the device: nothing (nothing was sent), programmed, programmed
// and read back as sent, or failed with the device's cells in doubt.
enum class ProgrammingEffect { None, Programmed, Checked, Failed };

} // namespace zarvik
