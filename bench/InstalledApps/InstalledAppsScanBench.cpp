// scan(roots:) over 2,000 generated desktop entries with theme icons, against GIO's
// g_app_info_get_all() over the same folders followed by the same icon lookups, the two in
// turn in one loop (the order alternating per round, so neither pays the cold calls alone;
// reported as a ratio), and the main thread's longest stall while a scan runs and publishes
// into a shown application picker.
#include "Managers/InstalledAppsProvider.h"
#include "Platform/X11/DesktopEntries.h"
#include "Platform/X11/IconTheme.h"
#include "Platform/X11/X11ApplicationFolders.h"
#include "Views/Pickers/AppPickerView.h"
#include "support/SimulatedDesktop.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#pragma push_macro("signals")
#undef signals
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace dabswell;

namespace {

constexpr int kEntries = 2000;
constexpr int kSubfolders = 10;
constexpr int kPerSubfolder = 20; // 200 entries one folder below the root

struct Tree {
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral("data")); }

    void write(const QString& path, const QByteArray& body) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(body);
    }
    void icon(const QString& path, int size, int seed) {
        QDir().mkpath(QFileInfo(path).path());
        QImage image(size, size, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(seed % 360, 200, 200));
        image.save(path);
    }

    // 1,800 entries in the root and 200 in ten subfolders; nine in ten name a theme icon (each
    // its own, at 16 and 48 px), the rest an icon file by path.
    void generate() {
        const QString apps = data() + QStringLiteral("/applications");
        const QString theme = data() + QStringLiteral("/icons/hicolor");
        write(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=Hicolor\nDirectories=16x16/apps,48x48/apps\n\n"
              "[16x16/apps]\nSize=16\nType=Threshold\n\n[48x48/apps]\nSize=48\nType=Threshold\n");
        for (int i = 0; i < kEntries; ++i) {
            const QString name = QStringLiteral("bench-app-%1").arg(i, 4, 10, QLatin1Char('0'));
            QString iconValue = name;
            if (i % 10 == 9) {
                iconValue = dir.filePath(QStringLiteral("loose/%1.png").arg(name));
                icon(iconValue, 48, i);
            } else {
                icon(theme + QStringLiteral("/16x16/apps/") + name + QStringLiteral(".png"), 16, i);
                icon(theme + QStringLiteral("/48x48/apps/") + name + QStringLiteral(".png"), 48, i);
            }
            const QString folder = i < kSubfolders * kPerSubfolder
                                       ? QStringLiteral("/vendor%1/").arg(i / kPerSubfolder)
                                       : QStringLiteral("/");
            write(apps + folder + name + QStringLiteral(".desktop"),
                  QStringLiteral("[Desktop Entry]\nType=Application\nName=Bench App %1\n"
                                 "Name[de]=Prüfprogramm %1\nComment=Generated\nExec=true %U\n"
                                 "Icon=%2\nCategories=Utility;\n")
                      .arg(i)
                      .arg(iconValue)
                      .toUtf8());
        }
    }
};

Tree& tree() {
    static Tree t;
    return t;
}

x11::X11ApplicationFolders& folders() {
    static x11::X11ApplicationFolders f;
    return f;
}

void BM_ScanRoots(benchmark::State& state) {
    const QStringList roots = folders().scanRoots();
    std::size_t n = 0;
    for (auto _ : state) {
        auto reader = folders().entryReader(InstalledAppsProvider::kIconPoints);
        auto apps = InstalledAppsProvider::scan(roots, *reader);
        n = apps.size();
        benchmark::DoNotOptimize(apps);
    }
    state.counters["apps"] = static_cast<double>(n);
}

// The two halves of the scan's cost: reading the entries, and finding and decoding icons.
QStringList entryPaths() {
    QStringList out;
    QDirIterator it(tree().data() + QStringLiteral("/applications"), {QStringLiteral("*.desktop")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

void BM_ReadEntriesOnly(benchmark::State& state) {
    const QStringList paths = entryPaths();
    for (auto _ : state)
        for (const QString& path : paths)
            benchmark::DoNotOptimize(x11::DesktopEntries::readLaunchable(path));
}

void BM_IconsOnly(benchmark::State& state) {
    QStringList icons;
    for (const QString& path : entryPaths())
        icons << x11::DesktopEntries::readLaunchable(path)->icon;
    for (auto _ : state) {
        x11::IconTheme theme(QStringLiteral("hicolor"));
        for (const QString& icon : icons)
            benchmark::DoNotOptimize(theme.load(icon, InstalledAppsProvider::kIconPoints));
    }
}

void BM_GioAppInfoGetAll(benchmark::State& state) {
    std::size_t n = 0;
    for (auto _ : state) {
        GList* all = g_app_info_get_all();
        n = g_list_length(all);
        benchmark::DoNotOptimize(all);
        g_list_free_full(all, g_object_unref);
    }
    state.counters["apps"] = static_cast<double>(n);
}

// GIO's listing, then each listed entry's Icon value loaded as the scan loads it: the same
// lookups through the same theme code, a fresh theme per round as each scan has.
std::size_t gioWithIcons() {
    x11::IconTheme theme(QStringLiteral("hicolor"));
    GList* all = g_app_info_get_all();
    std::size_t n = 0;
    for (GList* l = all; l; l = l->next) {
        auto* info = G_DESKTOP_APP_INFO(l->data);
        if (!g_app_info_should_show(G_APP_INFO(info)))
            continue;
        char* icon = g_desktop_app_info_get_string(info, "Icon");
        if (icon)
            benchmark::DoNotOptimize(
                theme.load(QString::fromUtf8(icon), InstalledAppsProvider::kIconPoints));
        g_free(icon);
        ++n;
    }
    g_list_free_full(all, g_object_unref);
    return n;
}

std::size_t scanOnce(const QStringList& roots) {
    auto reader = folders().entryReader(InstalledAppsProvider::kIconPoints);
    auto apps = InstalledAppsProvider::scan(roots, *reader);
    benchmark::DoNotOptimize(apps);
    return apps.size();
}

double inTurnRatio = 0;

void BM_InTurnScanAndGioWithIcons(benchmark::State& state) {
    const QStringList roots = folders().scanRoots();
    double scanSeconds = 0, gioSeconds = 0;
    std::size_t scanned = 0, listed = 0;
    bool scanFirst = true;
    const auto timed = [](double& total, auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t n = work();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return n;
    };
    for (auto _ : state) {
        if (scanFirst) {
            scanned = timed(scanSeconds, [&] { return scanOnce(roots); });
            listed = timed(gioSeconds, gioWithIcons);
        } else {
            listed = timed(gioSeconds, gioWithIcons);
            scanned = timed(scanSeconds, [&] { return scanOnce(roots); });
        }
        scanFirst = !scanFirst;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["scan_ms"] = scanSeconds / n * 1e3;
    state.counters["gio_with_icons_ms"] = gioSeconds / n * 1e3;
    state.counters["ratio"] = inTurnRatio = scanSeconds / gioSeconds;
    state.counters["apps"] = static_cast<double>(scanned);
    state.counters["gio_apps"] = static_cast<double>(listed);
}

// Ticks the main thread every millisecond while a picker is shown, reloads and publishes;
// the longest gap between two ticks is the longest stall.
void measureStall() {
    test::SimulatedDesktop sim;
    PlatformServices services{sim, folders(), sim, sim, sim, sim, sim, sim};
    AppPickerView picker(&services, std::nullopt);
    picker.resize(480, 400);

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start();
    last = clock.nsecsElapsed();
    qint64 scanDone = 0;
    picker.show(); // shown: the picker reloads
    // Showing a window the first time is not the scan's doing.
    last = clock.nsecsElapsed();
    longest = 0;
    InstalledAppsProvider* provider = picker.provider();
    qint64 publishStart = 0;
    qint64 publishTook = 0;
    QObject::connect(provider, &InstalledAppsProvider::appsChanged,
                     [&] { publishStart = clock.nsecsElapsed(); });
    QObject::connect(provider, &InstalledAppsProvider::isLoadingChanged, [&] {
        if (!provider->isLoading()) {
            scanDone = clock.nsecsElapsed();
            publishTook = scanDone - publishStart;
        }
    });
    while (provider->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // Let the list lay itself out and paint.
    const qint64 settle = clock.nsecsElapsed() + 200'000'000;
    while (clock.nsecsElapsed() < settle)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("scan and publish into the picker: %.1f ms, %zu apps listed (the picker took "
                "%.2f ms over the published list); longest main-thread stall: %.2f ms (goal: 16 "
                "ms)\n",
                scanDone / 1e6, provider->apps().size(), publishTook / 1e6, longest / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    // GLib reads the folders once: only the generated tree, before first use.
    qputenv("XDG_DATA_DIRS", tree().data().toLocal8Bit());
    qputenv("XDG_DATA_HOME", tree().dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("HOME", tree().dir.filePath(QStringLiteral("home")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QIcon::setThemeName(QStringLiteral("hicolor"));
    tree().generate();

    benchmark::Initialize(&argc, argv);
    // An even number of rounds: each goes first as often as the other.
    benchmark::RegisterBenchmark("BM_InTurnScanAndGioWithIcons", BM_InTurnScanAndGioWithIcons)
        ->Iterations(8)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ScanRoots", BM_ScanRoots)->Unit(benchmark::kMillisecond);
    // GIO's listing alone, which loads no icons: not the scan's work.
    benchmark::RegisterBenchmark("BM_GioAppInfoGetAll", BM_GioAppInfoGetAll)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ReadEntriesOnly", BM_ReadEntriesOnly)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_IconsOnly", BM_IconsOnly)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    if (inTurnRatio > 0)
        std::printf("scan(roots:) / (g_app_info_get_all() + the same icon lookups), in turn: "
                    "%.2f (goal: at most 1.00)\n",
                    inTurnRatio);
    measureStall();
    benchmark::Shutdown();
    return 0;
}
