// Edits of a store whose profile list is just under the stored bound: one that would pass the
// bound (refused) and one that fits.
#include "Models/TapModelCoding.h"
#include "Models/TapPositionMappings.h"
#include "Platform/Log.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/VirtualClock.h"

#include <benchmark/benchmark.h>

using namespace dabswell;

namespace {

const QString kKey = QString::fromLatin1(TapPositionMappings::kProfilesKey);

TapPositionMapping sampleBinding(int b) {
    TapPositionMapping m = test::binding(QStringLiteral("Binding %1").arg(b), TapAction::openApp,
                                         {{b / 100.0, 1.0 - b / 100.0}}, 0.05);
    m.appName = QStringLiteral("org.example.App%1").arg(b);
    m.lastRecordedAt = Date{788918400.0 + b + 0.123};
    return m;
}

// Profiles of 100 bindings until the list is within a few kilobytes of the bound.
std::vector<TapProfile> storeNearTheBound() {
    std::vector<TapProfile> profiles;
    for (int p = 0;; ++p) {
        TapProfile profile{QUuid::createUuid(), QStringLiteral("Profile %1").arg(p), {}};
        for (int b = 0; b < 100; ++b)
            profile.bindings.push_back(sampleBinding(b));
        profiles.push_back(profile);
        if (TapModelCoding::encodeStoredProfiles(profiles)->size() >
            TapModelCoding::kMaxStoredBytes - 4096) {
            profiles.pop_back();
            return profiles;
        }
    }
}

void BM_AddPastTheBound(benchmark::State& state) {
    Log::setSink([](Log::Stream, const QString&) {});
    UserDefaults defaults{QString()};
    defaults.set(kKey, *TapModelCoding::encodeStoredProfiles(storeNearTheBound()));
    test::VirtualClock clock;
    TapPositionMappings store(10, defaults, clock);
    TapPositionMapping big = sampleBinding(1);
    big.name = QString(64 * 1024, QLatin1Char('n'));
    for (auto _ : state) {
        store.add(big);
        if (store.activeProfile()->bindings.size() > 200)
            state.SkipWithError("an edit past the bound was made");
    }
    Log::setSink({});
}
BENCHMARK(BM_AddPastTheBound)->Unit(benchmark::kMillisecond);

void BM_EditThatFitsNearTheBound(benchmark::State& state) {
    UserDefaults defaults{QString()};
    defaults.set(kKey, *TapModelCoding::encodeStoredProfiles(storeNearTheBound()));
    test::VirtualClock clock;
    TapPositionMappings store(10, defaults, clock);
    auto edited = store.activeProfile()->bindings.front();
    for (auto _ : state) {
        edited.matchTolerance += 0.001;
        store.update(edited);
    }
}
BENCHMARK(BM_EditThatFitsNearTheBound)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
