#include "MultitouchSupport/SlotAssembler.h"

#include <QTest>
#include <linux/input.h>
#include <vector>

using namespace dabswell::mt;

namespace {
struct Ev {
    std::uint16_t type, code;
    std::int32_t value;
};
Ev abs(std::uint16_t code, std::int32_t value) {
    return {EV_ABS, code, value};
}
const Ev kSyn{EV_SYN, SYN_REPORT, 0};

TouchpadAxes elanAxes() {
    TouchpadAxes a;
    a.x = {true, 0, 3200, 31};
    a.y = {true, 0, 2000, 31};
    a.touchMajor = {true, 0, 2048, 0};
    a.touchMinor = {true, 0, 2048, 0};
    a.mtPressure = {true, 0, 255, 0};
    a.slotCount = 5;
    return a;
}

// (id, state) of each record of each frame the events complete.
using Shape = std::vector<std::vector<std::pair<int, int>>>;
Shape feed(SlotAssembler& assembler, const std::vector<Ev>& events) {
    Shape frames;
    for (const Ev& ev : events)
        if (assembler.handle(ev.type, ev.code, ev.value)) {
            frames.emplace_back();
            for (const MTFinger& f : assembler.frame())
                frames.back().push_back({f.identifier, f.state});
        }
    return frames;
}
constexpr int D = MTContactStateTouchDown, T = MTContactStateTouching, L = MTContactStateLifting;
} // namespace

Q_DECLARE_METATYPE(std::vector<Ev>)
Q_DECLARE_METATYPE(Shape)

class SlotAssemblerTest : public QObject {
    Q_OBJECT
private slots:
    void frames_data();
    void frames();
    void positionsAreNormalisedWithYUp();
    void liftReportsTheLastPosition();
    void scaling_data();
    void scaling();
    void firmwarePalmFlag();
    void resetForgetsEveryContact();
};

void SlotAssemblerTest::frames_data() {
    QTest::addColumn<std::vector<Ev>>("events");
    QTest::addColumn<Shape>("expected");
    const auto down = [](int slot, int id) {
        return std::vector<Ev>{abs(ABS_MT_SLOT, slot), abs(ABS_MT_TRACKING_ID, id),
                               abs(ABS_MT_POSITION_X, 100), abs(ABS_MT_POSITION_Y, 100)};
    };
    auto cat = [](std::initializer_list<std::vector<Ev>> parts) {
        std::vector<Ev> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<Ev> syn{kSyn};
    const std::vector<Ev> lift0{abs(ABS_MT_SLOT, 0), abs(ABS_MT_TRACKING_ID, -1)};
    const std::vector<Ev> lift1{abs(ABS_MT_SLOT, 1), abs(ABS_MT_TRACKING_ID, -1)};

    QTest::newRow("one contact: down, touching, one lift, then gone")
        << cat({down(0, 5), syn, syn, lift0, syn, syn}) << Shape{{{5, D}}, {{5, T}}, {{5, L}}, {}};
    QTest::newRow("empty report is an empty frame") << std::vector<Ev>{kSyn} << Shape{{}};
    QTest::newRow("no slot event: the current slot is used")
        << std::vector<Ev>{abs(ABS_MT_TRACKING_ID, 9), kSyn} << Shape{{{9, D}}};
    QTest::newRow("two contacts in slot order, lifting together")
        << cat({down(1, 21), down(0, 20), syn, lift0, lift1, syn})
        << Shape{{{20, D}, {21, D}}, {{20, L}, {21, L}}};
    QTest::newRow("begun and ended within one frame: nothing")
        << cat({down(0, 5), lift0, syn}) << Shape{{}};
    QTest::newRow("new id replaces the old without -1")
        << cat({down(0, 5), syn, {abs(ABS_MT_TRACKING_ID, 6)}, syn})
        << Shape{{{5, D}}, {{5, L}, {6, D}}};
    QTest::newRow("slot beyond the device's is ignored") << cat({down(7, 5), syn}) << Shape{{}};
    // After a drop, libevdev replays the device's state: contact 5 ended meanwhile, 6 began.
    QTest::newRow("dropped events: ended contact vanishes without a lift")
        << cat({down(0, 5),
                down(1, 8),
                syn,
                {abs(ABS_MT_SLOT, 0), abs(ABS_MT_POSITION_X, 1)},
                {{EV_SYN, SYN_DROPPED, 0}},
                lift0,
                down(2, 6),
                syn,
                syn})
        << Shape{{{5, D}, {8, D}}, {{8, T}, {6, D}}, {{8, T}, {6, T}}};
}

void SlotAssemblerTest::frames() {
    QFETCH(std::vector<Ev>, events);
    QFETCH(Shape, expected);
    SlotAssembler assembler(elanAxes());
    QCOMPARE(feed(assembler, events), expected);
}

void SlotAssemblerTest::positionsAreNormalisedWithYUp() {
    TouchpadAxes axes = elanAxes();
    axes.x = {true, 100, 1100, 10};
    axes.y = {true, -500, 500, 10};
    SlotAssembler assembler(axes);
    feed(assembler, {abs(ABS_MT_TRACKING_ID, 1), abs(ABS_MT_POSITION_X, 350),
                     abs(ABS_MT_POSITION_Y, 250), kSyn});
    const MTFinger& f = assembler.frame().at(0);
    QCOMPARE(f.normalized.pos.x, 0.25f);
    QCOMPARE(f.normalized.pos.y, 0.25f); // 3/4 of the way down
    QCOMPARE(f.mm.pos.x, 25.0f);
    QCOMPARE(f.mm.pos.y, 25.0f);
    QCOMPARE(f.frame, 1);
}

void SlotAssemblerTest::liftReportsTheLastPosition() {
    SlotAssembler assembler(elanAxes());
    feed(assembler,
         {abs(ABS_MT_TRACKING_ID, 1), abs(ABS_MT_POSITION_X, 800), abs(ABS_MT_POSITION_Y, 1000),
          abs(ABS_MT_TOUCH_MAJOR, 310), abs(ABS_MT_PRESSURE, 51), kSyn,
          abs(ABS_MT_POSITION_X, 1600), abs(ABS_MT_TRACKING_ID, -1), kSyn});
    const MTFinger& f = assembler.frame().at(0);
    QCOMPARE(f.state, int(MTContactStateLifting));
    QCOMPARE(f.normalized.pos.x, 0.5f);
    QCOMPARE(f.majorAxis, 10.0f);
    QCOMPARE(f.size, 0.3f);
}

void SlotAssemblerTest::scaling_data() {
    QTest::addColumn<TouchpadAxes>("axes");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("pressure");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("expectedMajorMm");
    QTest::addColumn<double>("expectedSize");
    // The ELAN pad: 3200 x 2000 units at 31 units/mm, so its short side is 2000 / 31 mm.
    const double shortSideMm = 2000.0 / 31;
    TouchpadAxes a = elanAxes();
    a.touchMajor.resolution = 20;
    QTest::newRow("touch major with its own resolution")
        << a << 200 << 100 << 51 << 0 << 10.0 << 0.3;
    QTest::newRow("touch major in surface units")
        << elanAxes() << 310 << 100 << 0 << 0 << 10.0 << 0.0;
    a = elanAxes();
    a.x.resolution = 0;
    a.y.resolution = 0;
    QTest::newRow("no resolution at all: the range spans a 100 mm pad's short side")
        << a << 320 << 0 << 255 << 0 << 320 * 62.5 / 2048 << 1.5;
    a = elanAxes();
    a.touchMajor = {true, 0, 15, 0};
    a.touchMinor = {true, 0, 15, 0};
    QTest::newRow("a 4-bit touch major is no position unit")
        << a << 2 << 2 << 51 << 0 << 2 * shortSideMm / 15 << 0.3;
    a = elanAxes();
    a.touchMajor = {true, 0, 15, 0};
    a.touchMinor = {};
    a.toolWidth = {true, 0, 15, 0};
    QTest::newRow("touch major before tool width")
        << a << 8 << 0 << 0 << 4 << 8 * shortSideMm / 15 << 0.0;
    a = elanAxes();
    a.touchMajor = {};
    a.touchMinor = {};
    a.toolWidth = {true, 0, 15, 0};
    QTest::newRow("only the pad's tool width: 0-15 over 24 mm")
        << a << 300 << 0 << 102 << 4 << 6.4 << 0.6;
    a.toolWidth = {};
    QTest::newRow("no touch major, no width: unknown") << a << 300 << 0 << 102 << 4 << 0.0 << 0.6;
    a = elanAxes();
    a.mtPressure = {};
    QTest::newRow("no pressure: the contact's area")
        << a << 1024 << 512 << 0 << 0 << 1024.0 / 31 << 1.5 * 0.125;
    a = elanAxes();
    a.mtPressure = {};
    a.touchMajor = {};
    a.touchMinor = {};
    a.pressure = {true, 0, 127, 0};
    QTest::newRow("only the pad's pressure") << a << 0 << 0 << 0 << 0 << 0.0 << 1.5 * 31 / 127;
    a.pressure = {};
    QTest::newRow("nothing to size by") << a << 0 << 0 << 0 << 0 << 0.0 << 0.0;
}

void SlotAssemblerTest::scaling() {
    QFETCH(TouchpadAxes, axes);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, pressure);
    QFETCH(int, width);
    QFETCH(double, expectedMajorMm);
    QFETCH(double, expectedSize);
    SlotAssembler assembler(axes);
    feed(assembler, {abs(ABS_PRESSURE, 31), abs(ABS_TOOL_WIDTH, width), abs(ABS_MT_TRACKING_ID, 1),
                     abs(ABS_MT_TOUCH_MAJOR, major), abs(ABS_MT_TOUCH_MINOR, minor),
                     abs(ABS_MT_PRESSURE, pressure), kSyn});
    const MTFinger& f = assembler.frame().at(0);
    QCOMPARE(f.majorAxis, float(expectedMajorMm));
    QCOMPARE(f.size, float(expectedSize));
    // The lift keeps the contact's last length, the pad-wide width included.
    feed(assembler, {abs(ABS_TOOL_WIDTH, 0), abs(ABS_MT_TRACKING_ID, -1), kSyn});
    QCOMPARE(assembler.frame().at(0).majorAxis, float(expectedMajorMm));
}

void SlotAssemblerTest::firmwarePalmFlag() {
    TouchpadAxes axes = elanAxes();
    axes.toolType = {true, 0, 2, 0};
    SlotAssembler assembler(axes);
    const auto major = [&](const std::vector<Ev>& events) {
        feed(assembler, events);
        return assembler.frame().at(0).majorAxis;
    };
    const float small = float(124.0 / 31);
    QCOMPARE(major({abs(ABS_MT_TRACKING_ID, 1), abs(ABS_MT_TOUCH_MAJOR, 124), kSyn}), small);
    // Flagged: above the slider's top for as long as the flag is set, the lift included.
    QCOMPARE(major({abs(ABS_MT_TOOL_TYPE, MT_TOOL_PALM), kSyn}), 30.0f);
    QCOMPARE(major({abs(ABS_MT_TOUCH_MAJOR, 1200), kSyn}), float(1200.0 / 31));
    QCOMPARE(major({abs(ABS_MT_TOUCH_MAJOR, 124), abs(ABS_MT_TRACKING_ID, -1), kSyn}), 30.0f);
    // The kernel sends only changes: a new contact in the slot is still a palm until told not.
    QCOMPARE(major({abs(ABS_MT_TRACKING_ID, 2), kSyn}), 30.0f);
    QCOMPARE(major({abs(ABS_MT_TOOL_TYPE, MT_TOOL_FINGER), kSyn}), small);
    // A pad that declares no tool type has no flag to read.
    SlotAssembler untyped(elanAxes());
    feed(untyped, {abs(ABS_MT_TRACKING_ID, 1), abs(ABS_MT_TOUCH_MAJOR, 124),
                   abs(ABS_MT_TOOL_TYPE, MT_TOOL_PALM), kSyn});
    QCOMPARE(untyped.frame().at(0).majorAxis, small);
}

void SlotAssemblerTest::resetForgetsEveryContact() {
    SlotAssembler assembler(elanAxes());
    feed(assembler, {abs(ABS_MT_TRACKING_ID, 1), kSyn});
    assembler.reset();
    QCOMPARE(feed(assembler, {kSyn, abs(ABS_MT_TRACKING_ID, -1), kSyn}), (Shape{{}, {}}));
}

QTEST_GUILESS_MAIN(SlotAssemblerTest)
#include "SlotAssemblerTest.moc"
