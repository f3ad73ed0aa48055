#pragma once

#include "Platform/AppleScript.h"
#include "Platform/X11/XConnection.h"

namespace dabswell::x11 {

// What the scripts sent to System Events do, carried out on the X session: Control+Left/Right
// moves one desktop left/right (no wrap-around), the three-pass window focus of a process, the
// list of a process's window names and the Automation probe. Window titles are only compared,
// never interpreted; no shell is started.
class X11AppleScript final : public AppleScript {
public:
    explicit X11AppleScript(XConnection& x) : x_(x) {}

    AppleScriptResult execute(const SystemEventsCommand& command) override;

private:
    AppleScriptResult keyCode(const KeyCodeCommand& c);
    AppleScriptResult focusWindow(const FocusWindowCommand& c);
    AppleScriptResult windowNames(const WindowNamesCommand& c);
    AppleScriptResult probe(const AutomationProbeCommand& c);
    // The windows of every process with that name, in client-list order; absent when no
    // process has that name. Linux runs one process per window of some programs (xterm), so
    // all of them count as the one application System Events would see.
    std::optional<std::vector<XWindowInfo>> windowsOf(const QString& processName) const;

    XConnection& x_;
};

} // namespace dabswell::x11
