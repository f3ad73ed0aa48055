// A desktop switch as a fired binding makes it, from ActionExecutor::execute (its trust check
// and log line included) through the System Events key-code script to the window manager
// announcing the new desktop, beside the bare client message sent on its own.
#include "../EwmhDesktopRequest.h"
#include "Managers/ActionExecutor.h"
#include "Platform/Log.h"
#include "Platform/X11/LinuxPlatform.h"
#include "Platform/X11/XConnection.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

using namespace dabswell;

namespace {

struct Session {
    test::XSession session;
    std::unique_ptr<x11::LinuxPlatform> platform;
    x11::XConnection* x = nullptr;
    std::unique_ptr<ActionExecutor> executor;
    xcb_connection_t* watch = nullptr; // sees the change and sends the bare message
    xcb_window_t root = 0;
    xcb_atom_t currentDesktop = 0;
    bool ready = false;

    Session() {
        if (!session.start()) {
            std::fprintf(stderr, "session: %s\n", qPrintable(session.error()));
            return;
        }
        platform = x11::LinuxPlatform::create(session.display().toLocal8Bit());
        watch = xcb_connect(session.display().toLocal8Bit().constData(), nullptr);
        if (!platform || xcb_connection_has_error(watch))
            return;
        x = &platform->connection();
        executor = std::make_unique<ActionExecutor>(platform->services(), Clock::system());
        root = xcb_setup_roots_iterator(xcb_get_setup(watch)).data->root;
        const char name[] = "_NET_CURRENT_DESKTOP";
        auto* atom = xcb_intern_atom_reply(
            watch, xcb_intern_atom(watch, 0, std::strlen(name), name), nullptr);
        if (!atom)
            return;
        currentDesktop = atom->atom;
        std::free(atom);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(watch, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(watch);
        ready = x->desktops() && x->desktops()->count >= 2;
    }

    void waitForChange() const {
        while (xcb_generic_event_t* e = xcb_wait_for_event(watch)) {
            const bool done =
                (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == currentDesktop;
            std::free(e);
            if (done)
                return;
        }
    }

    void sendBare(std::uint32_t desktop) const {
        bench::requestDesktop(watch, root, currentDesktop, desktop);
    }
};

std::unique_ptr<Session>& sessionSlot() {
    static std::unique_ptr<Session> s;
    return s;
}

Session& session() {
    if (!sessionSlot())
        sessionSlot() = std::make_unique<Session>();
    return *sessionSlot();
}

// The pause between two taps: the event loop runs for a moment, as the application's does, and
// reads what the connections were told meanwhile.
void idle() {
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
}

// The watching connection saw the last change; one round trip on the backend's connection
// makes sure the backend has been told of it too, as it has long been by the time of a tap.
void settle(Session& s, bool pause) {
    if (pause)
        idle();
    s.x->currentDesktop();
}

void switchDesktop(Session& s, bool right) {
    s.executor->execute(right ? TapAction::switchDesktopRight : TapAction::switchDesktopLeft,
                        std::nullopt, std::nullopt, std::nullopt);
}

void BM_ExecuteToDesktopChanged(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("no session");
        return;
    }
    bool toRight = s.x->currentDesktop() == 0u;
    for (auto _ : state) {
        settle(s, false);
        const auto start = std::chrono::steady_clock::now();
        switchDesktop(s, toRight);
        s.waitForChange();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        toRight = !toRight;
    }
}
BENCHMARK(BM_ExecuteToDesktopChanged)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BaselineBareClientMessage(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("no session");
        return;
    }
    std::uint32_t desktop = s.x->currentDesktop().value_or(0);
    for (auto _ : state) {
        desktop = desktop == 0 ? 1 : 0;
        const auto start = std::chrono::steady_clock::now();
        s.sendBare(desktop);
        s.waitForChange();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_BaselineBareClientMessage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Both in turn in one loop, so the machine's load falls on both alike: the counters hold each
// one's mean and their ratio. With pauses, each step starts after a moment of idle event loop,
// as a tap does in the application; back to back, no event loop runs, so the backend has to
// ask for the desktops each time.
void inTurn(benchmark::State& state, bool pauses) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError("no session");
        return;
    }
    std::uint32_t desktop = s.x->currentDesktop().value_or(0);
    double executeSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        settle(s, pauses);
        auto start = std::chrono::steady_clock::now();
        switchDesktop(s, desktop == 0);
        s.waitForChange();
        auto end = std::chrono::steady_clock::now();
        executeSeconds += std::chrono::duration<double>(end - start).count();
        desktop = desktop == 0 ? 1 : 0;

        settle(s, pauses);
        desktop = desktop == 0 ? 1 : 0;
        start = std::chrono::steady_clock::now();
        s.sendBare(desktop);
        s.waitForChange();
        end = std::chrono::steady_clock::now();
        bareSeconds += std::chrono::duration<double>(end - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["execute_us"] = executeSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = executeSeconds / bareSeconds;
}

void BM_InTurn(benchmark::State& state) {
    inTurn(state, true);
}
BENCHMARK(BM_InTurn)->Unit(benchmark::kMicrosecond);

void BM_InTurnBackToBack(benchmark::State& state) {
    inTurn(state, false);
}
BENCHMARK(BM_InTurnBackToBack)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // The connection reads its events on this thread's event loop, as in the application.
    QCoreApplication app(argc, argv);
    // The executor's line is written as the program writes it, one write per line, to
    // /dev/null rather than into the benchmark's table.
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Log::setSink([devNull](Log::Stream, const QString& line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        [[maybe_unused]] const auto written = ::write(devNull, bytes.constData(), bytes.size());
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sessionSlot().reset();
    return 0;
}
