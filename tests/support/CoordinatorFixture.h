#pragma once

#include "Managers/AppCoordinator.h"
#include "Managers/MultitouchLibrary.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/FakeEventTap.h"
#include "support/PermissionsFixture.h"
#include "support/VirtualClock.h"

#include <memory>
#include <vector>

namespace dabswell::test {

// One call the coordinator made on the action executor.
struct ExecutorCall {
    TapAction action;
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    std::optional<std::uint32_t> windowID;
};

// A coordinator on virtual time, a fake event tap, a touchpad library that is never found and
// an executor that records its calls. Defaults in memory unless a store is given.
struct CoordinatorFixture {
    VirtualClock clock;
    UserDefaults ownDefaults{QString()};
    UserDefaults& defaults;
    AppSettings settings{defaults};
    PermissionsFixture permissionsFixture{clock, defaults};
    FakeEventTapSource taps;
    MultitouchLibrary library{QStringLiteral("/nonexistent/libMultitouchSupport.so")};
    std::vector<ExecutorCall> calls;
    std::unique_ptr<AppCoordinator> coordinator;

    explicit CoordinatorFixture(UserDefaults* store = nullptr)
        : defaults(store ? *store : ownDefaults) {
        library.listTouchpads = [] { return std::vector<MultitouchLibrary::TouchpadNode>{}; };
        coordinator = std::make_unique<AppCoordinator>(settings, permissionsFixture.manager(), 10,
                                                       services());
    }

    AppCoordinator::Services services() {
        AppCoordinator::Services s{
            .clock = clock, .defaults = defaults, .multitouchLibrary = library};
        s.execute = [this](TapAction a, std::optional<QString> app, std::optional<QString> title,
                           std::optional<std::uint32_t> id) {
            calls.push_back({a, app, title, id});
            return QStringLiteral("done");
        };
        s.eventTaps = &taps;
        return s;
    }

    void setBindings(std::vector<TapPositionMapping> bindings) {
        auto profiles = coordinator->positionMappings().profiles();
        profiles.front().bindings = std::move(bindings);
        coordinator->positionMappings().setProfiles(profiles);
    }

    void tap(const MultitouchManager::TapInfo& info) { coordinator->handleTrackpadTap(info); }
    void settle() { clock.advance(1.0); }
};

} // namespace dabswell::test
