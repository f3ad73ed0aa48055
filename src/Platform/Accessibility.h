#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace dabswell {

// An opaque handle to one window element of an application. Linux: the X window id of a client
// window.
struct AXWindowElement {
    std::uint64_t handle = 0;

    friend bool operator==(const AXWindowElement&, const AXWindowElement&) = default;
};

// Accessibility error codes as the callers log them. 0 is success.
namespace AXErrorCode {
inline constexpr int success = 0;
inline constexpr int failure = -25200;
inline constexpr int cannotComplete = -25204;
inline constexpr int notImplemented = -25208;
} // namespace AXErrorCode

// The answer to reading an application's "AXWindows".
struct AXWindowsResult {
    int error = AXErrorCode::success;
    // Absent when the call failed or gave no list; may be present and empty.
    std::optional<std::vector<AXWindowElement>> windows;

    friend bool operator==(const AXWindowsResult&, const AXWindowsResult&) = default;
};

// Accessibility: trust, window elements and their attributes. Every setter returns its error
// code; callers may ignore it.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Linux: an X11 display is open, its window manager is EWMH-compliant
    // (_NET_SUPPORTING_WM_CHECK) and XTest is present.
    virtual bool isProcessTrusted() const = 0;
    // The same check, asking the system to show its consent prompt when not trusted. Linux: no
    // prompt exists; returns isProcessTrusted().
    virtual bool isProcessTrustedWithPrompt() = 0;
    // Why the process is not trusted, in a sentence for the user; absent when it is.
    virtual std::optional<QString> untrustedReason() const = 0;

    // The "AXWindows" of the application element of this process. Linux: the client windows of
    // _NET_CLIENT_LIST whose _NET_WM_PID is pid, in list order; a pid without windows gives an
    // empty list, no X connection gives cannotComplete and no list.
    virtual AXWindowsResult windowsOfApplication(std::int32_t pid) = 0;
    // "AXTitle" when it is a text. Linux: _NET_WM_NAME, else WM_NAME; absent when unreadable.
    virtual std::optional<QString> title(const AXWindowElement& window) = 0;

    // Linux: false = _NET_WM_STATE remove _NET_WM_STATE_HIDDEN and map; true = iconify.
    virtual int setMinimized(const AXWindowElement& window, bool minimized) = 0;
    // Linux: true = _NET_ACTIVE_WINDOW request for the window (switching to its desktop).
    virtual int setMain(const AXWindowElement& window, bool main) = 0;
    // Linux: _NET_RESTACK_WINDOW / XRaiseWindow on top of its stack.
    virtual int raise(const AXWindowElement& window) = 0;
    // Linux: true = XSetInputFocus on the window after it is mapped.
    virtual int setFocused(const AXWindowElement& window, bool focused) = 0;

    // Whether the window-number lookup exists on this system. Callers resolve it once and keep
    // the answer. Linux: always true.
    virtual bool resolveWindowNumberLookup() = 0;
    // The window-server number of a window element; absent on failure. Linux: the X window id.
    virtual std::optional<std::uint32_t> windowNumber(const AXWindowElement& window) = 0;
};

} // namespace dabswell
