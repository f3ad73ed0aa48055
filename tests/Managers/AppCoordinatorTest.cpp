#include "Managers/AppCoordinator.h"

#include "Managers/MultitouchLibrary.h"
#include "Managers/PermissionsManager.h"
#include "Managers/PositionRecorder.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "support/Bindings.h"
#include "support/CoordinatorFixture.h"
#include "support/FakeEventTap.h"
#include "support/LogCapture.h"
#include "support/VirtualClock.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace dabswell;
using dabswell::test::binding;
using dabswell::test::FakeEventTapSource;
using dabswell::test::LogCapture;
using dabswell::test::VirtualClock;
using TapInfo = MultitouchManager::TapInfo;
using Fixture = dabswell::test::CoordinatorFixture;

namespace {

const QString P = QStringLiteral("AppCoordinator: ");

TapInfo tapAt(double x, double y, double size = 0.5, double major = 10.0) {
    return TapInfo{x, y, 0.12, size, major};
}

} // namespace

class AppCoordinatorTest : public QObject {
    Q_OBJECT
private slots:
    void debounceDropsCloseTapsWithoutMovingTheWindow() {
        Fixture f;
        f.setBindings({});
        LogCapture log;
        QSignalSpy published(f.coordinator.get(), &AppCoordinator::lastTapChanged);
        f.clock.advance(5.0);
        f.tap(tapAt(0.1, 0.1));
        f.clock.advance(0.2);
        f.tap(tapAt(0.9, 0.9));
        QCOMPARE(published.count(), 1);
        QCOMPARE(f.coordinator->lastTap()->x, 0.1);
        QCOMPARE(log.err().size(), 1);
        f.clock.advance(0.15); // 0.35 s after the first
        f.tap(tapAt(0.5, 0.5));
        QCOMPARE(published.count(), 2);
        QCOMPARE(f.coordinator->lastTap()->x, 0.5);
        // Exactly 0.3 s after the last handled tap passes.
        f.clock.advance(0.3);
        f.tap(tapAt(0.6, 0.6));
        QCOMPARE(published.count(), 3);
        QCOMPARE(log.err(),
                 QStringList({P + "TAP x=0.1000 y=0.1000 size=0.500 major=10.00 duration=0.120s",
                              P + "TAP x=0.5000 y=0.5000 size=0.500 major=10.00 duration=0.120s",
                              P + "TAP x=0.6000 y=0.6000 size=0.500 major=10.00 duration=0.120s"}));
    }

    void recorderTakesTapsBeforeAnyGate_data() {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<int>("captured");
        QTest::newRow("counting down") << 3 << 0;
        QTest::newRow("recording") << 0 << 1;
    }
    void recorderTakesTapsBeforeAnyGate() {
        QFETCH(int, countdown);
        QFETCH(int, captured);
        Fixture f;
        // Palm-sized and on a bound spot: the recorder still gets it first.
        f.settings.setPalmRejection(true);
        f.settings.setPalmRejectionMaxAxis(14.0);
        f.setBindings({binding("A", TapAction::closeWindow, {{0.5, 0.5}})});
        f.clock.advance(5.0);
        f.coordinator->recorder().start(countdown);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5, 0.5, 30.0));
        f.settle();
        QVERIFY(f.coordinator->lastTap().has_value());
        QCOMPARE(log.err(),
                 QStringList({P + "TAP x=0.5000 y=0.5000 size=0.500 major=30.00 duration=0.120s"}));
        QCOMPARE(f.coordinator->recorder().capturedSamples().size(), size_t(captured));
        QVERIFY(f.calls.empty());
    }

    void palmRejection_data() {
        QTest::addColumn<bool>("palmOn");
        QTest::addColumn<double>("major");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("equal passes") << true << 14.0 << false;
        QTest::newRow("just above") << true << 14.01 << true;
        QTest::newRow("off ignores size") << false << 30.0 << false;
    }
    void palmRejection() {
        QFETCH(bool, palmOn);
        QFETCH(double, major);
        QFETCH(bool, rejected);
        Fixture f;
        f.settings.setPalmRejection(palmOn);
        f.settings.setPalmRejectionMaxAxis(14.0);
        f.setBindings({binding("A", TapAction::closeWindow, {{0.5, 0.5}})});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5, 0.5, major));
        f.settle();
        const QStringList lines = log.err();
        QCOMPARE(lines.contains(P + "REJECT (palm): major=14.01 > 14.00"), rejected);
        QCOMPARE(f.calls.size(), rejected ? size_t(0) : size_t(1));
        if (rejected)
            QCOMPARE(lines.size(), 2);
    }

    void noRecordedBindingGivesOnlyTheTapLine() {
        Fixture f;
        f.setBindings({binding("Unrecorded", TapAction::closeWindow, {})});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.3, 0.3));
        f.settle();
        QCOMPARE(log.err().size(), 1);
        QVERIFY(log.err().front().startsWith(P + "TAP "));
    }

    void missLogsEveryRecordedBindingThenNoMatch() {
        Fixture f;
        f.setBindings({binding("A", TapAction::closeWindow, {{0.1, 0.1}}, 0.05),
                       binding("Unrecorded", TapAction::hideAll, {}),
                       binding("B", TapAction::hideAll, {{0.9, 0.9}}, 0.05)});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5));
        f.settle();
        const QStringList lines = log.err();
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].startsWith(P + "  ▸ binding 'A': [REJECT] nearest="));
        QVERIFY(lines[2].startsWith(P + "  ▸ binding 'B': [REJECT] nearest="));
        QCOMPARE(lines[3], P + "→ no binding matched — tap ignored");
        QVERIFY(f.calls.empty());
    }

    void nearerCentreWinsThenFailsOnPressure() {
        Fixture f;
        auto a = binding("A", TapAction::closeWindow, {{0.40, 0.5}}, 0.2);
        auto b = binding("B", TapAction::hideAll, {{0.55, 0.5}}, 0.2);
        b.minimumPressure = 0.8;
        f.setBindings({a, b});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5, 0.6));
        f.settle();
        QCOMPARE(log.err().last(), P + "matched 'B' but pressure 0.600 < required 0.800 — ignored");
        QVERIFY(f.calls.empty());
        // Equal pressure passes.
        f.tap(tapAt(0.5, 0.5, 0.8));
        f.settle();
        QCOMPARE(f.calls.size(), size_t(1));
        QCOMPARE(f.calls[0].action, TapAction::hideAll);
    }

    void bindingWithoutAction() {
        Fixture f;
        f.setBindings({binding("Nothing", TapAction::none, {{0.5, 0.5}})});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5));
        f.settle();
        QCOMPARE(log.err().last(), P + "matched 'Nothing' but no action set");
        QVERIFY(f.calls.empty());
    }

    void detectionOffLetsOnlyTheToggleFire() {
        Fixture f;
        f.settings.setTapEnabled(false);
        f.setBindings({binding("Close", TapAction::closeWindow, {{0.2, 0.2}}),
                       binding("Power", TapAction::toggleDabswell, {{0.8, 0.8}})});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.2, 0.2));
        f.settle();
        QCOMPARE(log.err().last(), P + "matched 'Close' but tap detection is OFF — only Toggle "
                                       "Dabswell fires while disabled");
        f.tap(tapAt(0.8, 0.8));
        f.clock.advance(0.049);
        QVERIFY(!f.settings.tapEnabled());
        f.clock.advance(0.001);
        QVERIFY(f.settings.tapEnabled());
        QCOMPARE(log.err().last(), P + "matched 'Power' → Toggle Dabswell → tapEnabled=true");
        QVERIFY(f.calls.empty());
        // And off again.
        f.settle();
        f.tap(tapAt(0.8, 0.8));
        f.settle();
        QCOMPARE(log.err().last(), P + "matched 'Power' → Toggle Dabswell → tapEnabled=false");
    }

    void firedActionIsLoggedWithItsResult() {
        Fixture f;
        auto m = binding("Mail", TapAction::focusWindow, {{0.5, 0.5}});
        m.appName = QStringLiteral("org.gnome.Evolution");
        m.windowTitle = QStringLiteral("Inbox");
        m.targetWindowID = 42;
        f.setBindings({m});
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5));
        QVERIFY(f.calls.empty()); // nothing until 0.05 s later
        f.clock.advanceMs(50);
        QCOMPARE(f.calls.size(), size_t(1));
        QCOMPARE(f.calls[0].appName, m.appName);
        QCOMPARE(f.calls[0].windowTitle, m.windowTitle);
        QCOMPARE(f.calls[0].windowID, m.targetWindowID);
        QCOMPARE(log.err().last(), P + "matched 'Mail' → Focus Specific Window → done");
    }

    void requireClickWithoutAnyClick() {
        Fixture f;
        auto m = binding("Click", TapAction::closeWindow, {{0.5, 0.5}});
        m.requireClick = true;
        f.setBindings({m});
        f.coordinator->start();
        f.clock.advance(5.0);
        LogCapture log;
        f.tap(tapAt(0.5, 0.5));
        f.settle();
        const QString line = log.err().last();
        const QString head = P + "require-click 'Click': no click within 0.50s (last click ";
        QVERIFY2(line.startsWith(head), qPrintable(line));
        QVERIFY(line.endsWith("s ago) — that was a tap, not a click — ignored"));
        const double since = line.mid(head.size()).section(QLatin1Char('s'), 0, 0).toDouble();
        QVERIFY(since > 1e9);
        QVERIFY(f.calls.empty());
    }

    void requireClickWindow_data() {
        QTest::addColumn<bool>("toggle");
        QTest::addColumn<int>("clickBeforeMs");
        QTest::addColumn<bool>("fires");
        QTest::newRow("0.4 s before") << false << 400 << true;
        QTest::newRow("exactly 0.5 s") << false << 500 << true;
        QTest::newRow("0.6 s before") << false << 600 << false;
        // The click gate holds for the toggle too, even while detection is off.
        QTest::newRow("toggle, 0.4 s before") << true << 400 << true;
        QTest::newRow("toggle, 0.6 s before") << true << 600 << false;
    }
    void requireClickWindow() {
        QFETCH(bool, toggle);
        QFETCH(int, clickBeforeMs);
        QFETCH(bool, fires);
        Fixture f;
        f.settings.setTapEnabled(!toggle);
        auto m = binding("Click", toggle ? TapAction::toggleDabswell : TapAction::closeWindow,
                         {{0.5, 0.5}});
        m.requireClick = true;
        f.setBindings({m});
        f.coordinator->start();
        QVERIFY(f.taps.lastTap);
        f.clock.advance(5.0);
        LogCapture log;
        f.taps.lastTap->click();
        f.clock.runDue();
        QCOMPARE(log.err().last(), P + "CLICK detected (left-mouse-down)");
        f.clock.advanceMs(clickBeforeMs);
        f.tap(tapAt(0.5, 0.5));
        f.settle();
        if (toggle)
            QCOMPARE(f.settings.tapEnabled(), fires);
        else
            QCOMPARE(f.calls.size(), fires ? size_t(1) : size_t(0));
        if (!fires)
            QCOMPARE(log.err().last(), P + "require-click 'Click': no click within 0.50s (last "
                                           "click 0.60s ago) — that was a tap, not a click — "
                                           "ignored");
    }

    void removalWithinTheDelayStillFiresOnce() {
        Fixture f;
        auto m = binding("Gone", TapAction::switchDesktopRight, {{0.5, 0.5}});
        f.setBindings({m});
        f.clock.advance(5.0);
        f.tap(tapAt(0.5, 0.5));
        f.clock.advanceMs(20);
        f.coordinator->positionMappings().remove(m.id);
        QVERIFY(!f.coordinator->positionMappings().match(0.5, 0.5));
        f.settle();
        QCOMPARE(f.calls.size(), size_t(1));
        QCOMPARE(f.calls[0].action, TapAction::switchDesktopRight);
    }

    void deferredActionDoesNothingOnceTheCoordinatorIsGone() {
        Fixture f;
        f.setBindings({binding("A", TapAction::closeWindow, {{0.5, 0.5}})});
        f.clock.advance(5.0);
        f.tap(tapAt(0.5, 0.5));
        f.coordinator.reset();
        f.settle();
        QVERIFY(f.calls.empty());
    }

    void startIsRepeatableAndStartsTheTouchpadOnce() {
        Fixture f;
        LogCapture log;
        f.settings.setTapEnabled(false);
        f.coordinator->start();
        f.coordinator->start();
        QCOMPARE(f.taps.createCalls, 1);
        QVERIFY(f.permissionsFixture.manager().isPolling());
        QStringList mine;
        for (const QString& l : log.err())
            if (l.startsWith(P))
                mine << l;
        QCOMPARE(mine, QStringList({P + "tap detection DISABLED",
                                    P + "click detection active (CGEventTap, session level)",
                                    P + "tap detection DISABLED"}));
        QVERIFY(f.library.loadAttempted());
    }

    // Taps reach the coordinator only through the handler start() installs; a second start()
    // replaces it rather than adding another.
    void startInstallsTheTapHandler() {
        Fixture f;
        f.setBindings({});
        MTFinger down{};
        down.identifier = 1;
        down.state = MTContactStateTouchDown;
        down.normalized.pos = {0.25f, 0.75f};
        down.size = 0.3f;
        down.majorAxis = 8.0f;
        MTFinger lift = down;
        lift.state = MTContactStateLifting;
        const auto tapOnPad = [&] {
            f.clock.advance(1.0);
            f.coordinator->trackpad().processFingers({&down, 1});
            f.clock.advanceMs(100);
            f.coordinator->trackpad().processFingers({&lift, 1});
        };
        const auto tapLines = [](const LogCapture& log) {
            return log.err().filter(QRegularExpression(QStringLiteral("^AppCoordinator: TAP ")));
        };
        LogCapture log;
        tapOnPad();
        QCOMPARE(tapLines(log).size(), 0);
        QVERIFY(!f.coordinator->lastTap());
        f.coordinator->start();
        f.coordinator->start();
        tapOnPad();
        QCOMPARE(tapLines(log),
                 QStringList({P + "TAP x=0.2500 y=0.7500 size=0.300 major=8.00 duration=0.100s"}));
        QCOMPARE(f.coordinator->lastTap()->x, 0.25);
    }

    void clickMonitorRetriedUntilItCanBeCreated() {
        Fixture f;
        f.taps.failCreation = true;
        LogCapture log;
        f.coordinator->start();
        QVERIFY(!f.coordinator->hasClickMonitor());
        QVERIFY(log.err().contains(
            P + "WARN: CGEvent.tapCreate returned nil — click detection unavailable "
                "(require-click bindings won't fire). Check Accessibility permission."));
        f.taps.failCreation = false;
        f.coordinator->start();
        QVERIFY(f.coordinator->hasClickMonitor());
        QVERIFY(log.err().contains(P + "click detection active (CGEventTap, session level)"));
        f.coordinator->start();
        QCOMPARE(f.taps.createCalls, 2);
    }

    void systemDisabledTapIsEnabledAgain_data() {
        QTest::addColumn<EventTap::Event>("reason");
        QTest::newRow("timeout") << EventTap::Event::DisabledByTimeout;
        QTest::newRow("user input") << EventTap::Event::DisabledByUserInput;
    }
    void systemDisabledTapIsEnabledAgain() {
        QFETCH(EventTap::Event, reason);
        Fixture f;
        f.coordinator->start();
        auto* tap = f.taps.lastTap;
        LogCapture log;
        tap->disableBySystem(reason);
        QVERIFY(!tap->isEnabled());
        f.clock.runDue();
        QVERIFY(tap->isEnabled());
        QCOMPARE(log.err(), QStringList({P + "click tap re-enabled after system disable"}));
    }

    void storeChangesAreRelayed() {
        Fixture f;
        QSignalSpy relayed(f.coordinator.get(), &AppCoordinator::positionMappingsChanged);
        const QUuid id = f.coordinator->positionMappings().createProfile(QStringLiteral("Work"));
        QVERIFY(relayed.count() >= 1);
        const int before = relayed.count();
        f.coordinator->positionMappings().switchTo(id);
        QVERIFY(relayed.count() > before);
    }
};

QTEST_GUILESS_MAIN(AppCoordinatorTest)
#include "AppCoordinatorTest.moc"
