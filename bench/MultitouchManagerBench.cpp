#include "AllocationCounter.h"

#include "Managers/MultitouchLibrary.h"
#include "Managers/MultitouchManager.h"
#include "support/VirtualClock.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace dabswell;

// Frame processing while N fingers touch and move slightly: the steady state of a touch.
static void BM_ProcessFrame(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    test::VirtualClock clock;
    MultitouchLibrary library(QStringLiteral("/nonexistent"));
    MultitouchManager manager(clock, library);
    int taps = 0;
    manager.setOnTap([&](const MultitouchManager::TapInfo&) { ++taps; });
    std::vector<MTFinger> frame(static_cast<size_t>(fingers));
    for (int i = 0; i < fingers; ++i) {
        frame[static_cast<size_t>(i)].identifier = i + 1;
        frame[static_cast<size_t>(i)].state = MTContactStateTouching;
        frame[static_cast<size_t>(i)].normalized.pos = {0.1f * static_cast<float>(i + 1), 0.5f};
        frame[static_cast<size_t>(i)].size = 0.3f;
        frame[static_cast<size_t>(i)].majorAxis = 8.0f;
    }
    manager.processFingers(frame); // warm up: fingers followed, buffers sized
    manager.processFingers(frame);
    const std::size_t before = bench::allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (auto& f : frame)
            f.normalized.pos.y += 1e-6f;
        manager.processFingers(frame);
        benchmark::DoNotOptimize(manager.liveTouches().data());
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(frames);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_ProcessFrame)->Arg(1)->Arg(2)->Arg(5);

// A whole tap cycle per iteration: touch-down frame (a new finger is followed), lift frame
// (a tap is recognised and reported).
static void BM_TapCycle(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    test::VirtualClock clock;
    MultitouchLibrary library(QStringLiteral("/nonexistent"));
    MultitouchManager manager(clock, library);
    int taps = 0;
    manager.setOnTap([&](const MultitouchManager::TapInfo&) { ++taps; });
    std::vector<MTFinger> down(static_cast<size_t>(fingers)), up;
    for (int i = 0; i < fingers; ++i) {
        down[static_cast<size_t>(i)].identifier = i + 1;
        down[static_cast<size_t>(i)].state = MTContactStateTouchDown;
        down[static_cast<size_t>(i)].normalized.pos = {0.1f * static_cast<float>(i + 1), 0.5f};
    }
    up = down;
    for (auto& f : up)
        f.state = MTContactStateLifting;
    manager.processFingers(down);
    manager.processFingers(up);
    const std::size_t before = bench::allocations.load();
    std::int64_t cycles = 0;
    for (auto _ : state) {
        manager.processFingers(down);
        manager.processFingers(up);
        ++cycles;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(2 * cycles);
    state.SetItemsProcessed(2 * cycles);
    benchmark::DoNotOptimize(taps);
}
BENCHMARK(BM_TapCycle)->Arg(1)->Arg(2)->Arg(5);

BENCHMARK_MAIN();
