#include "DabswellApp.h"

#include "Managers/MultitouchLibrary.h"
#include "Managers/PermissionsManager.h"
#include "MenuBarMenu.h"
#include "Models/AppSettings.h"
#include "Models/TapPositionMappings.h"
#include "Platform/Bundle.h"
#include "Views/SettingsWindow/SettingsWindow.h"
#include "support/FakeEventTap.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"

#include <QMessageBox>
#include <QTest>

using namespace dabswell;
using namespace dabswell::test;

namespace {
struct App {
    VirtualClock clock;
    SimulatedDesktop desktop;
    FakeEventTapSource taps;
    MultitouchLibrary library{QStringLiteral("/nonexistent/libMultitouchSupport.so")};
    Bundle bundle = Bundle::load(QStringLiteral("/nonexistent"));
    UserDefaults ownDefaults{QString()};
    std::unique_ptr<DabswellApp> app;

    // In-memory defaults unless others are given; a tray only where the test says when one runs.
    explicit App(UserDefaults* defaults = nullptr, std::function<bool()> trayAvailable = {}) {
        UserDefaults& d = defaults ? *defaults : ownDefaults;
        DabswellApp::Services s{
            .bundle = bundle,
            .coordinator = {.clock = clock, .defaults = d, .multitouchLibrary = library}};
        s.makePermissionsManager = [this, &d] {
            return std::make_unique<PermissionsManager>(desktop.services(), clock, d);
        };
        s.coordinator.execute = [](TapAction, std::optional<QString>, std::optional<QString>,
                                   std::optional<std::uint32_t>) { return QStringLiteral("ok"); };
        s.coordinator.eventTaps = &taps;
        s.showsTrayIcon = trayAvailable != nullptr;
        s.trayAvailable = std::move(trayAvailable);
        app = std::make_unique<DabswellApp>(std::move(s));
    }
};

QStringList coordinatorLines(const LogCapture& log) {
    QStringList out;
    for (const QString& l : log.err())
        if (l.startsWith("AppCoordinator: "))
            out << l.mid(16);
    return out;
}
} // namespace

class DabswellAppTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        for (const QString& key : UserDefaults::standard().keys())
            UserDefaults::standard().remove(key);
    }

    // A tray missing at start is waited for a while; one still missing then is told once,
    // over the window, which comes back if it was closed.
    void missingTrayIsToldOnceAfterAGracePeriod_data() {
        QTest::addColumn<bool>("atStart");
        QTest::addColumn<bool>("withinGrace");
        QTest::addColumn<bool>("told");
        QTest::newRow("there from the start") << true << true << false;
        QTest::newRow("comes within the grace period") << false << true << false;
        QTest::newRow("never comes") << false << false << true;
    }
    void missingTrayIsToldOnceAfterAGracePeriod() {
        QFETCH(bool, atStart);
        QFETCH(bool, withinGrace);
        QFETCH(bool, told);
        bool trayThere = atStart;
        App a(nullptr, [&trayThere] { return trayThere; });
        a.app->showMainWindow();
        a.app->settingsWindow().close();
        QTRY_VERIFY(a.app->trayIcon()); // set up once the event loop runs
        auto alerts = [&a] {
            return a.app->settingsWindow().findChildren<QWidget*>(QStringLiteral("noTrayAlert"));
        };
        a.clock.advance(DabswellApp::kTrayGracePeriod - 0.1);
        QVERIFY(alerts().isEmpty());
        trayThere = withinGrace;
        a.clock.advance(0.1);
        QCOMPARE(a.app->toldNoTray(), told);
        QCOMPARE(alerts().size(), told ? 1 : 0);
        QCOMPARE(a.app->settingsWindow().isVisible(), told);
        if (told) {
            auto* box = qobject_cast<QMessageBox*>(alerts().first());
            QCOMPARE(box->text(), QStringLiteral("No system tray is running"));
            QVERIFY(box->informativeText().contains("launch Dabswell again"));
            QVERIFY(box->informativeText().contains("press Ctrl+Q in this window"));
        }
        a.clock.advance(60);
        QCOMPARE(alerts().size(), told ? 1 : 0);
    }

    void everyShowingStartsTheEngine() {
        App a;
        QVERIFY(!a.app->updaterController());
        LogCapture log;
        a.app->showMainWindow();
        SettingsWindow& window = a.app->settingsWindow();
        QCOMPARE(window.minimumSize(), QSize(600, 400));
        QVERIFY(a.app->permissionsManager().isPolling());
        QCOMPARE(coordinatorLines(log),
                 QStringList({"tap detection ENABLED",
                              "click detection active (CGEventTap, session level)"}));
        a.clock.runDue();
        const std::size_t timers = a.clock.pendingCount();
        QVERIFY(timers > 0);
        window.close();
        a.app->showMainWindow();
        QCOMPARE(coordinatorLines(log).count("tap detection ENABLED"), 2);
        a.clock.runDue();
        QCOMPARE(a.clock.pendingCount(), timers); // the poll timer was replaced, not added
        QCOMPARE(a.taps.createCalls, 1);
        QVERIFY(a.app->coordinator().trackpad().isStarted() == false); // no library here
    }

    void tapEnabledChangesApplyTheStateOnce() {
        App a;
        a.app->showMainWindow();
        LogCapture log;
        a.app->settings().setTapEnabled(false);
        a.app->settings().setTapEnabled(true);
        QCOMPARE(coordinatorLines(log),
                 QStringList({"tap detection DISABLED", "tap detection ENABLED"}));
    }

    void startingWithDetectionOffAppliesItOnlyThroughStart() {
        UserDefaults defaults{QString()};
        defaults.set("tapEnabled", false);
        App a(&defaults);
        LogCapture log;
        a.app->showMainWindow();
        QCOMPARE(coordinatorLines(log).count("tap detection DISABLED"), 1);
    }

    // Settings, window and menu all work on the coordinator's defaults, not the standard ones.
    void everyPartFollowsTheCoordinatorsDefaults() {
        UserDefaults own{QString()};
        App a(&own);
        QCOMPARE(&a.app->settings().defaults(), &own);
        a.app->showMainWindow();
        QAction* toggle = nullptr;
        for (QAction* act : a.app->menu().actions())
            if (act->text() == QStringLiteral("Tap Gestures"))
                toggle = act;
        QVERIFY(toggle && toggle->isChecked());
        LogCapture log;
        UserDefaults::standard().set("tapEnabled", false);
        QVERIFY(toggle->isChecked());
        own.set("tapEnabled", false);
        QVERIFY(!toggle->isChecked());
        QCOMPARE(coordinatorLines(log), QStringList({"tap detection DISABLED"}));
    }

    void menuShortcutsWorkInTheWindow() {
        App a;
        a.app->showMainWindow();
        const QList<QAction*> onWindow = a.app->settingsWindow().actions();
        QVERIFY(std::any_of(onWindow.begin(), onWindow.end(), [](QAction* act) {
            return act->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_1);
        }));
    }

    // The window must not keep the actions of an earlier menu: two Ctrl+1 would be ambiguous.
    void profileShortcutsInTheWindowFollowTheRebuiltMenu() {
        App a;
        a.app->showMainWindow();
        SettingsWindow& window = a.app->settingsWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        TapPositionMappings& store = a.app->coordinator().positionMappings();
        const QUuid first = store.activeProfileId();
        const QUuid second = store.createProfile(QStringLiteral("Second"));
        store.switchTo(second);
        QCoreApplication::processEvents(); // the queued rebuilds
        const QList<QAction*> onWindow = window.actions();
        QCOMPARE(std::count_if(onWindow.begin(), onWindow.end(),
                               [](QAction* act) {
                                   return act->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_1);
                               }),
                 1);
        QTest::keyClick(&window, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(store.activeProfileId(), first);
        QCoreApplication::processEvents();
        QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(store.activeProfileId(), second);
    }
};

QTEST_MAIN(DabswellAppTest)
#include "DabswellAppTest.moc"
