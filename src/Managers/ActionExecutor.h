#pragma once

#include "Managers/WindowFocuser.h"
#include "Models/TapAction.h"
#include "Platform/Clock.h"
#include "Platform/PlatformServices.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <set>

namespace dabswell {

// Carries out the action of a matched binding on other applications and returns a short
// result text for the caller's log. Runs on the main thread; the only thing it leaves behind is
// the deferred window-focus step of "Focus Specific Window".
class ActionExecutor {
public:
    // ownBundleIdentifier: this application's own identifier (absent when the bundle has none);
    // ownProcessId: this process (the default), never hidden by "Hide Everything".
    ActionExecutor(PlatformServices& platform, Clock& clock,
                   std::optional<QString> ownBundleIdentifier = std::nullopt,
                   std::optional<std::int32_t> ownProcessId = std::nullopt);
    ~ActionExecutor();
    ActionExecutor(const ActionExecutor&) = delete;
    ActionExecutor& operator=(const ActionExecutor&) = delete;

    QString execute(TapAction action, std::optional<QString> appName,
                    std::optional<QString> windowTitle,
                    std::optional<std::uint32_t> targetWindowID);

private:
    QString closeWindow();
    QString executeOpenApp(const QString& name);
    std::optional<QString> findApplicationByName(const QString& name) const;
    QString applicationDisplayName(const QString& applicationPath) const;
    QString executeFocusWindowEntry(const std::optional<QString>& appName,
                                    const std::optional<QString>& windowTitle,
                                    std::optional<std::uint32_t> targetWindowID);
    void runDeferredFocus(std::optional<std::uint32_t> windowNumber, const QString& bundleId,
                          const QString& title);
    QString executeFocusApp(const QString& bundleId);
    QString executeHideAll();

    PlatformServices& platform_;
    Clock& clock_;
    std::optional<QString> ownBundleIdentifier_;
    std::optional<std::int32_t> ownProcessId_;
    WindowFocuser focuser_;
    // Deferred focus steps not run yet, cancelled with the executor.
    std::set<Clock::TimerId> pending_;
};

} // namespace dabswell
