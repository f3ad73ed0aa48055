#pragma once

#include <cstdint>

namespace dabswell {

// Virtual key codes and modifier flags of synthetic key events, in the values the stored
// behaviour uses (ANSI layout positions).
namespace VirtualKey {
inline constexpr std::uint16_t w = 13;
} // namespace VirtualKey

namespace EventFlag {
// The application-shortcut modifier. Linux: Control, the convention for application shortcuts.
inline constexpr std::uint64_t command = 0x100000;
} // namespace EventFlag

// Synthetic keyboard events posted to the session.
class KeyboardEvents {
public:
    virtual ~KeyboardEvents() = default;

    // Creates a key-down and a key-up event for the key from the HID system state source and,
    // only when both could be created, sets exactly these flags on each and posts the down and
    // then the up. False when an event could not be created (nothing was posted). Linux: XTest
    // fake key events for the keysym at that position (13 = XK_w), the flags pressed around it
    // and released after.
    virtual bool postKeyStroke(std::uint16_t virtualKey, std::uint64_t flags) = 0;
};

} // namespace dabswell
