#include "Managers/ActionExecutor.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"

#include <benchmark/benchmark.h>

using namespace dabswell;

namespace {

// 200 windows over 20 applications; the target application owns every tenth one, its wanted
// window comes last in the list.
void populate(test::SimulatedDesktop& desktop) {
    for (int a = 0; a < 20; ++a) {
        auto& app = desktop.addApp(100 + a, QStringLiteral("org.bench.App%1").arg(a),
                                   QStringLiteral("App %1").arg(a));
        app.isActive = a == 0;
    }
    for (int w = 0; w < 200; ++w)
        desktop.addWindow(std::uint32_t(1000 + w), 100 + w % 20,
                          QStringLiteral("Document %1 — Project Tracker").arg(w));
}

void focusByTitle(benchmark::State& state, const QString& title) {
    test::SimulatedDesktop desktop;
    populate(desktop);
    test::VirtualClock clock;
    ActionExecutor executor(desktop.services(), clock);
    test::LogCapture log;
    for (auto _ : state) {
        benchmark::DoNotOptimize(executor.execute(
            TapAction::focusWindow, QStringLiteral("org.bench.App0"), title, std::nullopt));
        clock.runDue();
        state.PauseTiming();
        desktop.clearCalls();
        log.clear();
        state.ResumeTiming();
    }
}

// Found by the window list and Accessibility, in the exact pass.
void BM_FocusByTitle_Exact200(benchmark::State& state) {
    focusByTitle(state, QStringLiteral("document 180 – project tracker"));
}
// Found only in the substring pass.
void BM_FocusByTitle_Substring200(benchmark::State& state) {
    focusByTitle(state, QStringLiteral("Document 180"));
}
// No candidate: both passes, the visible-title lines, the focus script and the dump script.
void BM_FocusByTitle_NoMatch200(benchmark::State& state) {
    focusByTitle(state, QStringLiteral("Nothing like it"));
}

} // namespace

BENCHMARK(BM_FocusByTitle_Exact200);
BENCHMARK(BM_FocusByTitle_Substring200);
BENCHMARK(BM_FocusByTitle_NoMatch200);
BENCHMARK_MAIN();
