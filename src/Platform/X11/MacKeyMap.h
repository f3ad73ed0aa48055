#pragma once

#include <cstdint>
#include <optional>

namespace dabswell::x11 {

// The X keysym for a Mac virtual key code (ANSI layout positions): letters, digits,
// punctuation, the editing keys, arrows and F1-F12. Absent for codes without a counterpart.
std::optional<std::uint32_t> keysymForMacKeyCode(std::uint16_t keyCode);

} // namespace dabswell::x11
