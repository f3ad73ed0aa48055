#pragma once

#include "Platform/WindowList.h"
#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

// The managed client windows of every desktop, front to back.
class X11WindowList final : public WindowList {
public:
    explicit X11WindowList(XConnection& x) : x_(x) {}
    std::optional<std::vector<WindowInfo>> windows() const override;

private:
    XConnection& x_;
};

} // namespace dabswell::x11
