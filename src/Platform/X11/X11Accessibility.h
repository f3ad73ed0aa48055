#pragma once

#include "Platform/Accessibility.h"
#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

// Window elements are the client windows of a process; their attributes map to EWMH state and
// requests. Trust means the session can be acted on: an EWMH window manager and XTest.
class X11Accessibility final : public Accessibility {
public:
    explicit X11Accessibility(XConnection& x) : x_(x) {}

    bool isProcessTrusted() const override;
    bool isProcessTrustedWithPrompt() override;
    std::optional<QString> untrustedReason() const override;
    AXWindowsResult windowsOfApplication(std::int32_t pid) override;
    std::optional<QString> title(const AXWindowElement& window) override;
    int setMinimized(const AXWindowElement& window, bool minimized) override;
    int setMain(const AXWindowElement& window, bool main) override;
    int raise(const AXWindowElement& window) override;
    int setFocused(const AXWindowElement& window, bool focused) override;
    bool resolveWindowNumberLookup() override { return true; }
    std::optional<std::uint32_t> windowNumber(const AXWindowElement& window) override;

private:
    XConnection& x_;
};

} // namespace dabswell::x11
