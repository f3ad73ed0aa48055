#pragma once

#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

// Brings one of this program's own windows forward as the window manager understands it: out
// of the iconic state, onto its desktop, active and raised. Qt's raise and activate do neither
// for a minimised window (it is unmapped) or one on another desktop.
class X11WindowActivation {
public:
    explicit X11WindowActivation(XConnection& x) : x_(x) {}

    // False when the window manager does not manage the window (yet).
    bool bringForward(WindowId window);
    // Managed, not minimised, and on the desktop shown now (or on every desktop).
    bool isOnScreen(WindowId window) const;

private:
    XConnection& x_;
};

} // namespace dabswell::x11
