#include "Platform/X11/X11SystemEvents.h"

#include "Platform/X11/MacKeyMap.h"
#include "Platform/X11/RunningProcesses.h"

#include <map>
#include <set>

namespace dabswell::x11 {

namespace {
constexpr std::uint16_t leftArrow = 123;
constexpr std::uint16_t rightArrow = 124;

QString noProcess(const QString& name) {
    return QStringLiteral("System Events got an error: Can’t get process \"%1\".").arg(name);
}
} // namespace

X11SystemEvents::Reply X11SystemEvents::keyCode(std::uint16_t code, bool control, bool shift,
                                                bool option, bool command) {
    if (x_.hasError())
        return {false, QStringLiteral("the X display is gone")};
    const bool desktopMove = control && !shift && !option && !command;
    if (desktopMove && (code == leftArrow || code == rightArrow)) {
        const auto current = x_.currentDesktop();
        const auto count = x_.numberOfDesktops();
        if (!current || !count)
            return {false, QStringLiteral("the window manager has no desktops")};
        // At either end nothing happens, as with the desktop-switch shortcuts.
        if (code == leftArrow && *current > 0)
            x_.requestDesktop(*current - 1);
        else if (code == rightArrow && *current + 1 < *count)
            x_.requestDesktop(*current + 1);
        x_.flush();
        return {true, {}};
    }
    const auto keysym = keysymForMacKeyCode(code);
    if (!keysym)
        return {false, QStringLiteral("no key for key code %1").arg(code)};
    KeyModifier mods = KeyModifier::NoModifier;
    if (control || command)
        mods = mods | KeyModifier::Control;
    if (shift)
        mods = mods | KeyModifier::Shift;
    if (option)
        mods = mods | KeyModifier::Alt;
    if (!x_.sendKey(*keysym, mods))
        return {false, QStringLiteral("the key could not be sent")};
    return {true, {}};
}

std::optional<std::vector<XWindowInfo>>
X11SystemEvents::windowsOf(const QString& processName) const {
    std::set<std::int32_t> pids;
    for (const RunningProcess& p : RunningProcesses::snapshot(x_))
        if (p.name == processName)
            pids.insert(p.pid);
    if (pids.empty())
        return std::nullopt;
    std::map<WindowId, XWindowInfo> byId;
    for (XWindowInfo& w : x_.windows())
        if (w.pid && pids.count(*w.pid))
            byId.emplace(w.id, std::move(w));
    std::vector<XWindowInfo> out;
    const std::vector<WindowId> stacking = x_.clientListStacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        auto found = byId.find(*it);
        if (found != byId.end()) {
            out.push_back(std::move(found->second));
            byId.erase(found);
        }
    }
    // Windows the stacking list does not know (yet) come last.
    for (auto& [id, w] : byId)
        out.push_back(std::move(w));
    return out;
}

X11SystemEvents::Reply X11SystemEvents::focusWindow(const QString& processName,
                                                    const QString& title) {
    const auto windows = windowsOf(processName);
    if (!windows)
        return {false, noProcess(processName)};
    const auto raise = [&](const XWindowInfo& w, const char* tag) -> Reply {
        x_.requestActivate(w.id);
        x_.flush();
        return {true, QString::fromLatin1(tag) + QLatin1Char('|') + w.title};
    };
    for (const XWindowInfo& w : *windows)
        if (w.title == title)
            return raise(w, "exact");
    const QString lowerTarget = title.toLower();
    for (const XWindowInfo& w : *windows)
        if (w.title.toLower() == lowerTarget)
            return raise(w, "exact-ci");
    for (const XWindowInfo& w : *windows)
        if (w.title.toLower().contains(lowerTarget))
            return raise(w, "substring");
    return {true, QStringLiteral("no_match|")};
}

X11SystemEvents::Reply X11SystemEvents::windowNames(const QString& processName) {
    const auto windows = windowsOf(processName);
    if (!windows)
        return {false, noProcess(processName)};
    QString out;
    for (const XWindowInfo& w : *windows)
        out += QStringLiteral("  | ") + w.title + QLatin1Char('\n');
    return {true, out};
}

X11SystemEvents::Reply X11SystemEvents::probe() {
    if (x_.hasError())
        return {false, QStringLiteral("the X display is gone")};
    return {true, QString::number(x_.clientList().size())};
}

} // namespace dabswell::x11
