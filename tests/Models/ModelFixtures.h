#pragma once

#include "Models/TapPositionMapping.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/VirtualClock.h"

#include <QUuid>
#include <memory>
#include <vector>

namespace dabswell::test {

// A store over in-memory defaults on virtual time.
struct StoreFixture {
    explicit StoreFixture(qint64 seedCount = 10)
        : store(std::make_unique<TapPositionMappings>(seedCount, defaults, clock)) {}

    // A store whose active profile holds exactly these bindings.
    static std::unique_ptr<StoreFixture> with(std::vector<TapPositionMapping> bindings) {
        auto f = std::make_unique<StoreFixture>(0);
        for (const auto& b : bindings)
            f->store->add(b);
        return f;
    }

    void restart(qint64 seedCount = 10) {
        store = std::make_unique<TapPositionMappings>(seedCount, defaults, clock);
    }

    UserDefaults defaults{QString()};
    VirtualClock clock;
    std::unique_ptr<TapPositionMappings> store;
};

} // namespace dabswell::test
