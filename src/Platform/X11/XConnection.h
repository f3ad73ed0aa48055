#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace dabswell::x11 {

using WindowId = std::uint32_t;

// What the window manager and the client tell about one managed client window.
struct XWindowInfo {
    WindowId id = 0;
    std::optional<std::int32_t> pid;
    // 0xFFFFFFFF = on every desktop (sticky).
    std::optional<std::uint32_t> desktop;
    bool hidden = false;
    bool skipTaskbar = false;
    // _NET_WM_WINDOW_TYPE_NORMAL, or no type at all.
    bool normalType = true;
    // _NET_WM_WINDOW_TYPE_DESKTOP or _DOCK: part of the desktop, not an application window.
    bool desktopElement = false;
    QString title;
    QString wmClassInstance;
    QString wmClassName;
    // The desktop entry the client names itself: _GTK_APPLICATION_ID (an entry id) and
    // _KDE_NET_WM_DESKTOP_FILE (an id, with or without ".desktop", or a file's path).
    QString gtkApplicationId;
    QString kdeDesktopFile;
};

enum class KeyModifier : unsigned {
    NoModifier = 0,
    Shift = 1u << 0,
    Control = 1u << 1,
    Alt = 1u << 2,
    Super = 1u << 3,
};
inline KeyModifier operator|(KeyModifier a, KeyModifier b) {
    return static_cast<KeyModifier>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline bool hasModifier(KeyModifier set, KeyModifier m) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(m)) != 0;
}

// One connection to the X server (Xlib display sharing its xcb connection) with the EWMH
// queries and requests the backend needs. Requests are sent as client messages to the root
// window, the way pagers and task bars do it; nothing here waits on the window manager except
// waitUntil, which is bounded.
class XConnection {
public:
    static constexpr std::uint32_t allDesktops = 0xFFFFFFFFu;

    // Absent when the display cannot be opened (no DISPLAY, server gone).
    static std::unique_ptr<XConnection> open(const QByteArray& displayName = {});
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // The display this connection is to, as DISPLAY names it (":1").
    QString displayName() const;

    // The connection broke (server went away); every query then answers empty.
    bool hasError() const;

    // An EWMH window manager runs: _NET_SUPPORTING_WM_CHECK names a window that names itself.
    // On a thread with an event loop, answered without a round trip while nothing has changed
    // since it was last read.
    bool hasEwmhWindowManager() const;
    QString windowManagerName() const;
    bool hasXTest() const;

    std::vector<WindowId> clientList() const;
    // Bottom to top.
    std::vector<WindowId> clientListStacking() const;
    // Every managed client window, in _NET_CLIENT_LIST order, all desktops, minimised included.
    std::vector<XWindowInfo> windows() const;
    std::optional<XWindowInfo> window(WindowId id) const;

    std::optional<WindowId> activeWindow() const;
    std::optional<std::uint32_t> currentDesktop() const;
    std::optional<std::uint32_t> numberOfDesktops() const;
    struct Desktops {
        std::uint32_t current = 0;
        std::uint32_t count = 0;
    };
    // Both of the above, asked together: one round trip. On a thread with an event loop,
    // none when they have not changed since they were last read.
    std::optional<Desktops> desktops() const;

    // Asks the window manager to show that desktop; false when it is out of range or the
    // request could not be sent.
    bool requestDesktop(std::uint32_t desktop);
    // The same for a count just read: sent and flushed without waiting for any reply.
    bool requestDesktop(std::uint32_t desktop, const Desktops& known);
    // Shows the window's desktop, un-minimises it, raises and focuses it.
    bool requestActivate(WindowId window);
    // The window of the last activation request sent within maxAge: the window manager may
    // not have acted on it yet, so _NET_ACTIVE_WINDOW does not show it.
    std::optional<WindowId> pendingActivation(std::chrono::milliseconds maxAge) const;
    bool requestRaise(WindowId window);
    // ICCCM WM_CHANGE_STATE to IconicState.
    bool requestMinimize(WindowId window);
    // Removes _NET_WM_STATE_HIDDEN and asks for the window to be mapped again.
    bool requestUnminimize(WindowId window);
    // Gives the keyboard focus to the window; false when it is not viewable or the server
    // refused.
    bool setInputFocus(WindowId window);

    // Synthetic key press and release (with the modifiers held around it) through XTest.
    bool sendKey(std::uint32_t keysym, KeyModifier modifiers);

    // Polls pred (each poll may do round trips) until it holds or the timeout passes.
    bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) const;

    bool flush();

    // The requests this connection has sent, this question's own included (it sends one, a
    // reply nobody waits for): what a call asked of the server is the difference of two
    // answers, less one.
    std::uint64_t requestCount() const;

private:
    struct Impl;
    explicit XConnection(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace dabswell::x11
