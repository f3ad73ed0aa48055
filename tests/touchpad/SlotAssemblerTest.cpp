#include "MultitouchSupport/SlotAssembler.h"

#include <QTest>
#include <linux/input-event-codes.h>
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
    QTest::addColumn<double>("expectedMajorMm");
    QTest::addColumn<double>("expectedSize");
    TouchpadAxes a = elanAxes();
    a.touchMajor.resolution = 20;
    QTest::newRow("touch major with its own resolution") << a << 200 << 100 << 51 << 10.0 << 0.3;
    QTest::newRow("touch major in surface units") << elanAxes() << 310 << 100 << 0 << 10.0 << 0.0;
    a = elanAxes();
    a.x.resolution = 0;
    QTest::newRow("no resolution at all: a 100 mm wide pad") << a << 320 << 0 << 255 << 10.0 << 1.5;
    a = elanAxes();
    a.touchMajor = {};
    a.touchMinor = {};
    QTest::newRow("no touch major: unknown") << a << 300 << 0 << 102 << 0.0 << 0.6;
    a = elanAxes();
    a.mtPressure = {};
    QTest::newRow("no pressure: the contact's area")
        << a << 1024 << 512 << 0 << 1024.0 / 31 << 1.5 * 0.125;
    a = elanAxes();
    a.mtPressure = {};
    a.touchMajor = {};
    a.touchMinor = {};
    a.pressure = {true, 0, 127, 0};
    QTest::newRow("only the pad's pressure") << a << 0 << 0 << 0 << 0.0 << 1.5 * 31 / 127;
    a.pressure = {};
    QTest::newRow("nothing to size by") << a << 0 << 0 << 0 << 0.0 << 0.0;
}

void SlotAssemblerTest::scaling() {
    QFETCH(TouchpadAxes, axes);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, pressure);
    QFETCH(double, expectedMajorMm);
    QFETCH(double, expectedSize);
    SlotAssembler assembler(axes);
    feed(assembler,
         {abs(ABS_PRESSURE, 31), abs(ABS_MT_TRACKING_ID, 1), abs(ABS_MT_TOUCH_MAJOR, major),
          abs(ABS_MT_TOUCH_MINOR, minor), abs(ABS_MT_PRESSURE, pressure), kSyn});
    const MTFinger& f = assembler.frame().at(0);
    QCOMPARE(f.majorAxis, float(expectedMajorMm));
    QCOMPARE(f.size, float(expectedSize));
}

void SlotAssemblerTest::resetForgetsEveryContact() {
    SlotAssembler assembler(elanAxes());
    feed(assembler, {abs(ABS_MT_TRACKING_ID, 1), kSyn});
    assembler.reset();
    QCOMPARE(feed(assembler, {kSyn, abs(ABS_MT_TRACKING_ID, -1), kSyn}), (Shape{{}, {}}));
}

QTEST_GUILESS_MAIN(SlotAssemblerTest)
#include "SlotAssemblerTest.moc"
