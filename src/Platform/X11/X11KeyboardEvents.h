#pragma once

#include "Platform/KeyboardEvents.h"
#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

// Synthetic key strokes through XTest; the Command flag is Control.
class X11KeyboardEvents final : public KeyboardEvents {
public:
    explicit X11KeyboardEvents(XConnection& x) : x_(x) {}
    bool postKeyStroke(std::uint16_t virtualKey, std::uint64_t flags) override;

private:
    XConnection& x_;
};

} // namespace dabswell::x11
