#include "Managers/PermissionsManager.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace dabswell;

namespace {
const QString kKey = QString::fromLatin1(PermissionsManager::grantAttemptsKey);

struct Fixture {
    test::SimulatedDesktop desktop;
    test::VirtualClock clock;
    UserDefaults defaults{QString()};
    PermissionsManager manager{desktop.services(), clock, defaults, "org.example.Dabswell",
                               "/opt/Dabswell"};
    Fixture() {
        desktop.trusted = false;
        desktop.screenCaptureGranted = false;
    }
    QStringList opened() const { return desktop.callsMatching({"openUrl"}); }
};

QString openCall(const char* link) {
    return QStringLiteral("openUrl ") + QString::fromLatin1(link);
}
} // namespace

class PermissionsManagerTest : public QObject {
    Q_OBJECT
private slots:
    void pollingChecksAndNotifiesEveryTick();
    void restartingPollingKeepsOneTimer();
    void grantAccessibilityPromptsThenOpens();
    void grantAccessibilityOpensAtOnceWhenGranted();
    void grantScreenRecordingRechecksLater();
    void grantAppleEventsProbes();
    void grantAppleEventsWhenProbeCannotCompile();
    void stuckStateWindow();
    void badStoredAttemptsCountAsEmpty_data();
    void badStoredAttemptsCountAsEmpty();
    void reset_data();
    void reset();
    void revealSelectsTheBundle();
};

void PermissionsManagerTest::pollingChecksAndNotifiesEveryTick() {
    Fixture f;
    QVERIFY(!f.manager.accessibilityGranted());
    QVERIFY(!f.manager.isPolling());
    QSignalSpy spy(&f.manager, &PermissionsManager::accessibilityGrantedChanged);
    test::LogCapture log;
    f.manager.startPolling();
    QCOMPARE(spy.count(), 1);
    QVERIFY(log.out().isEmpty());

    f.desktop.trusted = true;
    f.desktop.screenCaptureGranted = true;
    f.clock.advance(1.9);
    QVERIFY(!f.manager.accessibilityGranted());
    f.clock.advance(0.1);
    QVERIFY(f.manager.accessibilityGranted());
    QVERIFY(f.manager.screenRecordingGranted());
    QCOMPARE(log.out(), QStringList({"PermissionsManager: Accessibility changed to true",
                                     "PermissionsManager: Screen Recording changed to true"}));
    f.clock.advance(2.0);
    QCOMPARE(spy.count(), 3); // unchanged, still announced
    QCOMPARE(log.out().size(), 2);

    f.manager.stopPolling();
    QVERIFY(!f.manager.isPolling());
    f.clock.advance(10.0);
    QCOMPARE(spy.count(), 3);
}

void PermissionsManagerTest::restartingPollingKeepsOneTimer() {
    Fixture f;
    f.manager.startPolling();
    f.manager.startPolling();
    QCOMPARE(f.clock.pendingCount(), size_t(1));
    f.desktop.clearCalls();
    f.clock.advance(2.0);
    QCOMPARE(f.desktop.calls(), QStringList({"isProcessTrusted", "preflightAccess"}));
    {
        auto second =
            std::make_unique<PermissionsManager>(f.desktop.services(), f.clock, f.defaults);
        second->startPolling();
        QCOMPARE(f.clock.pendingCount(), size_t(2));
    }
    QCOMPARE(f.clock.pendingCount(), size_t(1));
}

void PermissionsManagerTest::grantAccessibilityPromptsThenOpens() {
    Fixture f;
    test::LogCapture log;
    QCOMPARE(f.manager.grantAccessibility(), std::nullopt); // nothing was to open
    QVERIFY(f.manager.hasPromptedAccessibility());
    QVERIFY(f.opened().isEmpty());
    QCOMPARE(log.out(), QStringList{"PermissionsManager: AXIsProcessTrustedWithOptions → false"});
    // Prompt dismissed: now the pane opens, only a check runs; what became of it comes back.
    f.desktop.urlOpening = {OpenResult::Outcome::noSettingsPanel, QStringLiteral("none here")};
    QCOMPARE(f.manager.grantAccessibility(), std::optional<OpenResult>(f.desktop.urlOpening));
    QCOMPARE(f.opened(), QStringList{openCall(PermissionsManager::accessibilitySettingsLink)});
    QCOMPARE(f.desktop.callsMatching({"isProcessTrusted"}),
             QStringList({"isProcessTrustedWithPrompt", "isProcessTrusted"}));
}

void PermissionsManagerTest::grantAccessibilityOpensAtOnceWhenGranted() {
    Fixture f;
    f.desktop.trusted = true;
    f.manager.checkAccessibility();
    f.manager.grantAccessibility();
    QCOMPARE(f.opened(), QStringList{openCall(PermissionsManager::accessibilitySettingsLink)});
    QVERIFY(f.manager.accessibilityGranted());
}

void PermissionsManagerTest::grantScreenRecordingRechecksLater() {
    Fixture f;
    test::LogCapture log;
    f.desktop.screenCaptureRequestAnswer = true; // the answer itself is not kept
    f.manager.grantScreenRecording();
    QVERIFY(f.manager.hasPromptedScreenRecording());
    QVERIFY(!f.manager.screenRecordingGranted());
    QCOMPARE(log.out(), QStringList{"PermissionsManager: CGRequestScreenCaptureAccess → true"});
    f.desktop.screenCaptureGranted = true;
    f.clock.advance(0.49);
    QVERIFY(!f.manager.screenRecordingGranted());
    f.clock.advance(0.01);
    QVERIFY(f.manager.screenRecordingGranted());
    f.manager.grantScreenRecording();
    QCOMPARE(f.opened(), QStringList{openCall(PermissionsManager::screenRecordingSettingsLink)});
    QCOMPARE(f.desktop.callsMatching({"requestAccess"}).size(), 1);
}

void PermissionsManagerTest::grantAppleEventsProbes() {
    Fixture f;
    test::LogCapture log;
    f.desktop.scriptReplies.push_back(
        {std::nullopt, QVariantMap{{AppleScriptErrorKey::message,
                                    "Not authorized to send Apple events to System Events."}}});
    f.manager.grantAppleEvents();
    QVERIFY(f.manager.hasPromptedAppleEvents());
    QVERIFY(f.opened().isEmpty());
    QCOMPARE(log.err(), QStringList{"PermissionsManager: AppleEvents request: Not authorized to "
                                    "send Apple events to System Events."});
    f.manager.grantAppleEvents();
    QCOMPARE(f.opened(), QStringList{openCall(PermissionsManager::automationSettingsLink)});
    QCOMPARE(f.desktop.callsMatching({"script"}), QStringList{"script probe [Finder]"});
}

void PermissionsManagerTest::grantAppleEventsWhenProbeCannotCompile() {
    Fixture f;
    f.desktop.compileFails = true;
    f.manager.grantAppleEvents();
    f.manager.grantAppleEvents();
    QVERIFY(!f.manager.hasPromptedAppleEvents());
    QVERIFY(f.opened().isEmpty());
    QCOMPARE(f.desktop.callsMatching({"compile"}).size(), 2);
}

void PermissionsManagerTest::stuckStateWindow() {
    Fixture f;
    f.manager.recordGrantAttempt();
    f.clock.advance(100);
    f.manager.recordGrantAttempt();
    QVERIFY(!f.manager.hasStuckPermissionState());
    f.clock.advance(100);
    f.manager.recordGrantAttempt();
    QVERIFY(f.manager.hasStuckPermissionState());
    f.clock.advance(400); // the oldest is exactly 600 s old: still counts
    QVERIFY(f.manager.hasStuckPermissionState());
    f.clock.advanceMs(1);
    QVERIFY(!f.manager.hasStuckPermissionState());
    QCOMPARE(f.defaults.arrayForKey(kKey)->size(), 3); // reading changes nothing

    f.manager.recordGrantAttempt(); // drops the aged one
    QCOMPARE(f.defaults.arrayForKey(kKey)->size(), 3);
    QVERIFY(f.manager.hasStuckPermissionState());
    f.desktop.trusted = true;
    f.manager.checkAccessibility();
    QVERIFY(!f.manager.hasStuckPermissionState());
}

void PermissionsManagerTest::badStoredAttemptsCountAsEmpty_data() {
    QTest::addColumn<QVariant>("stored");
    const double now = test::VirtualClock().now().unixSeconds();
    QTest::newRow("one text element") << QVariant(QVariantList{now, now, QStringLiteral("x"), now});
    QTest::newRow("not an array") << QVariant(QStringLiteral("1,2,3"));
    QTest::newRow("bool element") << QVariant(QVariantList{now, true, now});
}

void PermissionsManagerTest::badStoredAttemptsCountAsEmpty() {
    QFETCH(QVariant, stored);
    Fixture f;
    f.defaults.set(kKey, stored);
    QVERIFY(!f.manager.hasStuckPermissionState());
    f.manager.recordGrantAttempt();
    QCOMPARE(f.defaults.arrayForKey(kKey),
             std::optional<QVariantList>(QVariantList{f.clock.now().unixSeconds()}));
}

void PermissionsManagerTest::reset_data() {
    QTest::addColumn<ChildProcessResult>("outcome");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("tool missing")
        << ChildProcessResult{"execve: No such file or directory", 0} << false
        << QStringList{"PermissionsManager: tccutil failed: execve: No such file or directory"};
    QTest::newRow("non-zero status")
        << ChildProcessResult{std::nullopt, 1} << false << QStringList();
    QTest::newRow("success") << ChildProcessResult{std::nullopt, 0} << true << QStringList();
}

void PermissionsManagerTest::reset() {
    QFETCH(ChildProcessResult, outcome);
    QFETCH(bool, succeeds);
    QFETCH(QStringList, log);
    Fixture f;
    f.manager.grantAccessibility();
    f.manager.grantScreenRecording();
    f.manager.grantAppleEvents();
    f.manager.recordGrantAttempt();
    f.desktop.childResult = outcome;
    test::LogCapture capture;
    QCOMPARE(f.manager.resetAllTCCForSelf(), succeeds);
    QCOMPARE(capture.out(), log);
    QCOMPARE(f.desktop.callsMatching({"run"}),
             QStringList{"run /usr/bin/tccutil reset All org.example.Dabswell"});
    QCOMPARE(f.defaults.object(kKey).has_value(), !succeeds);
    QCOMPARE(f.manager.hasPromptedAccessibility(), !succeeds);
    QCOMPARE(f.manager.hasPromptedScreenRecording(), !succeeds);
    QCOMPARE(f.manager.hasPromptedAppleEvents(), !succeeds);
}

void PermissionsManagerTest::revealSelectsTheBundle() {
    Fixture f;
    f.manager.revealAppInFinder();
    QCOMPARE(f.desktop.callsMatching({"reveal"}), QStringList{"reveal file:///opt/Dabswell"});
    // Without a bundle of its own it falls back to the built-in identifier for the reset.
    test::SimulatedDesktop desktop;
    test::VirtualClock clock;
    UserDefaults defaults{QString()};
    PermissionsManager anonymous(desktop.services(), clock, defaults, QString());
    anonymous.resetAllTCCForSelf();
    QCOMPARE(desktop.callsMatching({"run"}),
             QStringList{"run /usr/bin/tccutil reset All org.dabswell.Dabswell"});
}

QTEST_GUILESS_MAIN(PermissionsManagerTest)
#include "PermissionsManagerTest.moc"
