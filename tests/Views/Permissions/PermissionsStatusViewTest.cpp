#include "Views/Permissions/PermissionsStatusView.h"

#include "Managers/PermissionsManager.h"
#include "Platform/AppleScript.h"
#include "Views/Look/CapsuleTag.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Permissions/PermissionRow.h"
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "support/CoordinatorFixture.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"
#include "support/WidgetLookup.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

using namespace dabswell;
using dabswell::test::SimulatedDesktop;
using dabswell::test::VirtualClock;

namespace {
const QString kBundle = QStringLiteral("/opt/Dabswell");
const QString kIdentifier = QStringLiteral("org.example.dabswell-test");

QString openCall(const char* link) {
    return QStringLiteral("openUrl ") + QString::fromLatin1(link);
}

// The screen on a simulated desktop and virtual time. The desktop's answers are set before
// show() creates the screen, since it reads Screen Recording once when it is created.
struct Screen {
    VirtualClock clock;
    UserDefaults defaults{QString()};
    SimulatedDesktop desktop;
    PermissionsManager manager{desktop.services(), clock, defaults, kIdentifier, kBundle};
    int terminations = 0;
    std::unique_ptr<PermissionsStatusView> view;

    void show() {
        PermissionsStatusView::Services s;
        s.platform = &desktop.services();
        s.clock = &clock;
        s.bundlePath = kBundle;
        s.terminate = [this] { ++terminations; };
        view = std::make_unique<PermissionsStatusView>(manager, s);
        view->resize(600, 900);
        view->show();
        desktop.clearCalls();
    }

    template <typename T> T* get(const QString& name) { return test::child<T>(view.get(), name); }
    void click(const QString& name) { test::clickChild(view.get(), name); }
    QString tag(const QString& key) { return get<CapsuleTag>("perm.tag." + key)->text(); }
    QString icon(const QString& key) {
        return get<SymbolLabel>("perm.status." + key)->symbolName();
    }
    bool bannerShown() { return test::shownIn(view.get(), "perm.stuckBanner"); }
    QStringList opened() { return desktop.callsMatching({"openUrl"}); }
    int attempts() {
        return static_cast<int>(defaults.arrayForKey(PermissionsManager::grantAttemptsKey)
                                    .value_or(QVariantList())
                                    .size());
    }
    QMessageBox* confirmation() { return view->confirmationDialog(); }
};
} // namespace

class PermissionsStatusViewTest : public QObject {
    Q_OBJECT
private slots:
    void rowsShowEachState() {
        Screen s;
        s.desktop.trusted = true;
        s.desktop.screenCaptureGranted = false;
        s.show();
        QCOMPARE(s.icon("accessibility"), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(s.tag("accessibility"), QStringLiteral("Granted"));
        QCOMPARE(s.get<CapsuleTag>("perm.tag.accessibility")->foreground(), Style::green());
        QCOMPARE(s.icon("screenRecording"), QStringLiteral("exclamationmark.triangle.fill"));
        QCOMPARE(s.tag("screenRecording"), QStringLiteral("Not Granted"));
        QCOMPARE(s.get<SymbolLabel>("perm.status.screenRecording")->color(), Style::orange());
        QCOMPARE(s.icon("automation"), QStringLiteral("questionmark.circle.fill"));
        QCOMPARE(s.tag("automation"), QStringLiteral("Check in Settings"));
        QCOMPARE(s.get<SymbolLabel>("perm.status.automation")->color(), Style::gray());
        QVERIFY(!s.bannerShown());
        // Showing the screen re-checked once.
        QCOMPARE(s.view->refreshTick(), 1);
    }

    // The row keeps the screen's own reading; the manager's poll does not move it.
    void screenRecordingRowWaitsForARecheck_data() {
        QTest::addColumn<QString>("trigger");
        QTest::newRow("Re-check All") << "recheckAll";
        QTest::newRow("a Grant click, 1.3 s later") << "grant";
        QTest::newRow("showing the screen again") << "show";
    }
    void screenRecordingRowWaitsForARecheck() {
        QFETCH(QString, trigger);
        Screen s;
        s.desktop.screenCaptureGranted = false;
        s.show();
        s.manager.startPolling();
        s.desktop.screenCaptureGranted = true;
        s.clock.advance(2.0);
        QVERIFY(s.manager.screenRecordingGranted());
        QCOMPARE(s.tag("screenRecording"), QStringLiteral("Not Granted"));
        if (trigger == "recheckAll") {
            s.click("perm.recheckAll");
        } else if (trigger == "grant") {
            s.click("perm.grant.automation");
            s.clock.advance(1.29);
            QCOMPARE(s.tag("screenRecording"), QStringLiteral("Not Granted"));
            s.clock.advance(0.01);
        } else {
            s.view->hide();
            s.view->show();
        }
        QCOMPARE(s.tag("screenRecording"), QStringLiteral("Granted"));
        QCOMPARE(s.icon("screenRecording"), QStringLiteral("checkmark.circle.fill"));
    }

    // Every Grant records an attempt, runs its request at once, opens its pane 0.3 s later and
    // re-checks 1.3 s after the click.
    void grantSequence_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<QString>("link");
        QTest::newRow("accessibility")
            << "accessibility" << QStringList{"isProcessTrustedWithPrompt"}
            << openCall(PermissionsManager::accessibilitySettingsLink);
        QTest::newRow("automation")
            << "automation"
            << QStringList{"run /usr/bin/tccutil reset AppleEvents " + kIdentifier, "compile ok",
                           "script probe [Finder]"}
            << openCall(PermissionsManager::automationSettingsLink);
        QTest::newRow("screen recording")
            << "screenRecording" << QStringList{"requestAccess"}
            << openCall(PermissionsManager::screenRecordingSettingsLink);
    }
    void grantSequence() {
        QFETCH(QString, row);
        QFETCH(QStringList, requests);
        QFETCH(QString, link);
        Screen s;
        s.show();
        const int tick = s.view->refreshTick();
        s.click("perm.grant." + row);
        QCOMPARE(s.attempts(), 1);
        const QStringList kinds = {
            "isProcessTrustedWithPrompt", "run", "compile", "script", "requestAccess", "openUrl"};
        QCOMPARE(s.desktop.callsMatching(kinds), requests);
        // The manager's own memory of a prompt stays untouched.
        QVERIFY(!s.manager.hasPromptedAccessibility() && !s.manager.hasPromptedAppleEvents() &&
                !s.manager.hasPromptedScreenRecording());
        s.clock.advance(0.29);
        QVERIFY(s.opened().isEmpty());
        s.clock.advance(0.01);
        QCOMPARE(s.opened(), QStringList{link});
        s.clock.advance(0.99);
        QCOMPARE(s.view->refreshTick(), tick);
        s.clock.advance(0.01);
        QCOMPARE(s.view->refreshTick(), tick + 1);
        QCOMPARE(s.desktop.callsMatching(kinds), requests + QStringList{link});
    }

    void screenRecordingRequestRereadsHalfASecondLater() {
        Screen s;
        s.desktop.screenCaptureGranted = false;
        s.show();
        s.click("perm.grant.screenRecording");
        s.desktop.screenCaptureGranted = true;
        s.clock.advance(0.49);
        QCOMPARE(s.tag("screenRecording"), QStringLiteral("Not Granted"));
        s.clock.advance(0.01);
        QCOMPARE(s.tag("screenRecording"), QStringLiteral("Granted"));
    }

    void automationRequestFailures() {
        Screen s;
        s.show();
        test::LogCapture log;
        // The tool is missing: ignored, the probe still runs; its error goes to stderr.
        s.desktop.childResult = {QStringLiteral("No such file or directory"), 0};
        s.desktop.scriptReplies.push_back(
            {std::nullopt, QVariantMap{{AppleScriptErrorKey::message, "Not authorized."}}});
        s.click("perm.grant.automation");
        s.desktop.scriptReplies.push_back({std::nullopt, QVariantMap{{"other", 1}}});
        s.click("perm.grant.automation");
        QCOMPARE(log.err(), QStringList({"Permissions.Automation request: Not authorized.",
                                         "Permissions.Automation request: unknown error"}));
        // A probe that cannot be compiled stops the request; the pane still opens.
        s.desktop.compileFails = true;
        s.desktop.clearCalls();
        s.click("perm.grant.automation");
        QCOMPARE(s.desktop.callsMatching({"script"}), QStringList());
        s.clock.advance(0.3);
        QCOMPARE(s.opened().size(), 3);
        QCOMPARE(log.err().size(), 2);
    }

    void threeGrantsWithin600sShowTheStuckBanner() {
        Screen s;
        s.desktop.trusted = false;
        s.show();
        s.click("perm.grant.accessibility");
        s.clock.advance(100);
        s.click("perm.grant.automation");
        s.clock.advance(400);
        QVERIFY(!s.bannerShown());
        s.click("perm.grant.accessibility");
        // The record alone redraws nothing; the re-check after the click does.
        QVERIFY(!s.bannerShown());
        s.clock.advance(1.3);
        QVERIFY(s.bannerShown());
        // Accessibility granted: gone as soon as the manager publishes it.
        s.desktop.trusted = true;
        s.manager.checkAccessibility();
        QVERIFY(!s.bannerShown());
    }

    void bannerWaitsWhileAttemptsAreOld() {
        Screen s;
        s.desktop.trusted = false;
        s.show();
        s.click("perm.grant.accessibility");
        s.clock.advance(601);
        s.click("perm.grant.accessibility");
        s.clock.advance(10);
        s.click("perm.grant.accessibility");
        s.clock.advance(1.3);
        QVERIFY(!s.bannerShown());
    }

    void resetConfirmation_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<bool>("quits");
        QTest::addColumn<bool>("alert");
        QTest::newRow("reset succeeds") << "perm.reset"
                                        << "perm.resetConfirm" << 0 << true << false;
        QTest::newRow("from the banner") << "perm.bannerReset"
                                         << "perm.resetConfirm" << 0 << true << false;
        QTest::newRow("reset fails") << "perm.reset"
                                     << "perm.resetConfirm" << 1 << false << true;
        QTest::newRow("cancel") << "perm.reset"
                                << "perm.resetCancel" << 0 << false << false;
        QTest::newRow("escape") << "perm.reset"
                                << "escape" << 0 << false << false;
    }
    void resetConfirmation() {
        QFETCH(QString, from);
        QFETCH(QString, answer);
        QFETCH(int, exitStatus);
        QFETCH(bool, quits);
        QFETCH(bool, alert);
        Screen s;
        s.desktop.trusted = false;
        s.desktop.childResult = {std::nullopt, exitStatus};
        s.show();
        for (int i = 0; i < 3; ++i)
            s.click("perm.grant.accessibility");
        s.clock.advance(1.3);
        s.desktop.clearCalls();

        s.click(from);
        QVERIFY(s.view->confirmingReset());
        QMessageBox* box = s.confirmation();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QStringLiteral("Reset all permissions for Dabswell?"));
        QCOMPARE(box->informativeText(),
                 QStringLiteral("Dabswell's entries in Privacy & Security will be cleared and the "
                                "app will quit. Reopen it from /Applications and grant each "
                                "permission fresh."));
        auto* confirm = box->findChild<QAbstractButton*>("perm.resetConfirm");
        QCOMPARE(box->buttonRole(confirm), QMessageBox::DestructiveRole);
        QCOMPARE(confirm->text(), QStringLiteral("Reset && Relaunch"));
        QCOMPARE(box->buttonRole(box->findChild<QAbstractButton*>("perm.resetCancel")),
                 QMessageBox::RejectRole);
        // Nothing runs until the dialog is answered.
        QVERIFY(s.desktop.callsMatching({"run"}).isEmpty());

        if (answer == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->findChild<QAbstractButton*>(answer)->click();
        QVERIFY(!s.view->confirmingReset());
        const bool ran = answer == "perm.resetConfirm";
        QCOMPARE(s.desktop.callsMatching({"run"}),
                 ran ? QStringList{"run /usr/bin/tccutil reset All " + kIdentifier}
                     : QStringList());
        QCOMPARE(s.attempts(), quits ? 0 : 3);
        s.clock.advance(0.49);
        QCOMPARE(s.terminations, 0);
        s.clock.advance(0.01);
        QCOMPARE(s.terminations, quits ? 1 : 0);

        QCOMPARE(s.view->resetFailedAlert(), alert);
        QMessageBox* failure = s.view->failureAlert();
        QCOMPARE(failure != nullptr, alert);
        if (!alert)
            return;
        QCOMPARE(failure->text(), QStringLiteral("Couldn't reset permissions"));
        QCOMPARE(failure->informativeText(),
                 "Try running this manually in Terminal: tccutil reset All " + kIdentifier);
        QCOMPARE(failure->buttons().size(), 1);
        QCOMPARE(failure->buttons().front()->text(), QStringLiteral("OK"));
        QCOMPARE(failure->buttonRole(failure->buttons().front()), QMessageBox::RejectRole);
        failure->buttons().front()->click();
        QVERIFY(!s.view->resetFailedAlert());
    }

    void openKeyboardShortcutsAtOnceWithoutAnAttempt() {
        Screen s;
        s.show();
        const int tick = s.view->refreshTick();
        s.click("perm.openKeyboardShortcuts");
        QCOMPARE(s.opened(), QStringList{openCall(PermissionsStatusView::keyboardShortcutsLink)});
        QCOMPARE(s.attempts(), 0);
        s.clock.advance(5);
        QCOMPARE(s.view->refreshTick(), tick);
        QCOMPARE(s.opened().size(), 1);
    }

    void revealSelectsTheBundle() {
        Screen s;
        s.show();
        for (const char* row : {"accessibility", "automation", "screenRecording"})
            s.click(QStringLiteral("perm.reveal.") + row);
        QCOMPARE(s.desktop.callsMatching({"reveal"}),
                 QStringList(3, QStringLiteral("reveal file:///opt/Dabswell")));
        QCOMPARE(s.attempts(), 0);
    }

    // A press that opens nothing says so on screen, and why nothing is needed here.
    void pressesThatOpenNothingSaySo_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const int none = int(OpenResult::Outcome::noSettingsPanel);
        const int failed = int(OpenResult::Outcome::failed);
        QTest::newRow("Grant + Open Settings")
            << "perm.grant.accessibility" << none
            << "This desktop has no such settings panel: on X11 Dabswell needs no permission "
               "here.";
        QTest::newRow("Open Keyboard Shortcuts")
            << "perm.openKeyboardShortcuts" << none
            << "This desktop has no keyboard shortcuts panel: on X11 Dabswell switches desktops "
               "itself, so no shortcut is needed.";
        QTest::newRow("panel that fails to start")
            << "perm.openKeyboardShortcuts" << failed
            << "The settings panel could not be opened: no such program";
        QTest::newRow("Reveal Dabswell.app")
            << "perm.reveal.screenRecording" << failed
            << "No file manager could show Dabswell (no such program): on X11 Dabswell needs no "
               "permission, so it need not be added to any list.";
    }
    void pressesThatOpenNothingSaySo() {
        QFETCH(QString, button);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        Screen s;
        s.desktop.urlOpening = {OpenResult::Outcome(outcome), QStringLiteral("no such program")};
        s.desktop.fileViewerOpening = s.desktop.urlOpening;
        s.show();
        s.click(button);
        s.clock.advance(PermissionsStatusView::kSettingsLinkDelay);
        auto* alert = s.view->findChild<QMessageBox*>("openFailedAlert");
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->text(), message);
        alert->buttons().first()->click();
        QTRY_VERIFY(!s.view->findChild<QMessageBox*>("openFailedAlert"));
        // A link that opens shows nothing.
        s.desktop.urlOpening = {};
        s.desktop.fileViewerOpening = {};
        s.click(button);
        s.clock.advance(PermissionsStatusView::kSettingsLinkDelay);
        QVERIFY(!s.view->findChild<QMessageBox*>("openFailedAlert"));
    }

    // The Accessibility row says why it is missing, as the system tells it.
    void accessibilityRowShowsWhyItIsMissing() {
        Screen s;
        s.desktop.trusted = false;
        s.desktop.untrustedBecause = QStringLiteral("No window manager with EWMH support.");
        s.show();
        auto reason = [&s] { return s.view->findChild<QLabel*>("perm.reason.accessibility"); };
        QVERIFY(reason()->isVisibleTo(s.view.get()));
        QCOMPARE(reason()->text(), QStringLiteral("No window manager with EWMH support."));
        s.desktop.trusted = true;
        s.click("perm.recheckAll");
        QVERIFY(!reason()->isVisibleTo(s.view.get()));
    }

    // Leaving the section does not cancel the link or the manager's re-check.
    void delayedWorkOutlivesTheScreen() {
        Screen s;
        s.show();
        s.click("perm.grant.accessibility");
        s.view.reset();
        s.desktop.clearCalls();
        s.clock.advance(1.3);
        QCOMPARE(s.opened(), QStringList{openCall(PermissionsManager::accessibilitySettingsLink)});
        QVERIFY(s.desktop.calls().contains("isProcessTrusted"));
    }

    // When the application ends meanwhile, the delayed link and re-check end with it.
    void delayedWorkEndsWithTheApplication() {
        VirtualClock clock;
        UserDefaults defaults{QString()};
        SimulatedDesktop desktop;
        auto manager = std::make_unique<PermissionsManager>(desktop.services(), clock, defaults,
                                                            kIdentifier, kBundle);
        PermissionsStatusView::Services services;
        services.platform = &desktop.services();
        services.clock = &clock;
        auto view = std::make_unique<PermissionsStatusView>(*manager, services);
        view->findChild<QAbstractButton*>("perm.grant.accessibility")->click();
        view.reset();
        manager.reset();
        desktop.clearCalls();
        clock.advance(1.3);
        QVERIFY(desktop.calls().isEmpty());
    }

    // The settings window's section: the application's manager, the window's platform and the
    // services the application hands in.
    void settingsWindowSection() {
        test::CoordinatorFixture f;
        SimulatedDesktop& desktop = f.permissionsFixture.desktop;
        desktop.childResult = {std::nullopt, 0};
        SettingsWindow window(f.settings, f.permissionsFixture.manager(), *f.coordinator,
                              &desktop.services());
        int terminations = 0;
        PermissionsStatusView::Services services;
        services.clock = &f.clock;
        services.terminate = [&terminations] { ++terminations; };
        window.setPermissionsServices(services);
        window.show();
        window.content()->select(NavigationSection::permissions);
        auto* view = qobject_cast<PermissionsStatusView*>(window.content()->detailView());
        QVERIFY(view);
        QCOMPARE(view->objectName(), QStringLiteral("detail.Permissions"));
        view->findChild<QAbstractButton*>("perm.grant.accessibility")->click();
        QVERIFY(f.defaults.object(PermissionsManager::grantAttemptsKey));
        f.clock.advance(0.3);
        QCOMPARE(desktop.callsMatching({"openUrl"}),
                 QStringList{openCall(PermissionsManager::accessibilitySettingsLink)});
        view->runReset();
        f.clock.advance(0.5);
        QCOMPARE(terminations, 1);
    }

    // The section says so while the application's touchpad cannot be read.
    void settingsWindowSectionExplainsAnUnreadableTouchpad() {
        test::CoordinatorFixture f;
        SettingsWindow window(f.settings, f.permissionsFixture.manager(), *f.coordinator,
                              &f.permissionsFixture.desktop.services());
        PermissionsStatusView::Services services;
        services.clock = &f.clock;
        window.setPermissionsServices(services);
        window.show();
        window.content()->select(NavigationSection::permissions);
        QWidget* view = window.content()->detailView();
        auto notice = [view] { return view->findChild<QWidget*>("touchpadNotice"); };
        QVERIFY(notice());
        QVERIFY(!notice()->isVisibleTo(view)); // readable until the engine has looked
        f.coordinator->start();
        QVERIFY(notice()->isVisibleTo(view));
        QCOMPARE(view->findChild<QLabel*>("touchpadNoticeReason")->text(),
                 QStringLiteral("The touchpad library could not be loaded — taps cannot be "
                                "detected."));
    }
};

QTEST_MAIN(PermissionsStatusViewTest)
#include "PermissionsStatusViewTest.moc"
