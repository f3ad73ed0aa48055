#include "Models/TapPositionMappings.h"
#include "Views/Pad/TrackpadBindingsMap.h"
#include "Views/Pad/TrackpadMapView.h"
#include "Views/Tap/BindingsBox.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace dabswell;

namespace {

std::vector<TapPositionMapping> bindings(int count) {
    std::vector<TapPositionMapping> out;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 10) / 9.0;
        const double y = (i / 10 % 10) / 9.0;
        TapPositionMapping b =
            test::binding(QStringLiteral("Binding %1").arg(i + 1),
                          i % 2 ? TapAction::openApp : TapAction::switchDesktopLeft,
                          {{x, y}, {x + 0.01, y - 0.01}}, 0.06);
        if (i % 2)
            b.appName = QStringLiteral("org.gnome.Calculator");
        out.push_back(b);
    }
    return out;
}

// One paint of a widget into an image of its size, as a repaint of the window would.
void paintEach(benchmark::State& state, QWidget& widget) {
    QImage target(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BindingsMapPaint(benchmark::State& state) {
    TrackpadBindingsMap map;
    map.setBindings(bindings(static_cast<int>(state.range(0))));
    map.resize(560, map.sizeHint().height());
    paintEach(state, map);
}
BENCHMARK(BindingsMapPaint)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void MapViewPaint(benchmark::State& state) {
    TrackpadMapView view;
    std::vector<TapSample> samples;
    for (int i = 0; i < 10; ++i)
        samples.push_back({0.1 + 0.08 * i, 0.2 + 0.05 * i});
    view.setSamples(samples);
    view.setMatchRadius(0.08);
    view.setLastCaptured(samples.back());
    std::vector<MultitouchManager::LiveTouch> touches;
    for (int i = 0; i < 5; ++i)
        touches.push_back({i, 0.15 * (i + 1), 0.6});
    view.setLiveTouches(touches);
    view.setTitle(QStringLiteral("Samples · live touches"));
    view.resize(480, view.heightForWidth(480));
    paintEach(state, view);
}
BENCHMARK(MapViewPaint)->Unit(benchmark::kMicrosecond);

// The bindings box for a list of bindings, shown offscreen; posted events (layout requests,
// deferred deletions of the old rows) are part of each rebuild's cost.
struct ShownBox {
    test::CoordinatorFixture f;
    TapPositionMappings& store = f.coordinator->positionMappings();
    BindingsBox box{store, {}, {}};
    ShownBox() {
        QObject::connect(f.coordinator.get(), &AppCoordinator::positionMappingsChanged, &box,
                         &BindingsBox::rebuild);
        box.resize(600, 800);
        box.show();
    }
    static void flush() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// A store change: the profile written to the defaults, announced, and the box rebuilt.
void BindingsBoxAfterStoreChange(benchmark::State& state) {
    ShownBox s;
    const auto a = bindings(static_cast<int>(state.range(0)));
    const auto b = bindings(static_cast<int>(state.range(0)));
    bool flip = false;
    for (auto _ : state) {
        s.f.setBindings((flip = !flip) ? a : b);
        ShownBox::flush();
    }
}
BENCHMARK(BindingsBoxAfterStoreChange)->Arg(100)->Unit(benchmark::kMillisecond);

// The box's own part of it.
void BindingsBoxRebuild(benchmark::State& state) {
    ShownBox s;
    s.f.setBindings(bindings(static_cast<int>(state.range(0))));
    ShownBox::flush();
    for (auto _ : state) {
        s.box.rebuild();
        ShownBox::flush();
    }
}
BENCHMARK(BindingsBoxRebuild)->Arg(100)->Unit(benchmark::kMillisecond);

// Rows appear for a list of 100 where there were none (opening a large profile), and go again.
void BindingsBoxFromEmpty(benchmark::State& state) {
    ShownBox s;
    const auto list = bindings(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        s.f.setBindings(list);
        ShownBox::flush();
        s.f.setBindings({});
        ShownBox::flush();
    }
}
BENCHMARK(BindingsBoxFromEmpty)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
