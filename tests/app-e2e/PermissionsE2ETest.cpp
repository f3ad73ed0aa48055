// The first-run walkthrough and the Permissions section in the running program, driven by real
// clicks: a first launch walks through the three steps and completes, a second launch on the
// same files opens no walkthrough.
#include "AppHarness.h"

#include "AppAssembly.h"
#include "AppDelegate.h"
#include "DabswellApp.h"
#include "Views/Onboarding/OnboardingView.h"
#include "Views/Permissions/PermissionsStatusView.h"
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QScrollArea>
#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

namespace {
// GUI thread only.
bool visible(const char* name) {
    return AppHarness::findVisible(QString::fromLatin1(name)) != nullptr;
}

// Each click lands a few pixels beside the last: xdotool's synchronous move waits for a motion
// that never comes when the pointer already rests on the target.
QPoint nextSpot() {
    static int k = 0;
    return QPoint(12 + 6 * (k++ % 6), 10);
}
} // namespace

class PermissionsE2ETest : public QObject {
    Q_OBJECT
private slots:
    void firstLaunchWalksThroughAndCompletes() {
        AppHarness& h = AppHarness::current();
        QVERIFY(!h.storedValue(QStringLiteral("hasCompletedOnboarding")).toBool());
        QVERIFY(h.launch(false));
        const auto step = [&h] {
            OnboardingView* view = h.assembly()->delegate().onboardingView();
            return view ? view->currentStep() : -1;
        };
        h.run([&] {
            QVERIFY(h.waitFor([] { return visible("onboarding-window"); }));
            QVERIFY(h.waitFor([] { return visible("onboarding.welcomeStep"); }));
            QVERIFY(h.screenshot(QStringLiteral("walkthrough-1-welcome")));

            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([&] { return step() == 1; }));
            QVERIFY(h.waitFor([] { return visible("onboarding.permissionsStep"); }));
            AppHarness::sleep(200);
            QVERIFY(h.screenshot(QStringLiteral("walkthrough-2-permissions")));

            QVERIFY(h.click(QStringLiteral("onboarding.back"), nextSpot()));
            QVERIFY(h.waitFor([&] { return step() == 0; }));
            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([&] { return step() == 1; }));
            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([&] { return step() == 2; }));
            QVERIFY(h.waitFor([] { return visible("onboarding.doneStep"); }));
            AppHarness::sleep(200);
            QVERIFY(h.screenshot(QStringLiteral("walkthrough-3-done")));

            QVERIFY(h.onMain([] {
                auto* primary =
                    qobject_cast<QAbstractButton*>(AppHarness::findVisible("onboarding.next"));
                return primary && primary->text() == QStringLiteral("Get Started");
            }));
            QVERIFY(h.click(QStringLiteral("onboarding.next"), nextSpot()));
            QVERIFY(h.waitFor([] { return !visible("onboarding-window"); }));
            QVERIFY(
                h.waitFor([&] { return h.assembly()->delegate().onboardingWindow() == nullptr; }));
        });
        QCOMPARE(h.storedValue(QStringLiteral("hasCompletedOnboarding")), QJsonValue(true));
        QVERIFY(visible("main-window"));
    }

    void permissionsSectionShowsTheApplicationsState() {
        AppHarness& h = AppHarness::current();
        const auto screen = [&h] {
            return qobject_cast<PermissionsStatusView*>(
                h.assembly()->app().settingsWindow().content()->detailView());
        };
        h.run([&] {
            QVERIFY(h.click(QStringLiteral("sidebarRow.Permissions")));
            QVERIFY(h.waitFor([&] { return screen() != nullptr; }));
            QVERIFY(h.waitFor([] { return visible("perm.row.accessibility"); }));
            const int tick = h.onMain([&] { return screen()->refreshTick(); });
            // The button sits at the end of the scrolling content.
            h.onMain([] {
                auto* scroll = qobject_cast<QScrollArea*>(AppHarness::findVisible("perm.scroll"));
                scroll->ensureWidgetVisible(AppHarness::findVisible("perm.recheckAll"));
            });
            QVERIFY(h.click(QStringLiteral("perm.recheckAll")));
            QVERIFY(h.waitFor([&] { return screen()->refreshTick() == tick + 1; }));
            AppHarness::sleep(200);
            QVERIFY(h.screenshot(QStringLiteral("permissions-section")));
        });
    }

    void secondLaunchOpensNoWalkthrough() {
        AppHarness& h = AppHarness::current();
        h.shutDown();
        QVERIFY(h.launch(false));
        h.run([&] {
            QVERIFY(h.waitFor([] { return visible("main-window"); }));
            AppHarness::sleep(500);
            QVERIFY(!visible("onboarding-window"));
            QVERIFY(
                h.onMain([&] { return h.assembly()->delegate().onboardingWindow() == nullptr; }));
        });
    }
};

DABSWELL_APP_E2E_MAIN(PermissionsE2ETest)
#include "PermissionsE2ETest.moc"
