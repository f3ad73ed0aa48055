#include "Platform/X11/SettingsPanels.h"

#include "Platform/X11/DesktopEntries.h"

#include <QStringList>
#include <array>

namespace dabswell::x11 {

namespace {
constexpr const char* kScheme = "x-apple.systempreferences:";

struct Panel {
    const char* desktop; // as XDG_CURRENT_DESKTOP names it
    const char* entry;
};

// The keyboard shortcuts panel of each desktop that has one, by its desktop entry.
constexpr std::array<Panel, 5> kKeyboardShortcuts{{
    {"GNOME", "gnome-keyboard-panel"},
    {"KDE", "kcm_keys"},
    {"XFCE", "xfce-keyboard-settings"},
    {"MATE", "mate-keybinding"},
    {"X-Cinnamon", "cinnamon-settings-keyboard"},
}};
} // namespace

bool SettingsPanels::isSettingsLink(const QString& link) {
    return link.startsWith(QLatin1String(kScheme));
}

std::optional<QString>
SettingsPanels::entryFor(const QString& link, const QString& currentDesktop,
                         const std::function<bool(const QString& id)>& installed) {
    const QString pane = link.mid(static_cast<int>(qstrlen(kScheme)));
    if (pane != QLatin1String("com.apple.preference.keyboard?Shortcuts"))
        return std::nullopt;
    const auto exists = installed ? installed : [](const QString& id) {
        return DesktopEntries::byId(id).has_value();
    };
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // This desktop's own panel first: another desktop's may be installed beside it.
    for (const QString& desktop : desktops)
        for (const Panel& p : kKeyboardShortcuts)
            if (desktop.compare(QLatin1String(p.desktop), Qt::CaseInsensitive) == 0 &&
                exists(QString::fromLatin1(p.entry)))
                return QString::fromLatin1(p.entry);
    for (const Panel& p : kKeyboardShortcuts)
        if (exists(QString::fromLatin1(p.entry)))
            return QString::fromLatin1(p.entry);
    return std::nullopt;
}

} // namespace dabswell::x11
