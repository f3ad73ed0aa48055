#include "support/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>

#include <unistd.h>

using dabswell::test::XSession;

namespace {

// CPU seconds (user + system) of a process so far.
double cpuSeconds(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString stat = QString::fromLatin1(f.readAll());
    // Fields after the command name in parentheses; utime and stime are the 14th and 15th.
    const QStringList fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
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
         "-e", "/dev/input/event7=" + events, "--", QStringLiteral(DABSWELL_APP)},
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
        const double cpu0 = cpuSeconds(app);
        settle(30000);
        const double cpu1 = cpuSeconds(app);
        session.run(QStringLiteral("wmctrl"), {"-c", "Dabswell"});
        settle(2000);
        state.counters["idle_cpu_percent_30s"] = (cpu1 - cpu0) / 30.0 * 100.0;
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
