// A tap on a bound spot, through the touchpad library and the whole program, to the window
// manager announcing the new desktop, beside a bare EWMH client message sent the same way.
//
// The program runs as its own process in a private Xvfb + openbox + trayer session, on a
// umockdev touchpad that this process owns: the touch-down and its pressure updates are written
// to the pad as a finger makes them, and the lift in one write, timed. From the lift the program
// waits its 50 ms action delay, so the figure of record is what comes beyond it (median and
// maximum over the taps). Each round, the bare message then takes the desktop back, timed from
// its send, and a second pad, read by this process, times the pad's own transport under
// umockdev, which is in the tap's figure too. Runs itself under
// umockdev-wrapper; DABSWELL_BENCH_APP names another build of the
// program to run instead.
//
// Before Qt, whose "signals" macro clashes with a GLib field name.
#include <umockdev.h>

#include "../EwmhDesktopRequest.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/EvemuTap.h"
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <benchmark/benchmark.h>
#include <linux/input.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/time.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace dabswell;
using dabswell::test::ElanPad;
using Steady = std::chrono::steady_clock;

namespace {

constexpr double kActionDelayUs = 50000.0;

// The pad of the touchpad suite as /dev/input/event7, in a testbed of this process.
struct Pad {
    UMockdevTestbed* testbed = nullptr;
    int fd = -1;

    bool plugIn(QString* error) {
        const QString data = QStringLiteral(DABSWELL_TOUCHPAD_DATA);
        testbed = umockdev_testbed_new();
        GError* e = nullptr;
        if (!umockdev_testbed_add_from_file(testbed, qPrintable(data + "/elan-i2c.umockdev"), &e) ||
            !umockdev_testbed_load_ioctl(testbed, "/dev/input/event7",
                                         qPrintable(data + "/elan-i2c.ioctl"), &e)) {
            *error = QString::fromUtf8(e ? e->message : "the pad's files");
            g_clear_error(&e);
            return false;
        }
        fd = umockdev_testbed_get_dev_fd(testbed, "/dev/input/event7");
        if (fd < 0) {
            *error = QStringLiteral("no descriptor for the pad");
            return false;
        }
        return true;
    }
    ~Pad() {
        if (testbed)
            g_object_unref(testbed);
    }

    struct Event {
        std::uint16_t type, code;
        std::int32_t value;
    };
    // One report, written at once: what the kernel hands a reader at SYN_REPORT.
    bool write(std::initializer_list<Event> events) const {
        std::vector<input_event> out;
        timeval now{};
        gettimeofday(&now, nullptr);
        for (const Event& e : events) {
            input_event ev{};
            ev.time = now;
            ev.type = e.type;
            ev.code = e.code;
            ev.value = e.value;
            out.push_back(ev);
        }
        input_event syn{};
        syn.time = now;
        out.push_back(syn);
        const auto bytes = static_cast<ssize_t>(out.size() * sizeof(input_event));
        return ::write(fd, out.data(), static_cast<size_t>(bytes)) == bytes;
    }
    bool touch(int x, int y, int tracking) const {
        return write({{EV_ABS, ABS_MT_SLOT, 0},
                      {EV_ABS, ABS_MT_TRACKING_ID, tracking},
                      {EV_ABS, ABS_MT_POSITION_X, x},
                      {EV_ABS, ABS_MT_POSITION_Y, y},
                      {EV_ABS, ABS_MT_TOUCH_MAJOR, 256},
                      {EV_ABS, ABS_MT_TOUCH_MINOR, 192},
                      {EV_ABS, ABS_MT_PRESSURE, 40},
                      {EV_KEY, BTN_TOUCH, 1},
                      {EV_KEY, BTN_TOOL_FINGER, 1}});
    }
    bool press(int pressure) const { return write({{EV_ABS, ABS_MT_PRESSURE, pressure}}); }
    bool lift() const {
        return write({{EV_ABS, ABS_MT_SLOT, 0},
                      {EV_ABS, ABS_MT_TRACKING_ID, -1},
                      {EV_KEY, BTN_TOUCH, 0},
                      {EV_KEY, BTN_TOOL_FINGER, 0}});
    }
};

// The observer: sees _NET_CURRENT_DESKTOP change and sends the bare message.
struct Watcher {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t currentDesktop = 0;

    bool open(const QString& display) {
        c = xcb_connect(qPrintable(display), nullptr);
        if (xcb_connection_has_error(c))
            return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char name[] = "_NET_CURRENT_DESKTOP";
        auto* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (!atom)
            return false;
        currentDesktop = atom->atom;
        std::free(atom);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c);
        return true;
    }
    ~Watcher() {
        if (c)
            xcb_disconnect(c);
    }
    // Waits (bounded) for the next change of the current desktop; its moment, or none.
    std::optional<Steady::time_point> waitForChange(std::chrono::milliseconds timeout) const {
        const auto deadline = Steady::now() + timeout;
        while (Steady::now() < deadline) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
                const bool done =
                    (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == currentDesktop;
                std::free(e);
                if (done)
                    return Steady::now();
            }
            if (xcb_connection_has_error(c))
                return std::nullopt;
            pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&p, 1, 5);
        }
        return std::nullopt;
    }
    void drain() const {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
    }
    void sendBare(std::uint32_t desktop) const {
        bench::requestDesktop(c, root, currentDesktop, desktop);
    }
};

// The pad's transport alone, which is in the tap's figure too: umockdev hands the pad to the
// program through a pty, and each read() of it makes round trips to this process's ioctl
// handler. A second pad in the same testbed, one that is no touchpad (so the program leaves it
// alone), read by a thread of this process as the touchpad library reads (poll, then read until
// nothing is left), times the same road from the write to the first read's answer.
struct PadFloor {
    int fd = -1;     // the master side, written
    int reader = -1; // the node as a program opens it
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    std::optional<Steady::time_point> seen;
    bool stop = false;

    static QString copy(const QString& name, const QString& folder) {
        QFile in(QStringLiteral(DABSWELL_TOUCHPAD_DATA) + '/' + name);
        if (!in.open(QIODevice::ReadOnly))
            return {};
        QByteArray text = in.readAll();
        text.replace("event7", "event8");
        text.replace("input7", "input8");
        text.replace("13:71", "13:72");
        text.replace("MINOR=71", "MINOR=72");
        text.replace("ID_INPUT_TOUCHPAD=1", "ID_INPUT_TOUCHPAD=0");
        QFile out(folder + "/probe-" + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return {};
        return out.fileName();
    }

    bool plugIn(UMockdevTestbed* testbed, const QString& folder) {
        const QString device = copy(QStringLiteral("elan-i2c.umockdev"), folder);
        const QString ioctl = copy(QStringLiteral("elan-i2c.ioctl"), folder);
        GError* e = nullptr;
        if (device.isEmpty() || ioctl.isEmpty() ||
            !umockdev_testbed_add_from_file(testbed, qPrintable(device), &e) ||
            !umockdev_testbed_load_ioctl(testbed, "/dev/input/event8", qPrintable(ioctl), &e)) {
            g_clear_error(&e);
            return false;
        }
        fd = umockdev_testbed_get_dev_fd(testbed, "/dev/input/event8");
        reader = ::open("/dev/input/event8", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 || reader < 0)
            return false;
        thread = std::thread([this] {
            char buf[6144];
            while (true) {
                pollfd p{reader, POLLIN, 0};
                ::poll(&p, 1, 100);
                {
                    std::lock_guard lock(m);
                    if (stop)
                        return;
                }
                if (!(p.revents & POLLIN))
                    continue;
                bool first = true;
                while (::read(reader, buf, sizeof buf) > 0) {
                    if (first) {
                        std::lock_guard lock(m);
                        seen = Steady::now();
                        cv.notify_all();
                    }
                    first = false;
                }
            }
        });
        return true;
    }
    ~PadFloor() {
        {
            std::lock_guard lock(m);
            stop = true;
        }
        if (thread.joinable())
            thread.join();
        if (reader >= 0)
            ::close(reader);
    }
    // Microseconds from the write of one lift's worth of events to the reader's first answer.
    std::optional<double> measure() {
        std::vector<input_event> events(5);
        {
            std::lock_guard lock(m);
            seen.reset();
        }
        const auto start = Steady::now();
        const auto bytes = static_cast<ssize_t>(events.size() * sizeof(input_event));
        if (::write(fd, events.data(), static_cast<size_t>(bytes)) != bytes)
            return std::nullopt;
        std::unique_lock lock(m);
        if (!cv.wait_for(lock, std::chrono::seconds(1), [this] { return seen.has_value(); }))
            return std::nullopt;
        return std::chrono::duration<double, std::micro>(*seen - start).count();
    }
};

double micros(Steady::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool waitForLine(const QString& path, const QString& line, int timeoutMs) {
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (readAll(path).contains(line))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void BM_TapToDesktopSwitch(benchmark::State& state) {
    Pad pad;
    QString error;
    if (!pad.plugIn(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    test::XSession session;
    if (!session.start()) {
        state.SkipWithError(qPrintable(session.error()));
        return;
    }
    session.startClient(QStringLiteral("trayer"),
                        {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                         "120", "--height", "28", "--SetDockType", "true"});
    const QString scratch = session.scratchPath();
    const QString config = scratch + "/config";
    const QString runtime = scratch + "/runtime";
    QDir().mkpath(config + "/Dabswell");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        // One binding at (0.75, 0.75) that switches right.
        UserDefaults defaults(config + "/Dabswell/defaults.json");
        TapPositionMappings store(10, defaults, Clock::system());
        auto profiles = store.profiles();
        profiles.front().bindings = {
            test::binding("Right", TapAction::switchDesktopRight, {{0.75, 0.75}}, 0.05)};
        store.setProfiles(profiles);
        AppSettings(defaults).setHasCompletedOnboarding(true);
        defaults.flush();
    }
    Watcher watch;
    if (!watch.open(session.display())) {
        state.SkipWithError("no X connection");
        return;
    }

    // The pad's testbed reaches the program through the environment umockdev-wrapper and the
    // testbed set in this process.
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString out = scratch + "/dabswell.out";
    const QString err = scratch + "/dabswell.err";
    QProcess app;
    app.setProcessEnvironment(env);
    app.setStandardOutputFile(out);
    app.setStandardErrorFile(err);
    // DABSWELL_BENCH_APP: another build of the program, to compare with.
    const QString program =
        qEnvironmentVariable("DABSWELL_BENCH_APP", QStringLiteral(DABSWELL_APP));
    app.start(program, {});
    if (!app.waitForStarted(5000) ||
        !waitForLine(out, QStringLiteral("MultitouchManager: started"), 15000) ||
        !waitForLine(err, QStringLiteral("AppCoordinator: tap detection ENABLED"), 15000)) {
        state.SkipWithError("the program did not start listening");
        return;
    }
    // The window shown and the tray docked, the program is idle.
    QThread::msleep(2000);
    watch.drain();

    const int x = ElanPad::unitsX(0.75);
    const int y = ElanPad::unitsY(0.75);
    int tracking = 300;
    PadFloor floorPad;
    if (!floorPad.plugIn(pad.testbed, scratch)) {
        state.SkipWithError("no second pad to time the transport");
        return;
    }
    std::vector<double> taps, bares, floors;
    int missed = 0;
    for (auto _ : state) {
        // A 90 ms still touch, then the timed lift: the program switches right 50 ms later.
        pad.touch(x, y, tracking++);
        for (int i = 0; i < 3; ++i) {
            QThread::usleep(22500);
            pad.press(44);
        }
        QThread::usleep(22500);
        const auto lifted = Steady::now();
        pad.lift();
        const auto switched = watch.waitForChange(std::chrono::milliseconds(2000));
        if (!switched) {
            ++missed;
            continue;
        }
        taps.push_back(micros(*switched - lifted) - kActionDelayUs);

        // Past the debounce and the program's own work, the bare message takes it back.
        QThread::msleep(200);
        watch.drain();
        const auto sent = Steady::now();
        watch.sendBare(0);
        const auto back = watch.waitForChange(std::chrono::milliseconds(2000));
        if (back)
            bares.push_back(micros(*back - sent));
        QThread::msleep(200);
        watch.drain();
        if (const auto floor = floorPad.measure())
            floors.push_back(*floor);
        QThread::msleep(50);
    }
    app.terminate();
    app.waitForFinished(5000);

    const int fired = static_cast<int>(readAll(err).count(QStringLiteral(
        "AppCoordinator: matched 'Right' → Switch Desktop Right → Switching right")));
    if (taps.empty() || bares.empty() || missed > 0 || fired != static_cast<int>(taps.size())) {
        std::fprintf(stderr, "taps timed %zu, missed %d, fired %d\n%s\n", taps.size(), missed,
                     fired, qPrintable(readAll(err).right(2000)));
        state.SkipWithError("not every tap switched the desktop");
        return;
    }
    state.counters["taps"] = static_cast<double>(taps.size());
    state.counters["tap_beyond_50ms_median_us"] = median(taps);
    state.counters["tap_beyond_50ms_max_us"] = *std::max_element(taps.begin(), taps.end());
    state.counters["bare_median_us"] = median(bares);
    state.counters["bare_max_us"] = *std::max_element(bares.begin(), bares.end());
    state.counters["ratio_of_medians"] = median(taps) / median(bares);
    if (!floors.empty()) {
        state.counters["pad_transport_median_us"] = median(floors);
        state.counters["pad_transport_max_us"] = *std::max_element(floors.begin(), floors.end());
        // The program's own share: what the tap takes beyond its wait and the pad's road.
        state.counters["tap_less_transport_median_us"] = median(taps) - median(floors);
    }
}
BENCHMARK(BM_TapToDesktopSwitch)->Iterations(24)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The pad is emulated for this process and the program it starts only under the wrapper.
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libumockdev-preload")) {
        std::vector<char*> args{const_cast<char*>(DABSWELL_UMOCKDEV_WRAPPER)};
        args.insert(args.end(), argv, argv + argc);
        args.push_back(nullptr);
        ::execv(DABSWELL_UMOCKDEV_WRAPPER, args.data());
        std::perror("umockdev-wrapper");
        return 1;
    }
    QCoreApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
