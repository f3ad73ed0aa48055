#include "Managers/ActionExecutor.h"

#include "Helpers/CGEventHelper.h"
#include "Models/Trimming.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <memory>

namespace dabswell {
namespace {

constexpr double kFocusDelayWhenActive = 0.0;
constexpr double kFocusDelayAfterSpaceSwitch = 0.35;

} // namespace

ActionExecutor::ActionExecutor(PlatformServices& platform, Clock& clock,
                               std::optional<QString> ownBundleIdentifier,
                               std::optional<std::int32_t> ownProcessId)
    : platform_(platform), clock_(clock), ownBundleIdentifier_(std::move(ownBundleIdentifier)),
      ownProcessId_(ownProcessId ? ownProcessId : std::int32_t(QCoreApplication::applicationPid())),
      focuser_(platform) {}

ActionExecutor::~ActionExecutor() {
    for (const auto id : pending_)
        clock_.cancel(id);
}

QString ActionExecutor::execute(TapAction action, std::optional<QString> appName,
                                std::optional<QString> windowTitle,
                                std::optional<std::uint32_t> targetWindowID) {
    // The action's requests go out first; its lines, the trust line first, follow together.
    Log::Hold lines(Log::Stream::Out);
    const bool trusted = platform_.accessibility.isProcessTrusted();
    Log::out(QStringLiteral("ActionExecutor: AXIsProcessTrusted = ") + Log::boolText(trusted));
    if (!trusted) {
        platform_.accessibility.isProcessTrustedWithPrompt();
        return QStringLiteral("⚠️ Accessibility NOT granted — prompted user");
    }

    switch (action) {
    case TapAction::none:
        return QStringLiteral("No action");
    case TapAction::switchDesktopLeft:
        CGEventHelper::switchDesktop(platform_.appleScript, CGEventHelper::Direction::left);
        return QStringLiteral("Switching left");
    case TapAction::switchDesktopRight:
        CGEventHelper::switchDesktop(platform_.appleScript, CGEventHelper::Direction::right);
        return QStringLiteral("Switching right");
    case TapAction::closeWindow:
        return closeWindow();
    case TapAction::openApp:
        if (!appName || appName->isEmpty())
            return QStringLiteral("No app name specified");
        return executeOpenApp(*appName);
    case TapAction::focusWindow:
        return executeFocusWindowEntry(appName, windowTitle, targetWindowID);
    case TapAction::hideAll:
        return executeHideAll();
    case TapAction::toggleDabswell:
        return QStringLiteral("Toggle Dabswell (should be intercepted by AppCoordinator)");
    case TapAction::customCommand:
        return QStringLiteral("Custom command (not implemented)");
    }
    return QStringLiteral("No action");
}

QString ActionExecutor::closeWindow() {
    // Events that cannot be created are skipped; the result stays the same.
    platform_.keyboardEvents.postKeyStroke(VirtualKey::w, EventFlag::command);
    return QStringLiteral("Closing window");
}

QString ActionExecutor::executeOpenApp(const QString& name) {
    if (const auto path = platform_.workspace.urlForApplication(name)) {
        platform_.workspace.openApplication(*path);
        return QStringLiteral("Opening ") + name;
    }
    const auto found = findApplicationByName(name);
    if (!found)
        return QStringLiteral("Could not find application: ") + name;
    platform_.workspace.openApplication(*found);
    return QStringLiteral("Opening ") + applicationDisplayName(*found);
}

std::optional<QString> ActionExecutor::findApplicationByName(const QString& name) const {
    const QString query = name.toLower();
    const auto entries = platform_.applicationFolders.listEntries();
    if (!entries)
        return std::nullopt;
    const QString suffix = QString::fromLatin1(ApplicationFolders::kEntrySuffix);
    for (const auto& entry : *entries) {
        const QString lower = entry.name.toLower();
        if (!entry.isApplication || !lower.endsWith(suffix))
            continue;
        if (lower.chopped(suffix.size()).contains(query))
            return entry.path;
    }
    return std::nullopt;
}

QString ActionExecutor::applicationDisplayName(const QString& applicationPath) const {
    if (const auto info = platform_.applicationFolders.bundleInfo(applicationPath)) {
        if (info->displayName && !info->displayName->isEmpty())
            return *info->displayName;
        if (info->executable && !info->executable->isEmpty())
            return *info->executable;
    }
    const QString fileName = QFileInfo(applicationPath).fileName();
    const QString suffix = QString::fromLatin1(ApplicationFolders::kEntrySuffix);
    return fileName.endsWith(suffix, Qt::CaseInsensitive) ? fileName.chopped(suffix.size())
                                                          : fileName;
}

QString ActionExecutor::executeFocusWindowEntry(const std::optional<QString>& appName,
                                                const std::optional<QString>& windowTitle,
                                                std::optional<std::uint32_t> targetWindowID) {
    if (!appName || appName->isEmpty())
        return QStringLiteral("No app specified");
    const QString& bundleId = *appName;
    const auto running = platform_.workspace.runningApplications(bundleId);
    if (running.empty())
        return executeFocusApp(bundleId);

    const RunningApplication app = running.front();
    const QString name = app.localizedName.value_or(bundleId);
    const bool wasActive = app.isActive;

    if (const auto path = platform_.workspace.urlForApplication(bundleId))
        platform_.workspace.openApplication(*path);
    else
        platform_.workspace.activate(app);

    const QString title = trimmedSpacesAndTabs(windowTitle.value_or(QString()));
    if (!targetWindowID && title.isEmpty())
        return QStringLiteral("Activated ") + name;

    const double delay = wasActive ? kFocusDelayWhenActive : kFocusDelayAfterSpaceSwitch;
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = clock_.schedule(delay, [this, id, targetWindowID, bundleId, title] {
        pending_.erase(*id);
        runDeferredFocus(targetWindowID, bundleId, title);
    });
    pending_.insert(*id);
    return QStringLiteral("Activated ") + name +
           (wasActive ? QStringLiteral(" → focusing target")
                      : QStringLiteral(" → focusing target (after Space switch)"));
}

void ActionExecutor::runDeferredFocus(std::optional<std::uint32_t> windowNumber,
                                      const QString& bundleId, const QString& title) {
    // The results are dropped: both searches log their own lines.
    if (windowNumber && focuser_.focusByWindowID(*windowNumber, bundleId))
        return;
    if (!title.isEmpty())
        focuser_.focusWindow(bundleId, title);
}

QString ActionExecutor::executeFocusApp(const QString& bundleId) {
    Log::err(QStringLiteral("ActionExecutor.focus-app: called with bundleId='") + bundleId +
             QLatin1Char('\''));
    const auto running = platform_.workspace.runningApplications(bundleId);
    if (!running.empty()) {
        platform_.workspace.activate(running.front());
        return QStringLiteral("Focused ") + running.front().localizedName.value_or(bundleId);
    }
    const auto path = platform_.workspace.urlForApplication(bundleId);
    if (!path)
        return QStringLiteral("App not running and not installed: ") + bundleId;
    platform_.workspace.openApplication(*path);
    return QStringLiteral("Launched ") + bundleId;
}

QString ActionExecutor::executeHideAll() {
    int hidden = 0;
    for (const auto& app : platform_.workspace.runningApplications()) {
        if (app.activationPolicy != ActivationPolicy::regular || app.isHidden)
            continue;
        if (app.bundleIdentifier == ownBundleIdentifier_)
            continue;
        if (ownProcessId_ && app.processIdentifier == *ownProcessId_)
            continue;
        if (platform_.workspace.hide(app))
            ++hidden;
    }
    return QStringLiteral("Hid ") + QString::number(hidden) + QStringLiteral(" app") +
           (hidden == 1 ? QString() : QStringLiteral("s"));
}

} // namespace dabswell
