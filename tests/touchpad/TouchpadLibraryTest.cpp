// The multitouch library against umockdev touchpads: each test function runs in its own
// umockdev-run sandbox (see CMakeLists.txt) with one device and one recording.

#include "Managers/AppCoordinator.h"
#include "Managers/MultitouchLibrary.h"
#include "Managers/MultitouchManager.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "ReceivedFrames.h"
#include "support/Bindings.h"
#include "support/FakeEventTap.h"
#include "support/LogCapture.h"
#include "support/PermissionsFixture.h"

#include <QTest>
#include <chrono>
#include <thread>
#include <vector>

using namespace dabswell;

namespace {
struct Axes {
    double maxX, maxY;
};
constexpr Axes kAlps{2000, 1400};
constexpr Axes kElan{3200, 2000};

// An expected record, in device units.
struct Rec {
    int id, state, x, y;
};
using Frames = std::vector<std::vector<Rec>>;

// Starts the library, waits for the recording to play out, stops it, and returns the frames
// from the first non-empty one on (umockdev may replay the lead-in before the device is open).
std::vector<std::vector<MTFinger>> play(size_t expectedFrames) {
    MultitouchLibrary library(QStringLiteral(DABSWELL_MT_LIBRARY));
    library.load();
    if (!library.deviceCreateDefault)
        return {};
    MTDeviceRef device = library.deviceCreateDefault();
    if (!device)
        return {};
    library.registerContactFrameCallback(device, &received_frames::collect);
    library.deviceStart(device, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto nonEmptyFrom = [](const std::vector<std::vector<MTFinger>>& all) {
        auto it = std::find_if(all.begin(), all.end(), [](const auto& f) { return !f.empty(); });
        return std::vector<std::vector<MTFinger>>(it, all.end());
    };
    while (nonEmptyFrom(received_frames::snapshot()).size() < expectedFrames &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // nothing more may come
    library.deviceStop(device);
    return nonEmptyFrom(received_frames::snapshot());
}

void compareFrames(const std::vector<std::vector<MTFinger>>& got, const Frames& expected,
                   Axes axes) {
    QCOMPARE(got.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(got[i].size(), expected[i].size());
        for (size_t j = 0; j < expected[i].size(); ++j) {
            const MTFinger& f = got[i][j];
            const Rec& e = expected[i][j];
            const QByteArray where = QByteArray("frame ") + QByteArray::number(qulonglong(i)) +
                                     " record " + QByteArray::number(qulonglong(j));
            QVERIFY2(f.identifier == e.id, where);
            QVERIFY2(f.state == e.state, where);
            QVERIFY2(f.normalized.pos.x == float(e.x / axes.maxX), where);
            QVERIFY2(f.normalized.pos.y == float(1.0 - e.y / axes.maxY), where);
        }
    }
}

// Runs a MultitouchManager on the real library until the recording has played out.
std::vector<MultitouchManager::TapInfo> tapsFromManager(int settleMs) {
    MultitouchLibrary library(QStringLiteral(DABSWELL_MT_LIBRARY));
    MultitouchManager manager(Clock::system(), library);
    std::vector<MultitouchManager::TapInfo> taps;
    manager.setOnTap([&](const MultitouchManager::TapInfo& tap) { taps.push_back(tap); });
    test::LogCapture log;
    manager.start();
    if (!manager.isStarted())
        qWarning() << log.out();
    QTest::qWait(settleMs);
    return taps;
}
} // namespace

class TouchpadLibraryTest : public QObject {
    Q_OBJECT
private slots:
    void alpsSingleTap();
    void alpsTwoFingerTap();
    void elanSingleTap();
    void elanTwoFingerTap();
    void elanSlowPress();
    void elanDrag();
    void elanPalm();
    void managerAlpsTap();
    void managerElanTaps_data();
    void managerElanTaps();
    void managerWithoutTouchpad();
    void contactThroughCoordinator_data();
    void contactThroughCoordinator();
};

void TouchpadLibraryTest::alpsSingleTap() {
    const auto frames = play(8);
    compareFrames(frames,
                  {{{7, 3, 1038, 595}},
                   {{7, 4, 1006, 501}},
                   {{7, 4, 995, 472}},
                   {{7, 4, 998, 481}},
                   {{7, 4, 999, 490}},
                   {{7, 4, 1003, 531}},
                   {{7, 4, 1010, 578}},
                   {{7, 5, 1010, 578}}},
                  kAlps);
    // No touch major on this pad: the axis is unknown (0); size comes from the pad's pressure.
    QCOMPARE(frames[0][0].majorAxis, 0.0f);
    QCOMPARE(frames[0][0].size, float(1.5 * 31 / 127));
    QCOMPARE(frames[2][0].size, float(1.5 * 33 / 127));
}

void TouchpadLibraryTest::alpsTwoFingerTap() {
    const auto frames = play(13);
    const std::vector<Rec> both{{20, 4, 733, 700}, {21, 4, 1333, 1018}};
    compareFrames(frames,
                  {{{20, 3, 767, 858}},
                   {{20, 4, 758, 801}},
                   {{20, 4, 733, 700}, {21, 3, 1333, 1018}},
                   both,
                   {{20, 4, 733, 572}, {21, 4, 1333, 1081}},
                   {{20, 4, 733, 572}, {21, 4, 1333, 1081}},
                   both,
                   both,
                   both,
                   both,
                   both,
                   {{20, 4, 666, 509}, {21, 5, 1333, 1018}},
                   {{20, 5, 666, 509}}},
                  kAlps);
}

void TouchpadLibraryTest::elanSingleTap() {
    const auto frames = play(4);
    compareFrames(frames,
                  {{{100, 3, 2400, 500}},
                   {{100, 4, 2404, 500}},
                   {{100, 4, 2404, 496}},
                   {{100, 5, 2404, 496}}},
                  kElan);
    // Touch major has no resolution of its own: the surface's 31 units/mm apply.
    QCOMPARE(frames[0][0].majorAxis, float(256.0 / 31));
    QCOMPARE(frames[0][0].minorAxis, float(192.0 / 31));
    QCOMPARE(frames[0][0].size, float(1.5 * 40 / 255));
    QCOMPARE(frames[1][0].size, float(1.5 * 51 / 255));
    QCOMPARE(frames[3][0].size, float(1.5 * 51 / 255)); // the lift keeps the last values
}

void TouchpadLibraryTest::elanTwoFingerTap() {
    compareFrames(play(4),
                  {{{200, 3, 1000, 1000}},
                   {{200, 4, 1000, 1000}, {201, 3, 1600, 1000}},
                   {{200, 4, 1002, 1000}, {201, 4, 1600, 1004}},
                   {{200, 5, 1002, 1000}, {201, 5, 1600, 1004}}},
                  kElan);
}

void TouchpadLibraryTest::elanSlowPress() {
    Frames expected{{{300, 3, 800, 1600}}};
    for (int i = 0; i < 8; ++i)
        expected.push_back({{300, 4, 800, 1600}});
    expected.push_back({{300, 5, 800, 1600}});
    compareFrames(play(10), expected, kElan);
}

void TouchpadLibraryTest::elanDrag() {
    Frames expected{{{400, 3, 800, 1000}}};
    for (int i = 1; i <= 8; ++i)
        expected.push_back({{400, 4, 800 + 200 * i, 1000}});
    expected.push_back({{400, 5, 2400, 1000}});
    compareFrames(play(10), expected, kElan);
}

void TouchpadLibraryTest::elanPalm() {
    const auto frames = play(4);
    compareFrames(frames,
                  {{{500, 3, 1600, 1600}},
                   {{500, 4, 1600, 1600}},
                   {{500, 4, 1600, 1600}},
                   {{500, 5, 1600, 1600}}},
                  kElan);
    QCOMPARE(frames[1][0].majorAxis, float(960.0 / 31));
    QCOMPARE(frames[1][0].size, float(1.5 * 220 / 255));
}

void TouchpadLibraryTest::managerAlpsTap() {
    const auto taps = tapsFromManager(1500);
    QCOMPARE(taps.size(), size_t(1));
    QCOMPARE(taps[0].x, double(float(1010.0 / 2000)));
    QCOMPARE(taps[0].y, double(float(1.0 - 578.0 / 1400)));
    QCOMPARE(taps[0].maxSize, double(float(1.5 * 34 / 127)));
    QVERIFY(taps[0].duration > 0.0 && taps[0].duration < 0.5);
}

void TouchpadLibraryTest::managerElanTaps_data() {
    // Which recording is loaded comes from the sandbox; the row names the expectation.
    QTest::addColumn<int>("expected");
    const QByteArray gesture = qgetenv("DABSWELL_GESTURE");
    QTest::newRow(gesture.constData()) << (gesture == "2-finger-tap" ? 2
                                           : gesture == "single-tap" ? 1
                                           : gesture == "palm"       ? 1
                                                                     : 0);
}

void TouchpadLibraryTest::managerElanTaps() {
    QFETCH(int, expected);
    const QByteArray gesture = qgetenv("DABSWELL_GESTURE");
    const auto taps = tapsFromManager(2200);
    QCOMPARE(int(taps.size()), expected);
    if (gesture == "single-tap") {
        QCOMPARE(taps[0].x, double(float(2404.0 / 3200)));
        QCOMPARE(taps[0].y, double(float(1.0 - 496.0 / 2000)));
        QCOMPARE(taps[0].maxSize, double(float(1.5 * 51 / 255)));
        QCOMPARE(taps[0].maxMajorAxis, double(float(256.0 / 31)));
    } else if (gesture == "2-finger-tap") {
        QCOMPARE(taps[0].x, double(float(1002.0 / 3200))); // record order: slot 0 first
        QCOMPARE(taps[1].x, double(float(1600.0 / 3200)));
    } else if (gesture == "palm") {
        QCOMPARE(taps[0].maxMajorAxis, double(float(960.0 / 31))); // for palm rejection
    }
}

void TouchpadLibraryTest::managerWithoutTouchpad() {
    MultitouchLibrary library(QStringLiteral(DABSWELL_MT_LIBRARY));
    MultitouchManager manager(Clock::system(), library);
    test::LogCapture log;
    manager.start();
    // The library hands out a device that waits for a pad to be plugged in.
    QCOMPARE(log.out(),
             (QStringList{"MultitouchManager: framework symbols loaded successfully",
                          "MultitouchManager: started — listening for global trackpad touches"}));
    QVERIFY(manager.isStarted());
}

void TouchpadLibraryTest::contactThroughCoordinator_data() {
    // The pad and its recording come from the sandbox; the row names what the contact is.
    QTest::addColumn<QByteArray>("contact");
    const QByteArray contact = qgetenv("DABSWELL_CONTACT");
    QTest::newRow(contact.constData()) << contact;
}

void TouchpadLibraryTest::contactThroughCoordinator() {
    QFETCH(QByteArray, contact);
    // The whole pad is one bound spot; palm rejection on at its default threshold.
    UserDefaults defaults{QString()};
    AppSettings settings(defaults);
    settings.setPalmRejection(true);
    QCOMPARE(settings.palmRejectionMaxAxis(), 14.0);
    test::PermissionsFixture permissions(Clock::system(), defaults);
    test::FakeEventTapSource eventTaps;
    MultitouchLibrary library(QStringLiteral(DABSWELL_MT_LIBRARY));
    int fired = 0;
    AppCoordinator::Services services{
        .clock = Clock::system(), .defaults = defaults, .multitouchLibrary = library};
    services.execute = [&](TapAction, std::optional<QString>, std::optional<QString>,
                           std::optional<std::uint32_t>) {
        ++fired;
        return QStringLiteral("done");
    };
    services.eventTaps = &eventTaps;
    AppCoordinator coordinator(settings, permissions.manager(), 10, services);
    const TapPositionMapping everywhere =
        test::binding(QStringLiteral("Pad"), TapAction::switchDesktopRight, {{0.5, 0.5}}, 1.0);
    auto profiles = coordinator.positionMappings().profiles();
    profiles.front().bindings = {everywhere};
    coordinator.positionMappings().setProfiles(profiles);

    test::LogCapture log;
    coordinator.start();
    QVERIFY2(coordinator.trackpad().isStarted(), qPrintable(log.out().join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(coordinator.lastTap().has_value(), 5000);
    QTest::qWait(400); // the action runs 0.05 s later; nothing else may come
    const double major = coordinator.lastTap()->maxMajorAxis;
    qInfo("%s: maxMajorAxis %.2f maxSize %.3f", contact.constData(), major,
          coordinator.lastTap()->maxSize);
    const QString rejected =
        QStringLiteral("AppCoordinator: REJECT (palm): major=%1 > 14.00").arg(major, 0, 'f', 2);
    if (contact == "tip" || contact == "unsized") {
        if (contact == "tip")
            QVERIFY2(major >= 5.0 && major <= 10.0, QByteArray::number(major));
        else
            QCOMPARE(major, 0.0); // no size on this pad: never a palm
        QCOMPARE(fired, 1);
        QVERIFY(!log.err().contains(rejected));
    } else {
        QVERIFY2(major > (contact == "flagged" ? 25.0 : 15.0), QByteArray::number(major));
        QCOMPARE(fired, 0);
        QVERIFY2(log.err().contains(rejected), qPrintable(log.err().join('\n')));
    }
}

QTEST_GUILESS_MAIN(TouchpadLibraryTest)
#include "TouchpadLibraryTest.moc"
