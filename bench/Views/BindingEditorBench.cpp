#include "Managers/PositionRecorder.h"
#include "Models/TapPositionMappings.h"
#include "Views/Editor/BindingEditorSheet.h"
#include "Views/Pad/TrackpadMapView.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace dabswell;

namespace {

// Counts the picture's paints, so a measured frame is known to have reached the screen.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// An open editor for a recorded binding, its picture, and a frame of five resting fingers.
struct OpenEditor {
    test::CoordinatorFixture f;
    std::unique_ptr<BindingEditorSheet> sheet;
    TrackpadMapView* map = nullptr;
    PaintCounter counter;
    std::vector<MTFinger> frame;
    bool exposed = false;

    OpenEditor() {
        const TapPositionMapping b =
            test::binding(QStringLiteral("Desk"), TapAction::switchDesktopRight, {{0.25, 0.75}});
        f.setBindings({b});
        sheet = std::make_unique<BindingEditorSheet>(
            BindingEditorSheet::Mode::edit(b), f.coordinator->positionMappings(),
            f.coordinator->recorder(), f.coordinator->trackpad(), f.clock, [] {});
        sheet->show();
        // On a real X server nothing paints before the window manager has mapped the window.
        exposed = QTest::qWaitForWindowExposed(sheet.get(), 5000);
        map = sheet->findChild<TrackpadMapView*>(QStringLiteral("editor.trackpadMap"));
        map->installEventFilter(&counter);
        frame.resize(5);
        for (int i = 0; i < 5; ++i) {
            MTFinger& finger = frame[static_cast<std::size_t>(i)];
            finger.identifier = i + 1;
            finger.state = MTContactStateTouching;
            finger.normalized.pos = {0.15f * static_cast<float>(i + 1), 0.4f};
            finger.size = 0.3f;
            finger.majorAxis = 8.0f;
        }
        publish();
        QApplication::processEvents();
    }

    // The fingers move a little, as resting fingers do from frame to frame.
    void publish() {
        for (auto& finger : frame)
            finger.normalized.pos.y += 1e-4f;
        f.coordinator->trackpad().processFingers(frame);
    }
};

// The picture's paint alone, with five live touches, a sample, its ring and its zone.
void BM_PictureRepaintFiveTouches(benchmark::State& state) {
    OpenEditor e;
    for (auto _ : state)
        e.map->repaint();
    state.counters["paints"] = e.counter.paints;
}
BENCHMARK(BM_PictureRepaintFiveTouches)->Unit(benchmark::kMicrosecond);

// From a published contact frame to the repainted picture: the manager's frame, the editor's
// reaction and the window's update pass that paints it, the event loop running until the paint
// has happened (on xcb the window's update waits for the platform's next update request, and
// the painted backing store is flushed to the server).
void BM_FrameToRepaintedPicture(benchmark::State& state) {
    OpenEditor e;
    if (!e.exposed) {
        state.SkipWithError("the editor's window was not shown");
        return;
    }
    QElapsedTimer waited;
    for (auto _ : state) {
        const int before = e.counter.paints;
        e.publish();
        waited.start();
        while (e.counter.paints == before && waited.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents);
        if (e.counter.paints == before) {
            state.SkipWithError("the frame did not repaint the picture");
            break;
        }
    }
}
BENCHMARK(BM_FrameToRepaintedPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
