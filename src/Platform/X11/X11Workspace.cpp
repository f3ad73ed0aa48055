#include "Platform/X11/X11Workspace.h"

#include "Platform/Log.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/RunningProcesses.h"
#include "Platform/X11/SettingsPanels.h"
#include "Platform/X11/UriLauncher.h"

namespace dabswell::x11 {

namespace {

RunningApplication toApplication(const RunningProcess& p) {
    RunningApplication app;
    app.processIdentifier = p.pid;
    app.bundleIdentifier = p.bundleId;
    if (!p.name.isEmpty())
        app.localizedName = p.name;
    app.activationPolicy = p.regular ? ActivationPolicy::regular : ActivationPolicy::accessory;
    app.isHidden = p.hidden;
    app.isActive = p.active;
    return app;
}

std::optional<RunningProcess> processOf(const XConnection& x, std::int32_t pid) {
    for (RunningProcess& p : RunningProcesses::snapshot(x))
        if (p.pid == pid)
            return std::move(p);
    return std::nullopt;
}

} // namespace

std::vector<RunningApplication> X11Workspace::runningApplications() const {
    std::vector<RunningApplication> out;
    for (const RunningProcess& p : RunningProcesses::snapshot(x_))
        out.push_back(toApplication(p));
    return out;
}

bool X11Workspace::activate(const RunningApplication& app) {
    const std::vector<RunningProcess> processes = RunningProcesses::snapshot(x_);
    const RunningProcess* p = nullptr;
    for (const RunningProcess& q : processes)
        if (q.pid == app.processIdentifier)
            p = &q;
    if (!p || p->windows.empty())
        return false;
    // One application may run as several processes here (one per window, as xterm does).
    // When one of its windows was just brought forward or is in front, the application is
    // already active: activating another of its windows would take the focus from it.
    const auto pending = x_.pendingActivation(std::chrono::milliseconds(1000));
    const auto active = x_.activeWindow();
    for (const RunningProcess& q : processes) {
        const bool sameApp = q.pid == p->pid || (p->bundleId && q.bundleId == p->bundleId);
        if (!sameApp)
            continue;
        for (WindowId w : q.windows) {
            if (w == pending)
                return true;
            if (w == active)
                return true;
        }
    }
    // The window on top of its stack is the one the user last worked in.
    const bool sent = x_.requestActivate(p->windows.back());
    x_.flush();
    return sent;
}

bool X11Workspace::hide(const RunningApplication& app) {
    const auto p = processOf(x_, app.processIdentifier);
    if (!p)
        return false;
    bool any = false;
    for (WindowId w : p->windows)
        any = x_.requestMinimize(w) || any;
    x_.flush();
    return any;
}

std::optional<QString> X11Workspace::urlForApplication(const QString& bundleIdentifier) const {
    const auto entry = DesktopEntries::byId(bundleIdentifier);
    if (!entry)
        return std::nullopt;
    return entry->path;
}

void X11Workspace::openApplication(const QString& applicationPath) {
    const auto entry = DesktopEntries::byPath(applicationPath);
    if (!entry) {
        Log::out(QStringLiteral("Workspace: not an application entry: ") + applicationPath);
        return;
    }
    for (const RunningProcess& p : RunningProcesses::snapshot(x_)) {
        if (p.bundleId == entry->id && !p.windows.empty()) {
            x_.requestActivate(p.windows.back());
            x_.flush();
            return;
        }
    }
    const QString error = DesktopEntries::launchPath(entry->path, x_.displayName());
    if (!error.isEmpty())
        Log::out(QStringLiteral("Workspace: could not launch ") + entry->id + QStringLiteral(": ") +
                 error);
}

OpenResult X11Workspace::openUrl(const QUrl& url) {
    const QString link = url.toString(QUrl::FullyEncoded);
    if (SettingsPanels::isSettingsLink(link)) {
        const std::optional<QString> panel =
            SettingsPanels::entryFor(link, qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
        if (!panel) {
            Log::out(QStringLiteral("Workspace: no settings panel on this desktop for ") + link);
            return {OpenResult::Outcome::noSettingsPanel,
                    QStringLiteral("no settings panel on this desktop for ") + link};
        }
        const QString error = DesktopEntries::launch(*panel, x_.displayName());
        if (error.isEmpty()) {
            Log::out(QStringLiteral("Workspace: opened ") + *panel + QStringLiteral(" for ") +
                     link);
            return {};
        }
        Log::out(QStringLiteral("Workspace: could not open ") + *panel + QStringLiteral(": ") +
                 error);
        return {OpenResult::Outcome::failed, error};
    }
    const QString error = UriLauncher::openUri(link);
    if (error.isEmpty())
        return {};
    Log::out(QStringLiteral("Workspace: could not open link: ") + error);
    return {OpenResult::Outcome::failed, error};
}

OpenResult X11Workspace::activateFileViewerSelecting(const QList<QUrl>& fileUrls) {
    OpenResult result;
    for (const QUrl& url : fileUrls) {
        QString error;
        if (!url.isLocalFile())
            error = QStringLiteral("not a local file: ") + url.toString(QUrl::FullyEncoded);
        else
            error = UriLauncher::revealFile(url.toLocalFile());
        if (error.isEmpty())
            continue;
        Log::out(QStringLiteral("Workspace: could not show file: ") + error);
        result = {OpenResult::Outcome::failed, error};
    }
    return result;
}

} // namespace dabswell::x11
