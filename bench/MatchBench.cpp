// Matching one tap against 1,000 recorded bindings of the active profile.
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/VirtualClock.h"

#include <benchmark/benchmark.h>

using namespace dabswell;

namespace {

void BM_Match(benchmark::State& state) {
    UserDefaults defaults{QString()};
    test::VirtualClock clock;
    TapPositionMappings store(0, defaults, clock);
    std::vector<TapPositionMapping> bindings;
    for (int i = 0; i < 1000; ++i) {
        TapPositionMapping m =
            test::binding(QStringLiteral("B%1").arg(i), {{(i % 40) / 40.0, (i / 40) / 25.0}});
        if (i % 3 == 0) // some with a derived radius over several samples
            m.samples.push_back({m.samples[0].x + 0.01, m.samples[0].y});
        else
            m.explicitMatchRadius = 0.03;
        bindings.push_back(std::move(m));
    }
    auto profiles = store.profiles();
    profiles.front().bindings = std::move(bindings);
    store.setProfiles(std::move(profiles));
    double x = 0.0;
    for (auto _ : state) {
        x = x > 1.0 ? 0.0 : x + 0.013;
        benchmark::DoNotOptimize(store.match(x, 0.5));
    }
}
BENCHMARK(BM_Match);

} // namespace

BENCHMARK_MAIN();
