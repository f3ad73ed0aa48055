#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <optional>
#include <vector>

namespace dabswell {

// How an application takes part in the desktop.
enum class ActivationPolicy {
    regular,    // ordinary application with windows the user works in
    accessory,  // menus or panels only (tray tools, docks)
    prohibited, // background agent without any window
};

// A snapshot of one running application, taken when it was listed. Acting on it goes through
// the Workspace, by process identifier.
struct RunningApplication {
    std::int32_t processIdentifier = 0;
    // Linux: the desktop-entry id without ".desktop" (e.g. "org.gnome.Nautilus"); absent when the
    // process could not be matched to a desktop entry.
    std::optional<QString> bundleIdentifier;
    // Linux: the desktop entry's localised Name, else WM_CLASS's class part; absent when neither.
    std::optional<QString> localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    // Linux: every client window of the process is minimised (_NET_WM_STATE_HIDDEN).
    bool isHidden = false;
    // Linux: the process owns _NET_ACTIVE_WINDOW.
    bool isActive = false;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

// What became of a link or file handed to the desktop.
struct OpenResult {
    enum class Outcome {
        opened,
        // A System Settings link this desktop has no counterpart panel for.
        noSettingsPanel,
        // Nothing could show it (no handler, no file manager, the panel did not start).
        failed,
    };
    Outcome outcome = Outcome::opened;
    QString error; // why, when not opened

    bool opened() const { return outcome == Outcome::opened; }
    friend bool operator==(const OpenResult&, const OpenResult&) = default;
};

// The workspace: running applications, launching, links, the file manager.
class Workspace {
public:
    virtual ~Workspace() = default;

    // Linux: every process that owns a client window (_NET_CLIENT_LIST + _NET_WM_PID), in
    // _NET_CLIENT_LIST order of each process's first window, matched to desktop entries.
    virtual std::vector<RunningApplication> runningApplications() const = 0;
    // Those with exactly this bundle identifier, in runningApplications() order.
    virtual std::vector<RunningApplication>
    runningApplications(const QString& bundleIdentifier) const;
    // The running application with this process identifier, if any.
    virtual std::optional<RunningApplication> runningApplication(std::int32_t pid) const;

    // Brings the application forward. Linux: _NET_ACTIVE_WINDOW (source 2) on its topmost client
    // window, switching _NET_CURRENT_DESKTOP to that window's desktop first. False when it has no
    // window or is gone.
    virtual bool activate(const RunningApplication& app) = 0;
    // Linux: minimises every client window of the process (WM_CHANGE_STATE IconicState). True
    // when the request was sent for at least one window.
    virtual bool hide(const RunningApplication& app) = 0;

    // The installed application with this bundle identifier: Linux: the path of the desktop
    // entry "<id>.desktop" found in the XDG application folders (first in XDG order); absent
    // when there is none or it is not a launchable application entry.
    virtual std::optional<QString> urlForApplication(const QString& bundleIdentifier) const = 0;
    // Launches the application entry at this path (as from urlForApplication or the application
    // folders). Fire-and-forget: nothing waits and a later failure is not reported. As on the
    // other platform, an application that is already running is brought forward instead of
    // started a second time (Linux: activate its running instance when one matches the entry,
    // else g_desktop_app_info_launch, never through a shell).
    virtual void openApplication(const QString& applicationPath) = 0;

    // Opens a link. Linux: an "x-apple.systempreferences:" link opens the desktop's own panel
    // where one exists (the keyboard shortcuts panel of GNOME, KDE, Xfce, MATE or Cinnamon,
    // found by its desktop entry) and is noSettingsPanel otherwise; other schemes go to the
    // desktop's URL handler (GIO, without a shell).
    virtual OpenResult openUrl(const QUrl& url) = 0;
    // Shows these files selected in the file manager. Linux: org.freedesktop.FileManager1
    // ShowItems over the session bus, falling back to opening the parent folder. Failed when
    // any of them could not be shown.
    virtual OpenResult activateFileViewerSelecting(const QList<QUrl>& fileUrls) = 0;
};

} // namespace dabswell
