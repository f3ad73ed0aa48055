#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace dabswell::x11 {

// System Settings links and the desktops' own settings panels that stand for them. Only the
// keyboard shortcuts have a counterpart here; the privacy panes have none, since X11 asks no
// permission for what they grant.
class SettingsPanels {
public:
    static bool isSettingsLink(const QString& link);
    // The desktop-entry id (without ".desktop") of the installed panel for this link: the one
    // of the desktop named in currentDesktop (XDG_CURRENT_DESKTOP, colon-separated) first, then
    // any other installed one. Absent when the link has no counterpart or none is installed.
    // installed: whether an entry with this id exists; by default the XDG application folders.
    static std::optional<QString>
    entryFor(const QString& link, const QString& currentDesktop,
             const std::function<bool(const QString& id)>& installed = {});
};

} // namespace dabswell::x11
