#pragma once

#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/XConnection.h"

#include <optional>
#include <vector>

namespace dabswell::x11 {

// A process that owns client windows, as a running application.
struct RunningProcess {
    std::int32_t pid = 0;
    // The desktop entry it was matched to; absent when none matches.
    std::optional<QString> bundleId;
    // The entry's name, else the window class; empty when neither.
    QString name;
    QString entryPath;
    QString executablePath;
    // Its client windows, bottom to top.
    std::vector<WindowId> windows;
    // Has a normal window that a task bar shows.
    bool regular = false;
    // Every one of its client windows is minimised.
    bool hidden = false;
    // One of its windows is _NET_ACTIVE_WINDOW.
    bool active = false;
};

class RunningProcesses {
public:
    // One snapshot of the session: processes in the order their first window was managed.
    static std::vector<RunningProcess> snapshot(const XConnection& x);
    static std::vector<RunningProcess> snapshot(const XConnection& x,
                                                const std::vector<DesktopEntry>& entries);

    // The entry for a process by its first window: the entry the window names itself
    // (_GTK_APPLICATION_ID, then _KDE_NET_WM_DESKTOP_FILE), else the rules below.
    static std::optional<DesktopEntry> match(const std::vector<DesktopEntry>& entries,
                                             const XWindowInfo& window, const QString& executable);
    // The entry a window property names: an entry id, with or without ".desktop", or the
    // path of the entry's file.
    static std::optional<DesktopEntry> named(const std::vector<DesktopEntry>& entries,
                                             const QString& name);
    // The entry for a process: StartupWMClass first, then the window class against the entry's
    // id or program name, then the process's program against the entry's program.
    static std::optional<DesktopEntry> match(const std::vector<DesktopEntry>& entries,
                                             const QString& wmClassInstance,
                                             const QString& wmClassName, const QString& executable);

    static QString executablePath(std::int32_t pid);
};

} // namespace dabswell::x11
