#include "AppDelegate.h"

#include "Managers/PermissionsManager.h"
#include "Models/AppSettings.h"
#include "Views/Onboarding/OnboardingView.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"

#include <QTest>
#include <QWidget>

using namespace dabswell;
using dabswell::test::SimulatedDesktop;
using dabswell::test::VirtualClock;

namespace {
struct Delegate {
    VirtualClock clock;
    UserDefaults defaults{QString()};
    SimulatedDesktop desktop;
    QString path = QStringLiteral("/opt/Dabswell");
    QStringList alert;
    std::optional<int> exitStatus;
    int prompts = 0;
    std::unique_ptr<AppDelegate> delegate;
    AppDelegate::Hooks hooks;

    Delegate() {
        AppDelegate::Hooks& h = hooks;
        h.bundlePath = [this] { return path; };
        h.isProcessTrusted = [this] { return desktop.trusted; };
        h.requestTrustWithPrompt = [this] { ++prompts; };
        h.runWarningAlert = [this](const QString& m, const QString& i, const QString& b) {
            alert = {m, i, b};
        };
        h.exitProcess = [this](int status) { exitStatus = status; };
        h.makePermissionsManager = [this] {
            return std::make_unique<PermissionsManager>(desktop.services(), clock, defaults);
        };
        remake();
    }
    // A delegate with the hooks as they are now.
    void remake() { delegate = std::make_unique<AppDelegate>(hooks, clock, defaults); }
};
} // namespace

class AppDelegateTest : public QObject {
    Q_OBJECT
private slots:
    void installLocation_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("refused");
        QTest::newRow("mounted volume") << "/Volumes/Dabswell/Dabswell" << true;
        QTest::newRow("the folder itself") << "/Volumes" << false;
        QTest::newRow("lower case") << "/volumes/x" << false;
        QTest::newRow("installed") << "/opt/Dabswell" << false;
    }
    void installLocation() {
        QFETCH(QString, path);
        QFETCH(bool, refused);
        Delegate d;
        d.path = path;
        d.delegate->applicationWillFinishLaunching();
        QCOMPARE(d.exitStatus.has_value(), refused);
        if (!refused) {
            QVERIFY(d.alert.isEmpty());
            return;
        }
        QCOMPARE(*d.exitStatus, 0);
        QCOMPARE(d.alert,
                 QStringList({"Move Dabswell to Applications",
                              "Dabswell is currently running from a disk image and can't request "
                              "macOS permissions from there.\n\n"
                              "1. Drag Dabswell onto the Applications shortcut in this window.\n"
                              "2. Eject the disk image.\n"
                              "3. Open Dabswell from your Applications folder.",
                              "Quit"}));
    }

    void firstLaunchShowsTheWalkthroughAndCompletesIt() {
        Delegate d;
        d.desktop.trusted = false;
        d.delegate->applicationDidFinishLaunching();
        QCOMPARE(d.prompts, 0);
        QWidget* window = d.delegate->onboardingWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Welcome to Dabswell"));
        QCOMPARE(window->size(), QSize(640, 720));
        QCOMPARE(window->minimumSize(), QSize(540, 560));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        PermissionsManager* permissions = d.delegate->onboardingPermissions();
        QVERIFY(permissions->isPolling());
        QCOMPARE(d.delegate->onboardingView()->totalSteps(), 3);
        QCOMPARE(d.delegate->onboardingView()->currentStep(), 0);

        d.delegate->onboardingView()->complete();
        QVERIFY(!window->isVisible());
        QVERIFY(!permissions->isPolling());
        QVERIFY(d.delegate->onboardingWindow()); // released one turn later
        d.clock.runDue();
        QVERIFY(!d.delegate->onboardingWindow());
        QVERIFY(!d.delegate->onboardingSettings());
        QVERIFY(!d.delegate->onboardingPermissions());
    }

    void closingTheWalkthroughKeepsItsObjects() {
        Delegate d;
        d.delegate->applicationDidFinishLaunching();
        d.delegate->onboardingWindow()->close();
        d.clock.advance(5.0);
        QVERIFY(d.delegate->onboardingWindow());
        QVERIFY(d.delegate->onboardingPermissions()->isPolling());
        QVERIFY(!d.defaults.boolForKey("hasCompletedOnboarding"));
    }

    void laterLaunchPromptsOnlyWhenUntrusted() {
        for (bool trusted : {false, true}) {
            Delegate d;
            d.defaults.set("hasCompletedOnboarding", true);
            d.desktop.trusted = trusted;
            d.delegate->applicationDidFinishLaunching();
            QCOMPARE(d.prompts, trusted ? 0 : 1);
            QVERIFY(!d.delegate->onboardingWindow());
        }
    }

    void reopenBringsTheSettingsWindowBack() {
        Delegate d;
        QWidget settings;
        settings.setObjectName("main-window");
        QVERIFY(!d.delegate->applicationHasVisibleWindows());
        QVERIFY(d.delegate->applicationShouldHandleReopen(false));
        QVERIFY(settings.isVisible());
        QVERIFY(d.delegate->applicationHasVisibleWindows());
        settings.hide();
        QWidget other;
        other.show();
        QVERIFY(d.delegate->applicationShouldHandleReopen(true));
        QVERIFY(!settings.isVisible());
    }

    // Qt calls a minimised window visible; the reopen rule does not, and has the desktop bring
    // it back.
    void minimisedWindowIsNotAVisibleOne() {
        Delegate d;
        QList<QWidget*> broughtForward;
        d.hooks.bringForward = [&](QWidget* w) { broughtForward << w; };
        d.remake();
        QWidget settings;
        settings.setObjectName("main-window");
        settings.showMinimized();
        QVERIFY(settings.isVisible());
        QVERIFY(!d.delegate->applicationHasVisibleWindows());
        QVERIFY(d.delegate->applicationShouldHandleReopen(false));
        QCOMPARE(broughtForward, QList<QWidget*>{&settings});
        // A shown window that the desktop says is elsewhere does not count either.
        settings.showNormal();
        QVERIFY(d.delegate->applicationHasVisibleWindows());
        d.hooks.isOnScreen = [](QWidget*) { return false; };
        d.remake();
        QVERIFY(!d.delegate->applicationHasVisibleWindows());
    }
};

QTEST_MAIN(AppDelegateTest)
#include "AppDelegateTest.moc"
