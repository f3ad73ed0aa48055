#include "Platform/X11/X11KeyboardEvents.h"

#include "Platform/X11/MacKeyMap.h"

namespace dabswell::x11 {

namespace {
constexpr std::uint64_t shiftFlag = 0x20000;
constexpr std::uint64_t controlFlag = 0x40000;
constexpr std::uint64_t optionFlag = 0x80000;
} // namespace

bool X11KeyboardEvents::postKeyStroke(std::uint16_t virtualKey, std::uint64_t flags) {
    const auto keysym = keysymForMacKeyCode(virtualKey);
    if (!keysym)
        return false;
    KeyModifier mods = KeyModifier::NoModifier;
    if (flags & (EventFlag::command | controlFlag))
        mods = mods | KeyModifier::Control;
    if (flags & shiftFlag)
        mods = mods | KeyModifier::Shift;
    if (flags & optionFlag)
        mods = mods | KeyModifier::Alt;
    return x_.sendKey(*keysym, mods);
}

} // namespace dabswell::x11
