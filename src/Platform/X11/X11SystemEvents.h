#pragma once

#include "Platform/X11/XConnection.h"

#include <QString>

namespace dabswell::x11 {

// What the scripts sent to System Events do, carried out on the X session: a key code with
// modifiers (Control+Left/Right = one desktop left/right, no wrap-around), the three-pass
// window focus of a process, the list of a process's window names and the Automation probe.
// Window titles are only compared, never interpreted.
class X11SystemEvents {
public:
    struct Reply {
        bool ok = false;
        // The script's result text when ok, else the error message.
        QString text;
    };

    explicit X11SystemEvents(XConnection& x) : x_(x) {}

    Reply keyCode(std::uint16_t code, bool control, bool shift, bool option, bool command);
    // Raises the first window of the process named processName whose title equals title,
    // else equals it ignoring case, else contains it ignoring case. Replies "exact|<name>",
    // "exact-ci|<name>", "substring|<name>" or "no_match|".
    Reply focusWindow(const QString& processName, const QString& title);
    // "  | <name>\n" for every window of the process, front to back.
    Reply windowNames(const QString& processName);
    // The Automation probe: the session answers.
    Reply probe();

private:
    // The process's windows front to back; absent when no process has that name.
    std::optional<std::vector<XWindowInfo>> windowsOf(const QString& processName) const;

    XConnection& x_;
};

} // namespace dabswell::x11
