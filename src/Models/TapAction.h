#pragma once

#include <QString>
#include <array>
#include <optional>

namespace dabswell {

// What a binding fires. The raw value is the case name, also its JSON form.
enum class TapAction {
    none,
    switchDesktopLeft,
    switchDesktopRight,
    closeWindow,
    openApp,
    focusWindow,
    hideAll,
    toggleDabswell,
    customCommand,
};

namespace TapActions {
// All cases in their listing order.
inline constexpr std::array<TapAction, 9> allCases = {
    TapAction::none,        TapAction::switchDesktopLeft, TapAction::switchDesktopRight,
    TapAction::closeWindow, TapAction::openApp,           TapAction::focusWindow,
    TapAction::hideAll,     TapAction::toggleDabswell,    TapAction::customCommand,
};

QString rawValue(TapAction action);
// Exact, case-sensitive; anything else is absent.
std::optional<TapAction> fromRawValue(const QString& raw);
QString displayName(TapAction action);
QString symbolName(TapAction action);
} // namespace TapActions

} // namespace dabswell
