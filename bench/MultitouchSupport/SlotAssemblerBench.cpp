#include "../AllocationCounter.h"

#include "MultitouchSupport/SlotAssembler.h"

#include <benchmark/benchmark.h>
#include <linux/input-event-codes.h>
#include <vector>

using namespace dabswell::mt;

// The library's cost per evdev event: N fingers moving, each frame one X and one Y update per
// slot plus SYN_REPORT, as a touchpad sends them.
static void BM_SlotAssemblerPerEvent(benchmark::State& state) {
    const int fingers = static_cast<int>(state.range(0));
    TouchpadAxes axes;
    axes.x = {true, 0, 3200, 31};
    axes.y = {true, 0, 2000, 31};
    axes.touchMajor = {true, 0, 2048, 0};
    axes.mtPressure = {true, 0, 255, 0};
    axes.slotCount = 5;
    SlotAssembler assembler(axes);
    struct Ev {
        std::uint16_t type, code;
        std::int32_t value;
    };
    std::vector<Ev> start, move;
    for (int s = 0; s < fingers; ++s) {
        start.push_back({EV_ABS, ABS_MT_SLOT, s});
        start.push_back({EV_ABS, ABS_MT_TRACKING_ID, 10 + s});
        move.push_back({EV_ABS, ABS_MT_SLOT, s});
        move.push_back({EV_ABS, ABS_MT_POSITION_X, 1000 + s});
        move.push_back({EV_ABS, ABS_MT_POSITION_Y, 1000});
    }
    start.push_back({EV_SYN, SYN_REPORT, 0});
    move.push_back({EV_SYN, SYN_REPORT, 0});
    for (const Ev& e : start)
        assembler.handle(e.type, e.code, e.value);
    const std::size_t before = bench::allocations.load();
    std::int64_t events = 0;
    for (auto _ : state) {
        for (const Ev& e : move)
            benchmark::DoNotOptimize(assembler.handle(e.type, e.code, e.value));
        events += static_cast<std::int64_t>(move.size());
    }
    state.counters["allocs/event"] =
        static_cast<double>(bench::allocations.load() - before) / static_cast<double>(events);
    state.SetItemsProcessed(events);
}
BENCHMARK(BM_SlotAssemblerPerEvent)->Arg(1)->Arg(2)->Arg(5);

BENCHMARK_MAIN();
