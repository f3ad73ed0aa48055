// Start-up: from starting the process to its settings window being managed (the window manager
// lists a window of that process in the root's _NET_CLIENT_LIST), for Dabswell and for a
// minimal Qt tray application with one window, in turn in one loop, in a private Xvfb + openbox
// + trayer session. Wall time and the process's CPU time up to that moment, medians.
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

using dabswell::test::XSession;

namespace {

// Clock ticks (user + system) in a /proc stat line.
double statTicks(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QString stat = QString::fromLatin1(f.readAll());
    // Fields after the command name in parentheses; utime and stime are the 14th and 15th.
    const QStringList fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toDouble() + fields.value(12).toDouble();
}

// CPU milliseconds of the process so far: its live threads from the scheduler's own account
// (nanoseconds), the threads that have already ended from the process's clock ticks.
double cpuMilliseconds(qint64 pid) {
    double ns = 0;
    double liveTicks = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly))
            ns += f.readAll().split(' ').value(0).toDouble();
        liveTicks += statTicks(tasks.filePath(task) + QStringLiteral("/stat"));
    }
    const double endedTicks =
        std::max(0.0, statTicks(QStringLiteral("/proc/%1/stat").arg(pid)) - liveTicks);
    return ns / 1e6 + endedTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

std::vector<std::uint32_t> cardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property,
                                     xcb_atom_t type) {
    std::vector<std::uint32_t> out;
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 4096), nullptr);
    if (reply && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        out.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return out;
}

struct Session {
    XSession x;
    xcb_connection_t* watch = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t clientList = 0;
    xcb_atom_t wmPid = 0;
    QProcessEnvironment env;
    bool ready = false;

    Session() {
        if (!x.start())
            return;
        x.startClient(QStringLiteral("trayer"),
                      {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                       "120", "--height", "28", "--SetDockType", "true"});
        watch = xcb_connect(x.display().toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(watch))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(watch)).data->root;
        clientList = atom(watch, "_NET_CLIENT_LIST");
        wmPid = atom(watch, "_NET_WM_PID");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(watch, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(watch);

        // A settings folder whose walkthrough is done, so the settings window is the first.
        const QDir scratch(x.scratchPath());
        const QString config = scratch.filePath(QStringLiteral("app-config"));
        const QString data = scratch.filePath(QStringLiteral("app-data"));
        const QString runtime = scratch.filePath(QStringLiteral("app-runtime"));
        for (const QString& dir : {config + "/Dabswell", data, runtime})
            QDir().mkpath(dir);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile defaults(config + "/Dabswell/defaults.json");
        if (!defaults.open(QIODevice::WriteOnly))
            return;
        defaults.write("{\"hasCompletedOnboarding\": true}");
        defaults.close();
        env = x.environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        ready = true;
    }

    bool listed(qint64 pid) const {
        for (std::uint32_t w : cardinals(watch, root, clientList, XCB_ATOM_WINDOW)) {
            const auto owner = cardinals(watch, w, wmPid, XCB_ATOM_CARDINAL);
            if (!owner.empty() && owner.front() == static_cast<std::uint32_t>(pid))
                return true;
        }
        return false;
    }

    void drain() const {
        while (xcb_generic_event_t* e = xcb_poll_for_event(watch))
            std::free(e);
    }

    // Waits for a change of the client list that lists the process's window.
    bool waitForManaged(qint64 pid, int timeoutMs) const {
        QDeadlineTimer deadline(timeoutMs);
        pollfd fd{xcb_get_file_descriptor(watch), POLLIN, 0};
        while (!deadline.hasExpired()) {
            bool changed = false;
            while (xcb_generic_event_t* e = xcb_poll_for_event(watch)) {
                if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                    reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == clientList)
                    changed = true;
                std::free(e);
            }
            if (changed && listed(pid))
                return true;
            ::poll(&fd, 1, static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

    struct Figures {
        double wallMs = 0;
        double cpuMs = 0;
        bool ok = false;
    };

    Figures launch(const QString& program, const QStringList& arguments = {}) const {
        drain();
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        Figures f;
        const auto start = std::chrono::steady_clock::now();
        p.start(program, arguments);
        if (p.waitForStarted(5000) && waitForManaged(p.processId(), 10000)) {
            const auto end = std::chrono::steady_clock::now();
            f.cpuMs = cpuMilliseconds(p.processId());
            f.wallMs = std::chrono::duration<double, std::milli>(end - start).count();
            f.ok = true;
        }
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
        // The window manager's unmanaging settles before the next start.
        QThread::msleep(50);
        drain();
        return f;
    }
};

Session& session() {
    static Session s;
    return s;
}

// Both in turn in one loop, so the machine's load falls on both alike; the counters hold each
// one's median and their ratios.
void BM_StartupInTurn(benchmark::State& state) {
    Session& s = session();
    if (!s.ready) {
        state.SkipWithError(
            qPrintable(s.x.error().isEmpty() ? QStringLiteral("no session") : s.x.error()));
        return;
    }
    const QString app = QStringLiteral(DABSWELL_APP);
    const QString baseline = QStringLiteral(DABSWELL_BASELINE);
    // The baseline again with wrapped text in its window: what the fonts and the first text
    // layout cost any Qt window that shows text.
    const QStringList withText{QStringLiteral("--text")};
    // Warm-up: the page cache, and the app's first start writes its seeded profiles.
    if (!s.launch(app).ok || !s.launch(baseline).ok || !s.launch(baseline, withText).ok) {
        state.SkipWithError("a window was not managed");
        return;
    }
    std::vector<double> appWall, appCpu, baseWall, baseCpu, textWall;
    for (auto _ : state) {
        const auto a = s.launch(app);
        const auto b = s.launch(baseline);
        const auto t = s.launch(baseline, withText);
        if (!a.ok || !b.ok || !t.ok) {
            state.SkipWithError("a window was not managed");
            return;
        }
        appWall.push_back(a.wallMs);
        appCpu.push_back(a.cpuMs);
        baseWall.push_back(b.wallMs);
        baseCpu.push_back(b.cpuMs);
        textWall.push_back(t.wallMs);
        state.SetIterationTime(a.wallMs / 1000.0);
    }
    state.counters["app_wall_ms"] = median(appWall);
    state.counters["app_cpu_ms"] = median(appCpu);
    state.counters["baseline_wall_ms"] = median(baseWall);
    state.counters["baseline_cpu_ms"] = median(baseCpu);
    state.counters["wall_ratio"] = median(appWall) / median(baseWall);
    state.counters["cpu_ratio"] = median(appCpu) / median(baseCpu);
    state.counters["text_baseline_wall_ms"] = median(textWall);
    state.counters["wall_ratio_to_text"] = median(appWall) / median(textWall);
}
BENCHMARK(BM_StartupInTurn)->Iterations(21)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
