#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace dabswell {

// One entry of the window server's list. A value that is missing (or of another type in the
// system's answer) is absent.
struct WindowInfo {
    std::optional<std::uint32_t> number;  // Linux: the X window id
    std::optional<std::int32_t> ownerPid; // Linux: _NET_WM_PID
    // Present and non-empty only when titles may be read. Linux: _NET_WM_NAME, else WM_NAME.
    std::optional<QString> name;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

// The window server's list of windows.
class WindowList {
public:
    virtual ~WindowList() = default;

    // Every window of every desktop, minimised ones included, desktop elements excluded, front
    // to back. Linux: _NET_CLIENT_LIST_STACKING reversed (else _NET_CLIENT_LIST), without
    // _NET_WM_WINDOW_TYPE_DESKTOP and _DOCK windows. Absent when the list cannot be read (no
    // display, no EWMH window manager).
    virtual std::optional<std::vector<WindowInfo>> windows() const = 0;
};

} // namespace dabswell
