#include "Platform/Clock.h"
#include "support/VirtualClock.h"

#include <QTest>
#include <vector>

using namespace dabswell;

class ClockTest : public QObject {
    Q_OBJECT
private slots:
    void virtualWorkRunsInDueOrderAtItsTime();
    void cancelFromInsideWorkStopsRepeats();
    void systemClockRunsOneShotAndRepeatingWork();
    void systemClockRunsPreciseWorkOnceAfterItsDelay();
    void systemClockRunsPreciseWorkInDueOrderNeverEarly_data();
    void systemClockRunsPreciseWorkInDueOrderNeverEarly();
    void dateIsoFormRoundsToWholeSeconds_data();
    void dateIsoFormRoundsToWholeSeconds();
};

void ClockTest::virtualWorkRunsInDueOrderAtItsTime() {
    test::VirtualClock clock;
    std::vector<std::pair<int, std::int64_t>> ran;
    clock.schedule(0.3, [&] { ran.push_back({3, clock.elapsedMs()}); });
    clock.schedule(0.1, [&] {
        ran.push_back({1, clock.elapsedMs()});
        clock.schedule(0.1, [&] { ran.push_back({2, clock.elapsedMs()}); });
    });
    clock.advance(0.25);
    QCOMPARE(ran.size(), size_t(2));
    QCOMPARE(ran[0], std::make_pair(1, std::int64_t(100)));
    QCOMPARE(ran[1], std::make_pair(2, std::int64_t(200)));
    QCOMPARE(clock.elapsedMs(), std::int64_t(250));
    clock.advance(0.05);
    QCOMPARE(ran.size(), size_t(3));
    QCOMPARE(clock.elapsedMs(), std::int64_t(300));
    QVERIFY(clock.now() > test::VirtualClock().now());
}

void ClockTest::cancelFromInsideWorkStopsRepeats() {
    test::VirtualClock clock;
    int ticks = 0;
    Clock::TimerId id = 0;
    id = clock.scheduleRepeating(1.0, [&] {
        if (++ticks == 3)
            clock.cancel(id);
    });
    clock.advance(10.0);
    QCOMPARE(ticks, 3);
    QCOMPARE(clock.pendingCount(), size_t(0));
}

void ClockTest::systemClockRunsOneShotAndRepeatingWork() {
    Clock& clock = Clock::system();
    int once = 0, repeated = 0;
    const double before = clock.uptime();
    clock.schedule(0.0, [&] { ++once; });
    Clock::TimerId id = clock.scheduleRepeating(0.01, [&] { ++repeated; });
    const auto cancelled = clock.schedule(0.0, [&] { ++once; });
    clock.cancel(cancelled);
    QTRY_COMPARE(once, 1);
    QTRY_VERIFY(repeated >= 2);
    clock.cancel(id);
    QVERIFY(clock.uptime() > before);
}

void ClockTest::systemClockRunsPreciseWorkOnceAfterItsDelay() {
    Clock& clock = Clock::system();
    int ran = 0, cancelledRan = 0, zero = 0;
    double ranAt = 0;
    const double start = clock.uptime();
    clock.schedulePrecise(0.02, [&] {
        ++ran;
        ranAt = clock.uptime();
    });
    clock.schedulePrecise(0.0, [&] { ++zero; });
    const auto cancelled = clock.schedulePrecise(0.01, [&] { ++cancelledRan; });
    clock.cancel(cancelled);
    // Cancelling from inside the work, and once more after it ran, does nothing.
    Clock::TimerId self = 0;
    self = clock.schedulePrecise(0.0, [&] { clock.cancel(self); });
    QTRY_COMPARE(ran, 1);
    QTRY_COMPARE(zero, 1);
    clock.cancel(self);
    QVERIFY(ranAt - start >= 0.02);
    QTest::qWait(50);
    QCOMPARE(ran, 1);
    QCOMPARE(cancelledRan, 0);
}

void ClockTest::systemClockRunsPreciseWorkInDueOrderNeverEarly_data() {
    QTest::addColumn<std::vector<double>>("delays");
    QTest::newRow("inside the early wake-up") << std::vector<double>{0.00005};
    QTest::newRow("out of order") << std::vector<double>{0.03, 0.0001, 0.012, 0.0};
    QTest::newRow("same moment") << std::vector<double>{0.01, 0.01, 0.01};
    QTest::newRow("apart by less than the wake-up") << std::vector<double>{0.0101, 0.01, 0.0102};
}

void ClockTest::systemClockRunsPreciseWorkInDueOrderNeverEarly() {
    QFETCH(std::vector<double>, delays);
    Clock& clock = Clock::system();
    struct Run {
        double due, at;
    };
    std::vector<Run> runs;
    const double start = clock.uptime();
    for (const double delay : delays)
        clock.schedulePrecise(delay, [&, delay] {
            runs.push_back({start + delay, clock.uptime()});
        });
    QTRY_COMPARE(runs.size(), delays.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        QVERIFY2(runs[i].at >= runs[i].due, qPrintable(QString::number(i)));
        if (i > 0)
            QVERIFY(runs[i].due >= runs[i - 1].due);
    }
}

void ClockTest::dateIsoFormRoundsToWholeSeconds_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("iso");
    QTest::newRow("reference date") << 0.0 << QStringLiteral("2001-01-01T00:00:00Z");
    QTest::newRow("fraction dropped") << 788918400.75 << QStringLiteral("2026-01-01T00:00:00Z");
    QTest::newRow("before reference") << -0.5 << QStringLiteral("2000-12-31T23:59:59Z");
}

void ClockTest::dateIsoFormRoundsToWholeSeconds() {
    QFETCH(double, seconds);
    QFETCH(QString, iso);
    QCOMPARE(Date{seconds}.iso8601(), iso);
    const auto back = Date::fromIso8601(iso);
    QVERIFY(back);
    QCOMPARE(back->secondsSinceReferenceDate, std::floor(seconds));
    QCOMPARE(Date::fromIso8601(QStringLiteral("2001-01-01T02:00:00+02:00")),
             std::optional(Date{0.0}));
    QVERIFY(!Date::fromIso8601(QStringLiteral("2001-01-01 00:00:00")));
    QVERIFY(!Date::fromIso8601(QStringLiteral("2001-02-30T00:00:00Z")));
}

QTEST_GUILESS_MAIN(ClockTest)
#include "ClockTest.moc"
