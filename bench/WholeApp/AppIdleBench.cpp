#include "support/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <map>

using dabswell::test::XSession;

namespace {

// What the scheduler counted for one task: nanoseconds on a CPU (schedstat) and the times it
// gave the CPU up to wait (voluntary context switches: its wake-ups).
struct TaskCount {
    double cpuNs = 0;
    double wakeUps = 0;
};

std::map<QString, TaskCount> taskCounts(qint64 pid) {
    std::map<QString, TaskCount> out;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile sched(tasks + '/' + tid + "/schedstat");
        QFile status(tasks + '/' + tid + "/status");
        if (!sched.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue; // the thread has just ended
        TaskCount c;
        c.cpuNs = sched.readAll().split(' ').value(0).toDouble();
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                c.wakeUps = line.mid(24).trimmed().toDouble();
        out[tid] = c;
    }
    return out;
}

// From the first reading to the second, summed over the threads: a thread started meanwhile
// counts from zero; one that ended meanwhile is left out (its share is not in the figure).
TaskCount difference(const std::map<QString, TaskCount>& before,
                     const std::map<QString, TaskCount>& after) {
    TaskCount sum;
    for (const auto& [tid, c] : after) {
        const auto was = before.find(tid);
        sum.cpuNs += c.cpuNs - (was == before.end() ? 0 : was->second.cpuNs);
        sum.wakeUps += c.wakeUps - (was == before.end() ? 0 : was->second.wakeUps);
    }
    return sum;
}

double rssMiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// The Dabswell process below umockdev-run.
qint64 findApp(qint64 root) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(root));
    if (!children.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& id : children.readAll().split(' ')) {
        if (id.trimmed().isEmpty())
            continue;
        const qint64 pid = id.trimmed().toLongLong();
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "Dabswell")
            return pid;
        if (const qint64 deeper = findApp(pid); deeper > 0)
            return deeper;
    }
    return -1;
}

constexpr int kIdleSeconds = 30;

void settle(int ms) {
    for (int waited = 0; waited < ms; waited += 50) {
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
}

void BM_RunningApp(benchmark::State& state) {
    XSession session;
    if (!session.start()) {
        state.SkipWithError(session.error().toUtf8().constData());
        return;
    }
    session.startClient(QStringLiteral("trayer"),
                        {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                         "120", "--height", "28", "--SetDockType", "true"});
    const QString config = QDir(session.scratchPath()).filePath(QStringLiteral("config"));
    const QString runtime = QDir(session.scratchPath()).filePath(QStringLiteral("runtime"));
    QDir().mkpath(config + "/Dabswell");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        QFile defaults(config + "/Dabswell/defaults.json");
        defaults.open(QIODevice::WriteOnly);
        defaults.write("{\"hasCompletedOnboarding\": true}");
    }
    const QString events = QDir(session.scratchPath()).filePath(QStringLiteral("idle.events"));
    {
        QFile f(events);
        f.open(QIODevice::WriteOnly);
        f.write("E: 0.0 0000 0000 0\n");
    }
    const QString data = QStringLiteral(DABSWELL_TOUCHPAD_DATA);
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess* runner = session.startClient(
        QStringLiteral(DABSWELL_UMOCKDEV_RUN),
        {"-d", data + "/elan-i2c.umockdev", "-i", "/dev/input/event7=" + data + "/elan-i2c.ioctl",
         "-e", "/dev/input/event7=" + events, "--",
         // DABSWELL_BENCH_APP: another build of the program, to compare with.
         qEnvironmentVariable("DABSWELL_BENCH_APP", QStringLiteral(DABSWELL_APP))},
        env);
    if (!runner) {
        state.SkipWithError("the app did not start");
        return;
    }
    settle(4000);
    const qint64 app = findApp(runner->processId());
    if (app <= 0) {
        state.SkipWithError("no Dabswell process");
        return;
    }
    for (auto _ : state) {
        const double rssOpen = rssMiB(app);
        const auto before = taskCounts(app);
        settle(kIdleSeconds * 1000);
        const TaskCount idle = difference(before, taskCounts(app));
        session.run(QStringLiteral("wmctrl"), {"-c", "Dabswell"});
        settle(2000);
        state.counters["idle_cpu_percent"] = idle.cpuNs / (kIdleSeconds * 1e9) * 100.0;
        state.counters["idle_cpu_ms_per_minute"] = idle.cpuNs / 1e6 * 60.0 / kIdleSeconds;
        state.counters["idle_wakeups_per_s"] = idle.wakeUps / kIdleSeconds;
        state.counters["rss_MiB_window_open"] = rssOpen;
        state.counters["rss_MiB_window_closed"] = rssMiB(app);
    }
}
BENCHMARK(BM_RunningApp)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
