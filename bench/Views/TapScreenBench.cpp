// The Tap screen with a large profile: a change of the active profile, from the store's call
// until the screen is laid out again (posted layout requests and deferred deletions included).
#include "Models/TapPositionMappings.h"
#include "Views/Pad/TrackpadBindingsMap.h"
#include "Views/Tap/BindingList.h"
#include "Views/Tap/BindingsBox.h"
#include "Views/Tap/TapSettingsView.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <benchmark/benchmark.h>

using namespace dabswell;

namespace {

std::vector<TapPositionMapping> bindings(int count, const QString& prefix) {
    std::vector<TapPositionMapping> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double x = (i % 10) / 9.0;
        const double y = (i / 10 % 10) / 9.0;
        TapPositionMapping b =
            test::binding(prefix + QString::number(i + 1),
                          i % 2 ? TapAction::openApp : TapAction::hideAll, {{x, y}}, 0.06);
        if (i % 2)
            b.appName = QStringLiteral("org.gnome.Calculator");
        out.push_back(b);
    }
    return out;
}

// The screen shown at a usual window size, with a small profile and one or two of `count`
// bindings (the store holds about 15,000 in all).
struct ShownScreen {
    test::CoordinatorFixture f;
    TapPositionMappings& store = f.coordinator->positionMappings();
    std::unique_ptr<TapSettingsView> view;
    QUuid small, large, other;

    explicit ShownScreen(int count, bool withOther = false) {
        auto profiles = store.profiles();
        profiles.front().bindings = bindings(10, QStringLiteral("Small "));
        small = profiles.front().id;
        TapProfile a = profiles.front();
        a.id = QUuid::createUuid();
        a.name = QStringLiteral("Large");
        a.bindings = bindings(count, QStringLiteral("Binding "));
        large = a.id;
        TapProfile b = a;
        b.id = QUuid::createUuid();
        b.name = QStringLiteral("Other");
        b.bindings = bindings(count, QStringLiteral("Other "));
        other = b.id;
        profiles.push_back(a);
        if (withOther)
            profiles.push_back(b);
        store.setProfiles(profiles);
        store.switchTo(small);
        view = std::make_unique<TapSettingsView>(*f.coordinator);
        view->resize(600, 700);
        view->show();
        flush();
    }
    // Layout requests travel up one widget per round, to the scroll view at the top.
    bool shows(std::size_t count) const {
        return view->bindingsBox()->list()->count() == count &&
               view->bindingsBox()->map()->bindings().size() == count;
    }
    // What the screen does between a change and the next input.
    static void idle() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1000)
            QCoreApplication::processEvents();
    }
    static void flush() {
        for (int i = 0; i < 12; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// Between two large profiles, of half the bound each: every row shows another binding.
void TapScreenSwitchLargeToLarge(benchmark::State& state) {
    ShownScreen s(static_cast<int>(state.range(0)), true);
    s.store.switchTo(s.large);
    ShownScreen::flush();
    if (!s.shows(static_cast<std::size_t>(state.range(0))))
        state.SkipWithError("the list does not show the large profile");
    bool flip = false;
    for (auto _ : state) {
        s.store.switchTo((flip = !flip) ? s.other : s.large);
        ShownScreen::flush();
    }
}
BENCHMARK(TapScreenSwitchLargeToLarge)
    ->Arg(4000)
    ->Arg(7500)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// From a profile of ten to a large one never shown before (as after an import), and back.
void TapScreenSwitchSmallToLarge(benchmark::State& state) {
    ShownScreen s(static_cast<int>(state.range(0)));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // New names each time: nothing about them is known to the screen yet.
        auto profiles = s.store.profiles();
        for (TapProfile& p : profiles)
            if (p.id == s.large)
                p.bindings = bindings(static_cast<int>(state.range(0)),
                                      QStringLiteral("Round %1 binding ").arg(++round));
        s.store.setProfiles(profiles);
        ShownScreen::flush();
        state.ResumeTiming();
        s.store.switchTo(s.large);
        ShownScreen::flush();
        state.PauseTiming();
        if (!s.shows(static_cast<std::size_t>(state.range(0))))
            state.SkipWithError("the list does not show the large profile");
        s.store.switchTo(s.small);
        ShownScreen::flush();
        state.ResumeTiming();
    }
}
BENCHMARK(TapScreenSwitchSmallToLarge)
    ->Arg(4000)
    ->Arg(15000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// The repaint that follows: the visible part of the screen, the picture's marks included.
void TapScreenPaintLarge(benchmark::State& state) {
    ShownScreen s(static_cast<int>(state.range(0)));
    s.store.switchTo(s.large);
    ShownScreen::flush();
    if (!s.shows(static_cast<std::size_t>(state.range(0))))
        state.SkipWithError("the list does not show the large profile");
    QImage target(s.view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        s.view->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(TapScreenPaintLarge)->Arg(4000)->Arg(15000)->Iterations(3)->Unit(benchmark::kMillisecond);

// A repaint of the screen painted once and then idle (the list scrolled, the window uncovered).
void TapScreenRepaintLarge(benchmark::State& state) {
    ShownScreen s(static_cast<int>(state.range(0)));
    s.store.switchTo(s.large);
    ShownScreen::flush();
    if (!s.shows(static_cast<std::size_t>(state.range(0))))
        state.SkipWithError("the list does not show the large profile");
    QImage target(s.view->size(), QImage::Format_ARGB32_Premultiplied);
    s.view->render(&target);
    ShownScreen::idle();
    for (auto _ : state) {
        s.view->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(TapScreenRepaintLarge)
    ->Arg(4000)
    ->Arg(15000)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
