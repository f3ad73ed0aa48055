#include "Managers/PositionRecorder.h"
#include "support/LogCapture.h"
#include "support/VirtualClock.h"

#include <QSignalSpy>
#include <QTest>

using namespace dabswell;

namespace {
struct Flags {
    bool countingDown, recording, complete;
    std::int64_t seconds;
};
Flags flags(const PositionRecorder& r) {
    return {r.isCountingDown(), r.isRecording(), r.isComplete(), r.countdownSeconds()};
}
bool operator==(const Flags& a, const Flags& b) {
    return a.countingDown == b.countingDown && a.recording == b.recording &&
           a.complete == b.complete && a.seconds == b.seconds;
}
char* toString(const Flags& f) {
    return qstrdup(QString::asprintf("{countingDown=%d recording=%d complete=%d seconds=%lld}",
                                     f.countingDown, f.recording, f.complete,
                                     static_cast<long long>(f.seconds))
                       .toUtf8());
}
const Flags kIdle{false, false, false, 0};
const Flags kRecording{false, true, false, 0};
const Flags kComplete{false, false, true, 0};
Flags countingDown(std::int64_t s) {
    return {true, false, false, s};
}
} // namespace

class PositionRecorderTest : public QObject {
    Q_OBJECT
private slots:
    void initialState();
    void countdownOfThreeThenOneTapCompletes();
    void tapDuringCountdownIsSwallowed();
    void earlierSamplesRaiseSamplesNeeded();
    void nonPositiveCountdownCapturesAtOnce_data();
    void nonPositiveCountdownCapturesAtOnce();
    void idleAndCompleteRefuseTaps();
    void cancelDuringCountdownStopsItForGood();
    void restartIgnoresTheEarlierCountdownsQueuedTick();
    void cancelKeepsLastSampleResetClearsItSilently();
    void eachStepAnnouncesItsFlagsInOrder();
};

void PositionRecorderTest::initialState() {
    test::VirtualClock clock;
    test::LogCapture log;
    PositionRecorder r(clock);
    QCOMPARE(flags(r), kIdle);
    QCOMPARE(r.samplesNeeded(), 3);
    QVERIFY(r.capturedSamples().empty());
    QVERIFY(!r.lastSample());
    QCOMPARE(clock.pendingCount(), size_t(0));
    QVERIFY(log.out().isEmpty());
}

void PositionRecorderTest::countdownOfThreeThenOneTapCompletes() {
    test::VirtualClock clock;
    test::LogCapture log;
    PositionRecorder r(clock);
    QSignalSpy secondsSpy(&r, &PositionRecorder::countdownSecondsChanged);
    r.setCapturedSamples({});
    r.setLastSample(std::nullopt);
    r.start(3);
    QCOMPARE(r.samplesNeeded(), 1);
    QCOMPARE(flags(r), countingDown(3));
    QCOMPARE(log.out(), QStringList{"PositionRecorder: starting countdown (3s) for sample #1"});
    clock.advance(1.0);
    QCOMPARE(flags(r), countingDown(2));
    clock.advance(1.0);
    QCOMPARE(flags(r), countingDown(1));
    clock.advance(0.999);
    QCOMPARE(flags(r), countingDown(1));
    clock.advance(0.001);
    QCOMPARE(flags(r), kRecording);
    QCOMPARE(secondsSpy.count(), 4);           // 3, 2, 1, 0
    QCOMPARE(clock.pendingCount(), size_t(0)); // the timer is gone
    // No line per tick.
    QCOMPARE(log.out(), (QStringList{"PositionRecorder: starting countdown (3s) for sample #1",
                                     "PositionRecorder: countdown finished — capturing 1 "
                                     "samples now"}));

    log.clear();
    QVERIFY(r.captureTap(0.12345, 0.9));
    QCOMPARE(flags(r), kComplete);
    QCOMPARE(r.lastSample(), std::optional<TapSample>(TapSample{0.12345, 0.9}));
    QCOMPARE(r.capturedSamples(), (std::vector<TapSample>{TapSample{0.12345, 0.9}}));
    QCOMPARE(log.out(), (QStringList{"PositionRecorder: captured 1/1 — x=0.1235 y=0.9000",
                                     "PositionRecorder: complete with 1 samples"}));
}

void PositionRecorderTest::tapDuringCountdownIsSwallowed() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    r.setCapturedSamples({});
    r.start(3);
    clock.advance(1.5);
    test::LogCapture log;
    QVERIFY(r.captureTap(0.5, 0.5));
    QCOMPARE(log.out(), QStringList{"PositionRecorder: ignoring tap during countdown"});
    QCOMPARE(flags(r), countingDown(2));
    QVERIFY(r.capturedSamples().empty());
    QVERIFY(!r.lastSample());
}

void PositionRecorderTest::earlierSamplesRaiseSamplesNeeded() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    r.setCapturedSamples({{0.1, 0.1}, {0.2, 0.2}});
    r.start(0);
    QCOMPARE(r.samplesNeeded(), 3);
    test::LogCapture log;
    QVERIFY(r.captureTap(0.3, 0.3));
    QCOMPARE(flags(r), kComplete);
    QCOMPARE(r.capturedSamples(), (std::vector<TapSample>{{0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}}));
    QCOMPARE(log.out().first(), QString("PositionRecorder: captured 3/3 — x=0.3000 y=0.3000"));
}

void PositionRecorderTest::nonPositiveCountdownCapturesAtOnce_data() {
    QTest::addColumn<int>("countdown");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -5;
}

void PositionRecorderTest::nonPositiveCountdownCapturesAtOnce() {
    QFETCH(int, countdown);
    test::VirtualClock clock;
    test::LogCapture log;
    PositionRecorder r(clock);
    r.start(countdown);
    QCOMPARE(flags(r), kRecording);
    QCOMPARE(clock.pendingCount(), size_t(0));
    QCOMPARE(log.out(), (QStringList{"PositionRecorder: starting countdown (0s) for sample #1",
                                     "PositionRecorder: countdown finished — capturing 1 "
                                     "samples now"}));
}

void PositionRecorderTest::idleAndCompleteRefuseTaps() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    {
        test::LogCapture log;
        QVERIFY(!r.captureTap(0.5, 0.5)); // idle
        QVERIFY(log.out().isEmpty());
    }
    QVERIFY(r.capturedSamples().empty());
    r.start(0);
    QVERIFY(r.captureTap(0.4, 0.6));
    test::LogCapture log;
    QVERIFY(!r.captureTap(0.7, 0.7)); // complete
    QVERIFY(log.out().isEmpty());
    QCOMPARE(r.capturedSamples().size(), size_t(1));
    QCOMPARE(r.lastSample(), std::optional<TapSample>(TapSample{0.4, 0.6}));
    QCOMPARE(flags(r), kComplete);
}

void PositionRecorderTest::cancelDuringCountdownStopsItForGood() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    r.start(3);
    // At 2 s the timer fires and queues its tick as work of its own; the cancel runs between
    // the firing and that queued tick.
    clock.schedule(2.0, [&] { r.cancel(); });
    clock.advance(1.0);
    QCOMPARE(r.countdownSeconds(), 2);
    test::LogCapture log;
    clock.advance(5.0);
    QCOMPARE(flags(r), kIdle);
    QCOMPARE(log.out(), QStringList{"PositionRecorder: cancelled"});
    QCOMPARE(clock.pendingCount(), size_t(0));
}

void PositionRecorderTest::restartIgnoresTheEarlierCountdownsQueuedTick() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    r.start(3);
    // At the first firing the tick is queued as work of its own; the restart comes between
    // the firing and that queued tick.
    bool restarted = false;
    clock.schedule(1.0, [&] {
        if (!restarted) {
            restarted = true;
            r.start(3);
        }
    });
    clock.advance(1.0);
    QVERIFY(restarted);
    QCOMPARE(flags(r), countingDown(3));
    clock.advance(1.0);
    QCOMPARE(flags(r), countingDown(2));
    clock.advance(2.0);
    QCOMPARE(flags(r), kRecording);
}

void PositionRecorderTest::cancelKeepsLastSampleResetClearsItSilently() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    r.start(0);
    r.captureTap(0.25, 0.75);
    r.cancel();
    QCOMPARE(flags(r), kIdle);
    QVERIFY(r.capturedSamples().empty());
    QCOMPARE(r.lastSample(), std::optional<TapSample>(TapSample{0.25, 0.75}));
    QCOMPARE(r.samplesNeeded(), 1);

    r.start(0);
    r.captureTap(0.5, 0.5);
    test::LogCapture log;
    QSignalSpy lastSpy(&r, &PositionRecorder::lastSampleChanged);
    r.reset();
    QCOMPARE(flags(r), kIdle);
    QVERIFY(r.capturedSamples().empty());
    QVERIFY(!r.lastSample());
    QCOMPARE(lastSpy.count(), 1);
    QVERIFY(log.out().isEmpty());
}

// The binding editor follows these signals one by one, so each step announces exactly the flags
// it changes, in this order, and no signal ever sees two phases at once.
void PositionRecorderTest::eachStepAnnouncesItsFlagsInOrder() {
    test::VirtualClock clock;
    PositionRecorder r(clock);
    QStringList heard;
    const auto listen = [&](auto signal, const char* name) {
        QObject::connect(&r, signal, &r, [&r, &heard, name] {
            const int phases = int(r.isCountingDown()) + int(r.isRecording()) + int(r.isComplete());
            heard << QString::fromLatin1(name) + (phases > 1 ? "!" : "");
        });
    };
    listen(&PositionRecorder::isCountingDownChanged, "countingDown");
    listen(&PositionRecorder::isRecordingChanged, "recording");
    listen(&PositionRecorder::isCompleteChanged, "complete");
    listen(&PositionRecorder::countdownSecondsChanged, "seconds");
    listen(&PositionRecorder::capturedSamplesChanged, "samples");
    test::LogCapture log;

    r.start(1);
    QCOMPARE(heard, QStringList({"countingDown", "seconds"}));
    heard.clear();
    clock.advance(1.0);
    QCOMPARE(heard, QStringList({"seconds", "countingDown", "recording"}));
    heard.clear();
    r.captureTap(0.5, 0.5);
    QCOMPARE(heard, QStringList({"samples", "complete", "recording"}));
    heard.clear();
    r.start(0);
    QCOMPARE(heard, QStringList({"complete", "countingDown", "countingDown", "recording"}));
    heard.clear();
    r.cancel();
    QCOMPARE(heard, QStringList({"recording", "samples"}));
    heard.clear();
    r.start(2);
    r.reset();
    QCOMPARE(heard, QStringList({"countingDown", "seconds", "countingDown", "seconds"}));
}

QTEST_GUILESS_MAIN(PositionRecorderTest)
#include "PositionRecorderTest.moc"
