#pragma once

#include "Platform/ScreenCapture.h"

namespace dabswell::x11 {

// Any X client may read window titles, so access is always there.
class X11ScreenCapture final : public ScreenCapture {
public:
    bool preflightAccess() const override { return true; }
    bool requestAccess() override { return true; }
};

} // namespace dabswell::x11
