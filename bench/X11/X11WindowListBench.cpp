// The window-list query with 200 managed client windows: what the title search and the window
// picker pay per call.
#include "Platform/X11/RunningProcesses.h"
#include "Platform/X11/XConnection.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace dabswell;
using namespace std::chrono_literals;

namespace {

constexpr int windowCount = 200;

struct Session {
    test::XSession session;
    std::unique_ptr<x11::XConnection> x;
    bool ready = false;

    Session() {
        if (!session.start()) {
            std::fprintf(stderr, "session: %s\n", qPrintable(session.error()));
            return;
        }
        x = x11::XConnection::open(session.display().toLocal8Bit());
        if (!x || !session.startClient(QStringLiteral(DABSWELL_TEST_CLIENT),
                                       {QStringLiteral("--window-title"), QStringLiteral("Bench"),
                                        QStringLiteral("--count"), QString::number(windowCount)}))
            return;
        ready = x->waitUntil([&] { return x->clientList().size() >= windowCount; }, 60s);
    }
};

Session& session() {
    static Session s;
    return s;
}

void BM_WindowList(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("no session with 200 windows");
        return;
    }
    std::size_t n = 0;
    for (auto _ : state) {
        auto windows = s.x->windows();
        n = windows.size();
        benchmark::DoNotOptimize(windows);
    }
    state.counters["windows"] = static_cast<double>(n);
}
BENCHMARK(BM_WindowList)->Unit(benchmark::kMillisecond);

void BM_RunningProcesses(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("no session with 200 windows");
        return;
    }
    const auto entries = x11::DesktopEntries::allIncludingUnshown();
    for (auto _ : state)
        benchmark::DoNotOptimize(x11::RunningProcesses::snapshot(*s.x, entries));
}
BENCHMARK(BM_RunningProcesses)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
