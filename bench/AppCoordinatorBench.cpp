#include "Managers/AppCoordinator.h"
#include "Managers/MultitouchManager.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

using namespace dabswell;

// From the lift record entering the multitouch manager to the executor being called: the
// recognition, every gate, the match over the active profile and the log lines, without the
// fixed 0.05 s action delay (virtual time here). Lines go to memory, or with a second argument
// of 1 to stderr sent to a file; the cost per binding is the slope between the binding counts.
static void BM_LiftToExecute(benchmark::State& state) {
    const int bindings = static_cast<int>(state.range(0));
    const bool toFile = state.range(1) == 1;
    QTemporaryDir dir;
    const int savedStderr = toFile ? ::dup(2) : -1;
    if (toFile) {
        const int fd = ::open(dir.filePath(QStringLiteral("stderr")).toLocal8Bit().constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    test::CoordinatorFixture f;
    std::vector<TapPositionMapping> list;
    for (int i = 0; i < bindings; ++i) {
        // The wanted spot is the last one; the others lie along the bottom edge.
        list.push_back(
            test::binding(QStringLiteral("Spot %1").arg(i), TapAction::switchDesktopRight,
                          {i == bindings - 1 ? TapSample{0.75, 0.75}
                                             : TapSample{0.05 + 0.9 * i / bindings, 0.05}},
                          0.04));
    }
    f.setBindings(list);
    f.coordinator->start();
    auto log = toFile ? nullptr : std::make_unique<test::LogCapture>();

    MTFinger down{};
    down.identifier = 1;
    down.state = MTContactStateTouchDown;
    down.normalized.pos = {0.75f, 0.75f};
    down.size = 0.3f;
    down.majorAxis = 8.0f;
    MTFinger lift = down;
    lift.state = MTContactStateLifting;
    MultitouchManager& pad = f.coordinator->trackpad();

    for (auto _ : state) {
        f.clock.advance(0.4); // past the debounce
        pad.processFingers({&down, 1});
        f.clock.advanceMs(100); // a 0.1 s tap
        const std::size_t before = f.calls.size();
        const auto start = std::chrono::steady_clock::now();
        pad.processFingers({&lift, 1});
        f.clock.advanceMs(50);
        const auto end = std::chrono::steady_clock::now();
        if (f.calls.size() != before + 1)
            state.SkipWithError("the executor was not called");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (log)
            log->clear();
    }
    if (toFile) {
        ::dup2(savedStderr, 2);
        ::close(savedStderr);
    }
}
BENCHMARK(BM_LiftToExecute)
    ->ArgsProduct({{1, 10, 50}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
