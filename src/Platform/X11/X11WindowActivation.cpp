#include "Platform/X11/X11WindowActivation.h"

namespace dabswell::x11 {

bool X11WindowActivation::bringForward(WindowId window) {
    const auto info = x_.window(window);
    if (!info)
        return false;
    if (info->hidden)
        x_.requestUnminimize(window);
    // Switches to the window's desktop and asks for it to be the active window.
    const bool ok = x_.requestActivate(window);
    x_.requestRaise(window);
    x_.flush();
    return ok;
}

bool X11WindowActivation::isOnScreen(WindowId window) const {
    const auto info = x_.window(window);
    if (!info || info->hidden)
        return false;
    const auto current = x_.currentDesktop();
    return !info->desktop || *info->desktop == XConnection::allDesktops || !current ||
           *info->desktop == *current;
}

} // namespace dabswell::x11
