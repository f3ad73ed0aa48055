// The harness at work: the settings window's sidebar driven by real clicks, and a replayed tap
// on a bound spot switching the desktop.
#include "AppHarness.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "Models/TapPositionMappings.h"
#include "Platform/UserDefaults.h"
#include "Views/SettingsWindow/MainWindowView.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "support/Bindings.h"

#include <QTest>

using namespace dabswell;
using dabswell::test::AppHarness;

class SettingsWindowE2ETest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // One binding, at the spot the test taps, that switches right.
        TapPositionMappings store(10, UserDefaults::standard(), Clock::system());
        const TapPositionMapping right = dabswell::test::binding(
            QStringLiteral("Right"), TapAction::switchDesktopRight, {{0.75, 0.75}}, 0.05);
        auto profiles = store.profiles();
        profiles.front().bindings = {right};
        store.setProfiles(profiles);
    }

    void sidebarClicksSelectSections() {
        AppHarness& h = AppHarness::current();
        QVERIFY(h.launch());
        const auto selected = [&h] {
            return h.assembly()->app().settingsWindow().content()->selectedSection();
        };
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
            QVERIFY(h.click(QStringLiteral("sidebarRow.Permissions")));
            QVERIFY(h.waitFor([&] { return selected() == NavigationSection::permissions; }));
            QVERIFY(h.click(QStringLiteral("sidebarRow.Tap")));
            QVERIFY(h.waitFor([&] { return selected() == NavigationSection::tap; }));
            QVERIFY(h.click(QStringLiteral("sidebarRow.General")));
            QVERIFY(h.waitFor([&] { return selected() == NavigationSection::general; }));
            QVERIFY(h.screenshot(QStringLiteral("harness-settings-general")));
        });
    }

    // Every section at the window's minimum size, for a person to look at.
    void sectionsAtTheMinimumSize() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            h.onMain([&h] {
                h.assembly()->app().settingsWindow().resize(SettingsWindow::kMinimumWidth,
                                                            SettingsWindow::kMinimumHeight);
            });
            AppHarness::sleep(800); // the window manager applies the size
            for (const char* section : {"General", "Tap", "Permissions"}) {
                QVERIFY(h.click(QStringLiteral("sidebarRow.") + section));
                QVERIFY(h.screenshot(QStringLiteral("minimum-") + QString(section).toLower()));
            }
            QVERIFY(h.click(QStringLiteral("sidebarRow.General")));
        });
    }

    void replayedTapOnABoundSpotSwitchesTheDesktop() {
        AppHarness& h = AppHarness::current();
        h.run([&] {
            QVERIFY(
                h.waitForErrLine(QStringLiteral("AppCoordinator: tap detection ENABLED"), 10000));
            QCOMPARE(h.currentDesktop(), 0);
            QVERIFY(h.tap(0.75, 0.75));
            QVERIFY(h.waitForErrLine(
                QStringLiteral("AppCoordinator: matched 'Right' → Switch Desktop Right")));
            QVERIFY(h.waitFor([&] { return h.currentDesktop() == 1; }, 3000));
            // Far from it: nothing matches and the desktop stays.
            QVERIFY(h.tap(0.25, 0.25));
            QVERIFY(h.waitForErrLine(
                QStringLiteral("AppCoordinator: → no binding matched — tap ignored")));
            AppHarness::sleep(300);
            QCOMPARE(h.currentDesktop(), 1);
        });
    }

    void aSecondLaunchStartsOnTheSameFiles() {
        AppHarness& h = AppHarness::current();
        h.shutDown();
        QVERIFY(h.launch());
        h.run([&] {
            QVERIFY(h.waitFor([] { return AppHarness::findVisible("main-window") != nullptr; }));
        });
        QCOMPARE(h.storedValue(QStringLiteral("hasCompletedOnboarding")).toBool(), true);
    }
};

DABSWELL_APP_E2E_MAIN(SettingsWindowE2ETest)
#include "SettingsWindowE2ETest.moc"
#include "support/Bindings.h"
