#pragma once

#include "Managers/PermissionsManager.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "support/SimulatedDesktop.h"

#include <memory>

namespace dabswell::test {

// A PermissionsManager on a simulated desktop, for tests of the objects that use one.
class PermissionsFixture {
public:
    PermissionsFixture(Clock& clock, UserDefaults& defaults)
        : manager_(std::make_unique<PermissionsManager>(desktop.services(), clock, defaults)) {}

    PermissionsManager& manager() { return *manager_; }

    SimulatedDesktop desktop;

private:
    std::unique_ptr<PermissionsManager> manager_;
};

} // namespace dabswell::test
