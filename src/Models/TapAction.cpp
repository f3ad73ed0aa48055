#include "Models/TapAction.h"

namespace dabswell::TapActions {

namespace {
struct Row {
    TapAction action;
    const char* raw;
    const char* display;
    const char* symbol;
};
constexpr Row kRows[] = {
    {TapAction::none, "none", "No Action", "nosign"},
    {TapAction::switchDesktopLeft, "switchDesktopLeft", "Switch Desktop Left", "arrow.left.circle"},
    {TapAction::switchDesktopRight, "switchDesktopRight", "Switch Desktop Right",
     "arrow.right.circle"},
    {TapAction::closeWindow, "closeWindow", "Close Window", "xmark.square"},
    {TapAction::openApp, "openApp", "Open App", "app.badge"},
    {TapAction::focusWindow, "focusWindow", "Focus Specific Window", "macwindow.on.rectangle"},
    {TapAction::hideAll, "hideAll", "Hide Everything", "eye.slash"},
    {TapAction::toggleDabswell, "toggleDabswell", "Toggle Dabswell", "power.circle"},
    {TapAction::customCommand, "customCommand", "Custom Command", "terminal"},
};
const Row& row(TapAction action) {
    return kRows[static_cast<int>(action)];
}
} // namespace

QString rawValue(TapAction action) {
    return QString::fromLatin1(row(action).raw);
}

std::optional<TapAction> fromRawValue(const QString& raw) {
    for (const Row& r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.action;
    return std::nullopt;
}

QString displayName(TapAction action) {
    return QString::fromUtf8(row(action).display);
}
QString symbolName(TapAction action) {
    return QString::fromLatin1(row(action).symbol);
}

} // namespace dabswell::TapActions
