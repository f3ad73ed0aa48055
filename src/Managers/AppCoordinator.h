#pragma once

#include "Managers/MultitouchManager.h"
#include "Models/TapPositionMapping.h"
#include "Platform/EventTap.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace dabswell {

class AppSettings;
class Clock;
class MultitouchLibrary;
class PermissionsManager;
class PositionRecorder;
class TapPositionMappings;
class UserDefaults;

// Joins the tap engine together: owns the profile store, the position recorder and the
// multitouch manager, gates every recognised tap, fires the matched binding's action and
// watches physical clicks for require-click bindings. Main thread only.
class AppCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr double kDebounce = 0.3;
    static constexpr double kClickWindow = 0.5;
    static constexpr double kActionDelay = 0.05;

    // Carries out a matched binding's action and returns the result text for the log; the
    // application binds it to the shared ActionExecutor.
    using Execute = std::function<QString(TapAction action, std::optional<QString> appName,
                                          std::optional<QString> windowTitle,
                                          std::optional<std::uint32_t> targetWindowID)>;

    // What the coordinator works with besides the settings and permissions it is given. The
    // program passes the system clock, the standard defaults and the process-wide library.
    struct Services {
        Clock& clock;
        UserDefaults& defaults; // the profile store's
        MultitouchLibrary& multitouchLibrary;
        Execute execute = {};                // none: nothing is carried out
        EventTapSource* eventTaps = nullptr; // none: clicks are never seen
    };

    AppCoordinator(AppSettings& settings, PermissionsManager& permissions, qint64 defaultSeedCount,
                   Services services, QObject* parent = nullptr);
    ~AppCoordinator() override;

    TapPositionMappings& positionMappings() const { return *positionMappings_; }
    PositionRecorder& recorder() const { return *recorder_; }
    MultitouchManager& trackpad() const { return *trackpad_; }
    const std::optional<MultitouchManager::TapInfo>& lastTap() const { return lastTap_; }
    // The engine's clock, which the screens also read "now" from.
    Clock& clock() const { return clock_; }

    // Installs the tap handler, starts the permission poll, applies the enabled state and
    // retries a missing click monitor. Runs each time the settings window's content is shown.
    void start();
    // Starts the touchpad the first time; logs whether tap detection is on.
    void applyEnabledState();

    // The multitouch manager's tap callback (installed by start()).
    void handleTrackpadTap(const MultitouchManager::TapInfo& tap);

    bool hasClickMonitor() const { return clickTap_ != nullptr; }

signals:
    void lastTapChanged();
    // The store's profiles or active profile changed.
    void positionMappingsChanged();

private:
    std::optional<TapPositionMapping> matchedBinding(const MultitouchManager::TapInfo& tap);
    void fire(const TapPositionMapping& binding);
    void startClickMonitor();
    void onClickTapEvent(EventTap::Event event);
    void log(const QString& message) const;

    AppSettings& settings_;
    PermissionsManager& permissions_;
    Execute execute_;
    EventTapSource* eventTaps_;
    Clock& clock_;
    std::unique_ptr<TapPositionMappings> positionMappings_;
    std::unique_ptr<PositionRecorder> recorder_;
    std::unique_ptr<MultitouchManager> trackpad_;
    double lastHandledTapTime_;
    double lastClickTime_;
    std::unique_ptr<EventTap> clickTap_;
    bool trackpadActive_ = false;
    std::optional<MultitouchManager::TapInfo> lastTap_;
};

} // namespace dabswell
