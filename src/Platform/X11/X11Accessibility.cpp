#include "Platform/X11/X11Accessibility.h"

#include "Platform/Log.h"

#include <limits>

namespace dabswell::x11 {

namespace {

std::optional<WindowId> idOf(const AXWindowElement& w) {
    if (w.handle == 0 || w.handle > std::numeric_limits<WindowId>::max())
        return std::nullopt;
    return static_cast<WindowId>(w.handle);
}

int code(bool ok) {
    return ok ? AXErrorCode::success : AXErrorCode::cannotComplete;
}

} // namespace

bool X11Accessibility::isProcessTrusted() const {
    return !x_.hasError() && x_.hasEwmhWindowManager() && x_.hasXTest();
}

bool X11Accessibility::isProcessTrustedWithPrompt() {
    const bool trusted = isProcessTrusted();
    if (!trusted)
        Log::out(QStringLiteral("Accessibility: nothing to grant on X11 — needs a window manager "
                                "with EWMH support and the XTest extension"));
    return trusted;
}

std::optional<QString> X11Accessibility::untrustedReason() const {
    const QString needs = QStringLiteral("Dabswell needs a window manager with EWMH support and "
                                         "the XTest extension; there is nothing to grant on "
                                         "X11.");
    if (x_.hasError())
        return QStringLiteral("The connection to the X display is lost. ") + needs;
    if (!x_.hasEwmhWindowManager())
        return QStringLiteral("No window manager with EWMH support is running. ") + needs;
    if (!x_.hasXTest())
        return QStringLiteral("The X server lacks the XTest extension. ") + needs;
    return std::nullopt;
}

AXWindowsResult X11Accessibility::windowsOfApplication(std::int32_t pid) {
    if (x_.hasError())
        return {AXErrorCode::cannotComplete, std::nullopt};
    std::vector<AXWindowElement> out;
    for (const XWindowInfo& w : x_.windows())
        if (w.pid == pid)
            out.push_back({w.id});
    return {AXErrorCode::success, std::move(out)};
}

std::optional<QString> X11Accessibility::title(const AXWindowElement& window) {
    const auto id = idOf(window);
    if (!id)
        return std::nullopt;
    const auto info = x_.window(*id);
    if (!info)
        return std::nullopt;
    return info->title;
}

int X11Accessibility::setMinimized(const AXWindowElement& window, bool minimized) {
    const auto id = idOf(window);
    if (!id || !x_.window(*id))
        return AXErrorCode::failure;
    const bool ok = minimized ? x_.requestMinimize(*id) : x_.requestUnminimize(*id);
    x_.flush();
    return code(ok);
}

int X11Accessibility::setMain(const AXWindowElement& window, bool main) {
    const auto id = idOf(window);
    if (!id)
        return AXErrorCode::failure;
    // Nothing on X11 demotes a window from being the main one.
    if (!main)
        return AXErrorCode::success;
    const bool ok = x_.requestActivate(*id);
    x_.flush();
    return code(ok);
}

int X11Accessibility::raise(const AXWindowElement& window) {
    const auto id = idOf(window);
    if (!id)
        return AXErrorCode::failure;
    const bool ok = x_.requestRaise(*id);
    x_.flush();
    return code(ok);
}

int X11Accessibility::setFocused(const AXWindowElement& window, bool focused) {
    const auto id = idOf(window);
    if (!id)
        return AXErrorCode::failure;
    if (!focused)
        return AXErrorCode::success;
    // A window still being mapped (its desktop switching, being un-minimised) is not viewable
    // yet; the activation request already asked the window manager to focus it.
    return code(x_.setInputFocus(*id));
}

std::optional<std::uint32_t> X11Accessibility::windowNumber(const AXWindowElement& window) {
    return idOf(window);
}

} // namespace dabswell::x11
