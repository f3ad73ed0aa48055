#include "Platform/X11/X11AppleScript.h"

#include "Platform/Log.h"
#include "Platform/X11/RunningProcesses.h"

#include <set>

namespace dabswell::x11 {

namespace {

AppleScriptResult failure(const QString& message, int number) {
    QVariantMap error;
    error.insert(QString::fromLatin1(AppleScriptErrorKey::message), message);
    error.insert(QString::fromLatin1(AppleScriptErrorKey::number), number);
    error.insert(QString::fromLatin1(AppleScriptErrorKey::briefMessage), message);
    error.insert(QString::fromLatin1(AppleScriptErrorKey::appName),
                 QStringLiteral("System Events"));
    return {std::nullopt, error};
}

AppleScriptResult noConnection() {
    return failure(QStringLiteral("System Events got an error: Connection is invalid."), -609);
}

AppleScriptResult noProcess(const QString& name) {
    return failure(QStringLiteral("Can’t get process \"%1\".").arg(name), -1728);
}

} // namespace

AppleScriptResult X11AppleScript::execute(const SystemEventsCommand& command) {
    if (x_.hasError())
        return noConnection();
    return std::visit(
        [this](const auto& c) -> AppleScriptResult {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, KeyCodeCommand>)
                return keyCode(c);
            else if constexpr (std::is_same_v<T, FocusWindowCommand>)
                return focusWindow(c);
            else if constexpr (std::is_same_v<T, WindowNamesCommand>)
                return windowNames(c);
            else
                return probe(c);
        },
        command);
}

AppleScriptResult X11AppleScript::keyCode(const KeyCodeCommand& c) {
    if (c.keyCode != SystemEventsScript::kKeyCodeLeft &&
        c.keyCode != SystemEventsScript::kKeyCodeRight)
        return failure(QStringLiteral("No key for key code %1.").arg(c.keyCode), -1708);
    // One round trip, then the request goes out without waiting for an answer.
    const auto desktops = x_.desktops();
    if (!desktops)
        return failure(QStringLiteral("The window manager has no desktops."), -1728);
    // At either end nothing happens, as with the desktop-switch shortcuts.
    if (c.keyCode == SystemEventsScript::kKeyCodeLeft && desktops->current > 0)
        x_.requestDesktop(desktops->current - 1, *desktops);
    else if (c.keyCode == SystemEventsScript::kKeyCodeRight &&
             desktops->current + 1 < desktops->count)
        x_.requestDesktop(desktops->current + 1, *desktops);
    x_.flush();
    return {};
}

std::optional<std::vector<XWindowInfo>>
X11AppleScript::windowsOf(const QString& processName) const {
    std::set<std::int32_t> pids;
    for (const RunningProcess& p : RunningProcesses::snapshot(x_))
        if (!p.name.isEmpty() && p.name == processName)
            pids.insert(p.pid);
    if (pids.empty())
        return std::nullopt;
    std::vector<XWindowInfo> out;
    for (XWindowInfo& w : x_.windows())
        if (w.pid && pids.count(*w.pid))
            out.push_back(std::move(w));
    return out;
}

AppleScriptResult X11AppleScript::focusWindow(const FocusWindowCommand& c) {
    const auto windows = windowsOf(c.processName);
    if (!windows)
        return noProcess(c.processName);
    const auto raise = [&](const XWindowInfo& w, const char* tag) -> AppleScriptResult {
        x_.requestActivate(w.id);
        x_.flush();
        return {QString::fromLatin1(tag) + QLatin1Char('|') + w.title, std::nullopt};
    };
    for (const XWindowInfo& w : *windows)
        if (w.title == c.title)
            return raise(w, "exact");
    // Lower-cased here, in full Unicode, instead of through a shell tool.
    const QString lowerTarget = c.title.toLower();
    for (const XWindowInfo& w : *windows)
        if (w.title.toLower() == lowerTarget)
            return raise(w, "exact-ci");
    for (const XWindowInfo& w : *windows)
        if (w.title.toLower().contains(lowerTarget))
            return raise(w, "substring");
    return {QStringLiteral("no_match|"), std::nullopt};
}

AppleScriptResult X11AppleScript::windowNames(const WindowNamesCommand& c) {
    const auto windows = windowsOf(c.processName);
    if (!windows)
        return noProcess(c.processName);
    QString out;
    for (const XWindowInfo& w : *windows)
        out += QStringLiteral("  | ") + Log::escaped(w.title) + QLatin1Char('\n');
    return {out, std::nullopt};
}

AppleScriptResult X11AppleScript::probe(const AutomationProbeCommand& c) {
    // Nothing to consent to on X11: a session that answers is all the probe needs. The probed
    // process (Finder) usually does not exist here, which counts as no windows.
    const auto windows = windowsOf(c.processName);
    return {QString::number(windows ? windows->size() : 0), std::nullopt};
}

} // namespace dabswell::x11
