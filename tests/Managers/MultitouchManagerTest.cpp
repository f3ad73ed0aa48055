#include "Managers/MultitouchManager.h"
#include "Managers/MultitouchLibrary.h"
#include "support/LogCapture.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <thread>
#include <vector>

using namespace dabswell;
using Tap = MultitouchManager::TapInfo;
using Live = MultitouchManager::LiveTouch;

namespace {
MTFinger finger(int id, int state, float x, float y, float size = 0.3f, float major = 8.0f) {
    MTFinger f{};
    f.identifier = id;
    f.state = state;
    f.normalized.pos.x = x;
    f.normalized.pos.y = y;
    f.size = size;
    f.majorAxis = major;
    return f;
}
constexpr int kDown = MTContactStateTouchDown;
constexpr int kTouching = MTContactStateTouching;
constexpr int kLift = MTContactStateLifting;

// A stand-in for the library's entry points, so a test can deliver frames from a thread of
// its own as the library does.
int fakeDevice = 0;
MTContactCallbackFunction registeredCallback = nullptr;
MTDeviceRef fakeCreate() {
    return &fakeDevice;
}
void fakeRegister(MTDeviceRef, MTContactCallbackFunction callback) {
    registeredCallback = callback;
}
void fakeStart(MTDeviceRef, int) {}
void fakeStop(MTDeviceRef) {}
int fakeHasTouchpad = 1;
int fakeDeviceHasTouchpad(MTDeviceRef) {
    return fakeHasTouchpad;
}

void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

void deliverFromAnotherThread(MTFinger* contacts, int count) {
    std::thread([=] { registeredCallback(0, contacts, count, 0.0, 0); }).join();
}

// A manager on virtual time that records every tap it reports.
struct Fixture {
    test::VirtualClock clock;
    MultitouchLibrary library{QStringLiteral("/nonexistent/libMultitouchSupport.so")};
    MultitouchManager manager{clock, library};
    std::vector<Tap> taps;
    Fixture() {
        manager.setOnTap([this](const Tap& tap) { taps.push_back(tap); });
    }
    void frame(std::vector<MTFinger> fingers) { manager.processFingers(fingers); }
    void frameAfterMs(std::int64_t ms, std::vector<MTFinger> fingers) {
        clock.advanceMs(ms);
        frame(std::move(fingers));
    }
};
} // namespace

class MultitouchManagerTest : public QObject {
    Q_OBJECT
private slots:
    void tapLimits_data();
    void tapLimits();
    void stateClasses_data();
    void stateClasses();
    void liftWithoutFollowingIsNoTap();
    void vanishedFingerEndsWithoutTapAndStartsAfresh();
    void emptyFrameStopsFollowingAndEmptiesLiveTouches();
    void maximaIncludeTheLiftFrame();
    void twoFingersLiftingInOneFrameGiveTwoTapsInRecordOrder();
    void liveTouchesFollowRecordOrderEveryFrame();
    void missingLibraryIsTriedOnce();
    void libraryWithoutTheEntryPointsIsRejected();
    void framesArePostedToTheMainThreadAndDroppedOnceTheManagerIsGone();
    void touchpadStatusWithoutADevice_data();
    void touchpadStatusWithoutADevice();
    void touchpadThatGoesAndComesBack();
    void touchpadNodesAsUdevListsThem();
};

void MultitouchManagerTest::tapLimits_data() {
    QTest::addColumn<int>("durationMs");
    QTest::addColumn<float>("endX");
    QTest::addColumn<float>("endY");
    QTest::addColumn<bool>("isTap");
    // The finger starts at (0.5, 0.5).
    QTest::newRow("short and still") << 300 << 0.51f << 0.5f << true;
    QTest::newRow("just under 0.5 s") << 499 << 0.5f << 0.5f << true;
    QTest::newRow("exactly 0.5 s") << 500 << 0.5f << 0.5f << false;
    QTest::newRow("long press") << 900 << 0.5f << 0.5f << false;
    QTest::newRow("just under 0.05 away") << 100 << 0.5f << 0.5499f << true;
    QTest::newRow("0.05 away") << 100 << 0.55f << 0.5f << false;
    QTest::newRow("diagonal 0.03/0.04 away") << 100 << 0.53f << 0.54f << false;
    QTest::newRow("instant lift") << 0 << 0.5f << 0.5f << true;
}

void MultitouchManagerTest::tapLimits() {
    QFETCH(int, durationMs);
    QFETCH(float, endX);
    QFETCH(float, endY);
    QFETCH(bool, isTap);
    Fixture f;
    QSignalSpy lastTapSpy(&f.manager, &MultitouchManager::lastTapChanged);
    f.frame({finger(1, kDown, 0.5f, 0.5f)});
    f.frameAfterMs(durationMs, {finger(1, kLift, endX, endY)});
    QCOMPARE(f.taps.size(), size_t(isTap ? 1 : 0));
    QCOMPARE(lastTapSpy.count(), isTap ? 1 : 0);
    if (isTap) {
        const Tap tap = f.taps.front();
        QCOMPARE(tap.x, double(endX)); // the lifting record's position
        QCOMPARE(tap.y, double(endY));
        QCOMPARE(tap.duration, durationMs / 1000.0);
        QCOMPARE(f.manager.lastTap(), std::optional<Tap>(tap));
    } else {
        QVERIFY(!f.manager.lastTap());
    }
}

void MultitouchManagerTest::stateClasses_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("kind");
    for (int s : {3, 4, 6})
        QTest::addRow("%d", s) << s << "touching";
    for (int s : {5, 7})
        QTest::addRow("%d", s) << s << "lifting";
    for (int s : {0, 1, 2, 8, 100, -1})
        QTest::addRow("%d", s) << s << "ignored";
}

// A followed finger reports `state` for one frame, then lifts.
void MultitouchManagerTest::stateClasses() {
    QFETCH(int, state);
    QFETCH(QString, kind);
    Fixture f;
    f.frame({finger(1, kTouching, 0.5f, 0.5f)});
    f.frameAfterMs(50, {finger(1, state, 0.5f, 0.5f)});
    QCOMPARE(f.taps.size(), size_t(kind == "lifting" ? 1 : 0));
    QCOMPARE(f.manager.liveTouches().size(), size_t(kind == "touching" ? 1 : 0));
    f.frameAfterMs(50, {finger(1, kLift, 0.5f, 0.5f)});
    // Touching and ignored frames keep the finger followed, so its lift is a tap.
    QCOMPARE(f.taps.size(), size_t(1));
    if (kind != "lifting")
        QCOMPARE(f.taps.front().duration, 0.1);
}

void MultitouchManagerTest::liftWithoutFollowingIsNoTap() {
    Fixture f;
    f.frame({finger(1, kLift, 0.5f, 0.5f)});
    f.frameAfterMs(10, {finger(2, 1, 0.5f, 0.5f)}); // never touching
    f.frameAfterMs(10, {finger(2, kLift, 0.5f, 0.5f)});
    QVERIFY(f.taps.empty());
    QVERIFY(!f.manager.lastTap());
}

void MultitouchManagerTest::vanishedFingerEndsWithoutTapAndStartsAfresh() {
    Fixture f;
    f.frame({finger(1, kDown, 0.2f, 0.2f), finger(2, kDown, 0.8f, 0.8f)});
    f.frameAfterMs(50, {finger(2, kTouching, 0.8f, 0.8f)}); // 1 vanished
    f.frameAfterMs(50, {finger(1, kLift, 0.2f, 0.2f), finger(2, kTouching, 0.8f, 0.8f)});
    QVERIFY(f.taps.empty());

    // The same identifier later starts afresh: its duration counts from the new touch.
    f.frameAfterMs(400, {finger(1, kDown, 0.6f, 0.6f), finger(2, kTouching, 0.8f, 0.8f)});
    f.frameAfterMs(100, {finger(1, kLift, 0.6f, 0.6f)});
    QCOMPARE(f.taps.size(), size_t(1));
    QCOMPARE(f.taps[0].duration, 0.1);
    QCOMPARE(f.taps[0].x, double(0.6f));
    // Finger 2 vanished in that frame and its later lift gives nothing.
    f.frameAfterMs(10, {finger(2, kLift, 0.8f, 0.8f)});
    QCOMPARE(f.taps.size(), size_t(1));
}

void MultitouchManagerTest::emptyFrameStopsFollowingAndEmptiesLiveTouches() {
    Fixture f;
    QSignalSpy liveSpy(&f.manager, &MultitouchManager::liveTouchesChanged);
    f.frame({finger(1, kDown, 0.3f, 0.3f), finger(2, kDown, 0.7f, 0.7f)});
    QCOMPARE(f.manager.liveTouches().size(), size_t(2));
    f.manager.processFingers({}); // null contacts / count 0
    QVERIFY(f.manager.liveTouches().empty());
    QCOMPARE(liveSpy.count(), 2);
    f.frameAfterMs(10, {finger(1, kLift, 0.3f, 0.3f), finger(2, kLift, 0.7f, 0.7f)});
    QVERIFY(f.taps.empty());
}

void MultitouchManagerTest::maximaIncludeTheLiftFrame() {
    Fixture f;
    f.frame({finger(1, kDown, 0.5f, 0.5f, 0.25f, 9.0f)});
    f.frameAfterMs(20, {finger(1, kTouching, 0.5f, 0.5f, 0.5f, 7.0f)});
    f.frameAfterMs(20, {finger(1, kTouching, 0.5f, 0.5f, 0.375f, 11.0f)});
    f.frameAfterMs(20, {finger(1, kLift, 0.5f, 0.5f, 0.125f, 10.0f)});
    QCOMPARE(f.taps.size(), size_t(1));
    QCOMPARE(f.taps[0].maxSize, 0.5); // each maximum separately
    QCOMPARE(f.taps[0].maxMajorAxis, 11.0);

    // A large contact in the lift frame alone raises both.
    f.frameAfterMs(500, {finger(2, kDown, 0.5f, 0.5f, 0.25f, 8.0f)});
    f.frameAfterMs(20, {finger(2, kLift, 0.5f, 0.5f, 1.25f, 20.0f)});
    QCOMPARE(f.taps.size(), size_t(2));
    QCOMPARE(f.taps[1].maxSize, 1.25);
    QCOMPARE(f.taps[1].maxMajorAxis, 20.0);
}

void MultitouchManagerTest::twoFingersLiftingInOneFrameGiveTwoTapsInRecordOrder() {
    Fixture f;
    std::vector<std::optional<Tap>> lastTapSeenInCallback;
    f.manager.setOnTap([&](const Tap& tap) {
        f.taps.push_back(tap);
        lastTapSeenInCallback.push_back(f.manager.lastTap());
    });
    f.frame({finger(7, kDown, 0.25f, 0.25f), finger(3, kDown, 0.75f, 0.75f)});
    f.frameAfterMs(150, {finger(7, kLift, 0.25f, 0.25f), finger(3, kLift, 0.75f, 0.75f)});
    QCOMPARE(f.taps.size(), size_t(2));
    QCOMPARE(f.taps[0].x, 0.25);
    QCOMPARE(f.taps[1].x, 0.75);
    // lastTap is set before each call and ends as the second tap.
    QCOMPARE(lastTapSeenInCallback[0], std::optional<Tap>(f.taps[0]));
    QCOMPARE(f.manager.lastTap(), std::optional<Tap>(f.taps[1]));
    QVERIFY(f.manager.liveTouches().empty());
}

void MultitouchManagerTest::liveTouchesFollowRecordOrderEveryFrame() {
    Fixture f;
    QSignalSpy liveSpy(&f.manager, &MultitouchManager::liveTouchesChanged);
    f.frame(
        {finger(9, kDown, 0.75f, 0.25f), finger(4, kDown, 0.25f, 0.5f), finger(5, 2, 0.5f, 0.5f)});
    const std::vector<Live> expected{{9, 0.75, 0.25}, {4, 0.25, 0.5}};
    QCOMPARE(f.manager.liveTouches(), expected);
    f.frameAfterMs(10, {finger(9, kTouching, 0.75f, 0.25f), finger(4, kTouching, 0.25f, 0.5f),
                        finger(5, 2, 0.5f, 0.5f)});
    QCOMPARE(f.manager.liveTouches(), expected);
    QCOMPARE(liveSpy.count(), 2); // republished although unchanged
    f.frameAfterMs(10, {finger(9, kLift, 0.75f, 0.25f), finger(4, kTouching, 0.25f, 0.625f)});
    QCOMPARE(f.manager.liveTouches(), (std::vector<Live>{{4, 0.25, 0.625}}));
}

void MultitouchManagerTest::missingLibraryIsTriedOnce() {
    test::LogCapture log;
    Fixture f;
    f.manager.start();
    QCOMPARE(log.out().size(), 2);
    QVERIFY(log.out()[0].startsWith(
        "MultitouchManager: dlopen(/nonexistent/libMultitouchSupport.so) failed: "));
    QCOMPARE(log.out()[1], QString("MultitouchManager: framework symbols not loaded"));
    log.clear();
    f.manager.start();
    QCOMPARE(log.out(), QStringList{"MultitouchManager: framework symbols not loaded"});
    QVERIFY(!f.manager.isStarted());
    QVERIFY(log.err().isEmpty());
}

void MultitouchManagerTest::libraryWithoutTheEntryPointsIsRejected() {
    test::LogCapture log;
    test::VirtualClock clock;
    MultitouchLibrary library(QStringLiteral("libm.so.6")); // loads, but lacks the four
    MultitouchManager manager(clock, library);
    manager.start();
    QCOMPARE(log.out(), (QStringList{"MultitouchManager: dlsym failed for one or more symbols",
                                     "MultitouchManager: framework symbols not loaded"}));
    QVERIFY(!library.deviceCreateDefault && !library.deviceStop);
}

void MultitouchManagerTest::framesArePostedToTheMainThreadAndDroppedOnceTheManagerIsGone() {
    test::VirtualClock clock;
    MultitouchLibrary library(QStringLiteral("/nonexistent/libMultitouchSupport.so"));
    library.deviceCreateDefault = &fakeCreate;
    library.registerContactFrameCallback = &fakeRegister;
    library.deviceStart = &fakeStart;
    library.deviceStop = &fakeStop;
    auto manager = std::make_unique<MultitouchManager>(clock, library);
    test::LogCapture log;
    manager->start();
    QVERIFY(manager->isStarted());
    QVERIFY(registeredCallback);

    // The records are copied before the callback returns: the library may reuse its memory.
    MTFinger records[2] = {finger(1, kDown, 0.25f, 0.5f), finger(2, kDown, 0.75f, 0.5f)};
    deliverFromAnotherThread(records, 2);
    records[0] = finger(9, kDown, 0.0f, 0.0f);
    QVERIFY(manager->liveTouches().empty()); // not before the main loop runs
    QTRY_COMPARE(manager->liveTouches(), (std::vector<Live>{{1, 0.25, 0.5}, {2, 0.75, 0.5}}));

    // Null contacts and a count below 1 are empty frames.
    deliverFromAnotherThread(nullptr, 3);
    QTRY_VERIFY(manager->liveTouches().empty());
    deliverFromAnotherThread(records, 2);
    QTRY_COMPARE(manager->liveTouches().size(), size_t(2));
    deliverFromAnotherThread(records, -1);
    QTRY_VERIFY(manager->liveTouches().empty());

    // A frame still queued when the manager goes away is dropped.
    deliverFromAnotherThread(records, 2);
    manager.reset();
    QTest::qWait(50);
}

void MultitouchManagerTest::touchpadStatusWithoutADevice_data() {
    using Node = MultitouchLibrary::TouchpadNode;
    using Kind = MultitouchManager::TouchpadStatus::Kind;
    QTest::addColumn<bool>("libraryLoads");
    QTest::addColumn<std::vector<Node>>("nodes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("devnode");
    QTest::newRow("none") << true << std::vector<Node>{} << int(Kind::notFound) << "";
    QTest::newRow("no permission")
        << true << std::vector<Node>{{"/dev/input/event3", ENOENT}, {"/dev/input/event7", EACCES}}
        << int(Kind::noPermission) << "/dev/input/event7";
    QTest::newRow("readable but unusable")
        << true << std::vector<Node>{{"/dev/input/event4", 0}} << int(Kind::notFound) << "";
    // A broken install, whatever the system's nodes: not to be told as a missing touchpad.
    QTest::newRow("library missing") << false << std::vector<Node>{{"/dev/input/event7", EACCES}}
                                     << int(Kind::libraryNotLoaded) << "";
}

// A library without a device: why, as far as the system shows it; looked at again every 2 s
// until a touchpad can be read. No library at all: where it was looked for, once.
void MultitouchManagerTest::touchpadStatusWithoutADevice() {
    using Node = MultitouchLibrary::TouchpadNode;
    using Kind = MultitouchManager::TouchpadStatus::Kind;
    QFETCH(bool, libraryLoads);
    QFETCH(std::vector<Node>, nodes);
    QFETCH(int, kind);
    QFETCH(QString, devnode);
    Fixture f;
    if (libraryLoads) {
        f.library.deviceCreateDefault = &fakeCreate;
        f.library.registerContactFrameCallback = &fakeRegister;
        f.library.deviceStart = &fakeStart;
        f.library.deviceStop = &fakeStop;
        f.library.deviceHasTouchpad = &fakeDeviceHasTouchpad;
        fakeHasTouchpad = 0;
    }
    int probes = 0;
    f.library.listTouchpads = [&] {
        ++probes;
        return nodes;
    };
    QCOMPARE(f.manager.touchpadStatus().kind, Kind::readable);
    QSignalSpy changed(&f.manager, &MultitouchManager::touchpadStatusChanged);
    test::LogCapture log;
    f.manager.start();
    const MultitouchManager::TouchpadStatus status = f.manager.touchpadStatus();
    QCOMPARE(int(status.kind), kind);
    QCOMPARE(status.devnode, devnode);
    QCOMPARE(changed.count(), 1);
    if (!libraryLoads) {
        QCOMPARE(status.libraryPath, QStringLiteral("/nonexistent/libMultitouchSupport.so"));
        // The loader's own words, in the user's language: they name the file.
        QVERIFY2(status.libraryError.contains("libMultitouchSupport.so"),
                 qPrintable(status.libraryError));
        f.clock.advance(MultitouchManager::kTouchpadRecheckInterval * 3);
        QCOMPARE(probes, 0);
        return;
    }
    QCOMPARE(probes, 1);
    f.clock.advance(MultitouchManager::kTouchpadRecheckInterval);
    QCOMPARE(probes, 2);
    QCOMPARE(changed.count(), 1); // unchanged, not announced again
}

void MultitouchManagerTest::touchpadThatGoesAndComesBack() {
    using Kind = MultitouchManager::TouchpadStatus::Kind;
    Fixture f;
    f.library.deviceCreateDefault = &fakeCreate;
    f.library.registerContactFrameCallback = &fakeRegister;
    f.library.deviceStart = &fakeStart;
    f.library.deviceStop = &fakeStop;
    f.library.deviceHasTouchpad = &fakeDeviceHasTouchpad;
    int probes = 0;
    f.library.listTouchpads = [&] {
        ++probes;
        return std::vector<MultitouchLibrary::TouchpadNode>{};
    };
    fakeHasTouchpad = 1;
    QSignalSpy changed(&f.manager, &MultitouchManager::touchpadStatusChanged);
    test::LogCapture log;
    f.manager.start();
    QCOMPARE(f.manager.touchpadStatus().kind, Kind::readable);
    QCOMPARE(changed.count(), 0);
    f.clock.advance(10.0);
    QCOMPARE(probes, 0); // a working pad is not polled

    // The library ends the fingers of a pad that went away with an empty frame.
    fakeHasTouchpad = 0;
    f.frame({finger(1, kDown, 0.5f, 0.5f)});
    f.frame({});
    QCOMPARE(f.manager.touchpadStatus().kind, Kind::notFound);
    QCOMPARE(changed.count(), 1);
    fakeHasTouchpad = 1;
    f.clock.advance(MultitouchManager::kTouchpadRecheckInterval);
    QCOMPARE(f.manager.touchpadStatus().kind, Kind::readable);
    QCOMPARE(changed.count(), 2);
    const int before = probes;
    f.clock.advance(10.0);
    QCOMPARE(probes, before);
}

// The real system keeps ID_INPUT_TOUCHPAD in udev's database, a test bed in the uevent file.
void MultitouchManagerTest::touchpadNodesAsUdevListsThem() {
    QTemporaryDir root;
    const QString r = root.path();
    writeFile(r + "/sys/class/input/event2/uevent", "MAJOR=13\nMINOR=66\nDEVNAME=input/event2\n");
    writeFile(r + "/run/udev/data/c13:66", "E:ID_INPUT=1\nE:ID_INPUT_KEYBOARD=1\n");
    writeFile(r + "/sys/class/input/event11/uevent", "MAJOR=13\nMINOR=75\nDEVNAME=input/event11\n");
    writeFile(r + "/run/udev/data/c13:75", "S:input/by-path/x\nE:ID_INPUT_TOUCHPAD=1\n");
    writeFile(r + "/dev/input/event11", "");
    writeFile(r + "/sys/class/input/event5/uevent",
              "DEVNAME=input/event5\nID_INPUT=1\nID_INPUT_TOUCHPAD=1\nMAJOR=13\nMINOR=69\n");
    writeFile(r + "/sys/class/input/input5/uevent", "ID_INPUT_TOUCHPAD=1\n"); // not a node
    using Node = MultitouchLibrary::TouchpadNode;
    QCOMPARE(MultitouchLibrary::systemTouchpads(r),
             (std::vector<Node>{{"/dev/input/event5", ENOENT}, {"/dev/input/event11", 0}}));
}

QTEST_GUILESS_MAIN(MultitouchManagerTest)
#include "MultitouchManagerTest.moc"
