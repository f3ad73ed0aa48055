#include "Managers/ActionExecutor.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"
#include "support/VirtualClock.h"

#include <QTest>

using namespace dabswell;

Q_DECLARE_METATYPE(TapAction)

namespace {
using OptText = std::optional<QString>;

struct Fixture {
    test::SimulatedDesktop desktop;
    test::VirtualClock clock;
    ActionExecutor executor{desktop.services(), clock, QStringLiteral("org.dabswell.Dabswell"), 1};

    QString run(TapAction action, OptText app = std::nullopt, OptText title = std::nullopt,
                std::optional<std::uint32_t> id = std::nullopt) {
        return executor.execute(action, app, title, id);
    }
    void addEntry(const QString& name, bool isApp = true) {
        desktop.folderEntries->push_back({name, "/apps/" + name, isApp});
    }
};
} // namespace

class ActionExecutorTest : public QObject {
    Q_OBJECT
private slots:
    void untrustedPromptsAndStops_data();
    void untrustedPromptsAndStops();
    void simpleActions_data();
    void simpleActions();
    void closeWindowPostsCommandW();
    void openApp_data();
    void openApp();
    void displayNameFallbacks_data();
    void displayNameFallbacks();
    void hideAllSkipsOwnAgentsAndHidden();
    void hideAllCountsSuccessesOnly_data();
    void hideAllCountsSuccessesOnly();
    void focusWindowEntry_data();
    void focusWindowEntry();
    void deferredStepTiming();
    void staleNumberFallsBackToStoredTitle_data();
    void staleNumberFallsBackToStoredTitle();
    void numberThatFocusesNeverTriesTitle();
    void focusAppLaunchesWhenNotRunning();
    void pendingStepDiesWithExecutor();
};

void ActionExecutorTest::untrustedPromptsAndStops_data() {
    QTest::addColumn<TapAction>("action");
    for (const auto action : TapActions::allCases)
        QTest::newRow(qPrintable(TapActions::rawValue(action))) << action;
}

void ActionExecutorTest::untrustedPromptsAndStops() {
    QFETCH(TapAction, action);
    Fixture f;
    f.desktop.trusted = false;
    f.desktop.addApp(10, "org.x.App", "App");
    f.desktop.installed["org.x.App"] = "/apps/org.x.App.desktop";
    test::LogCapture log;
    QCOMPARE(f.run(action, "org.x.App", "T", 5),
             QStringLiteral("⚠️ Accessibility NOT granted — prompted user"));
    QCOMPARE(log.out(), QStringList{"ActionExecutor: AXIsProcessTrusted = false"});
    QCOMPARE(f.desktop.calls(), QStringList({"isProcessTrusted", "isProcessTrustedWithPrompt"}));
    QCOMPARE(f.clock.pendingCount(), size_t(0));
}

void ActionExecutorTest::simpleActions_data() {
    QTest::addColumn<TapAction>("action");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("desktopAfter");
    QTest::newRow("none") << TapAction::none << "No action" << 1;
    QTest::newRow("left") << TapAction::switchDesktopLeft << "Switching left" << 0;
    QTest::newRow("right") << TapAction::switchDesktopRight << "Switching right" << 2;
    QTest::newRow("toggle") << TapAction::toggleDabswell
                            << "Toggle Dabswell (should be intercepted by AppCoordinator)" << 1;
    QTest::newRow("custom") << TapAction::customCommand << "Custom command (not implemented)" << 1;
}

void ActionExecutorTest::simpleActions() {
    QFETCH(TapAction, action);
    QFETCH(QString, result);
    QFETCH(int, desktopAfter);
    Fixture f;
    f.desktop.currentDesktop = 1;
    test::LogCapture log;
    QCOMPARE(f.run(action), result);
    QCOMPARE(f.desktop.currentDesktop, desktopAfter);
    QCOMPARE(log.out().value(0), QStringLiteral("ActionExecutor: AXIsProcessTrusted = true"));
}

void ActionExecutorTest::closeWindowPostsCommandW() {
    Fixture f;
    QCOMPARE(f.run(TapAction::closeWindow), QStringLiteral("Closing window"));
    f.desktop.keyEventsFail = true;
    QCOMPARE(f.run(TapAction::closeWindow), QStringLiteral("Closing window"));
    QCOMPARE(f.desktop.callsMatching({"postKeyStroke"}),
             QStringList({"postKeyStroke 13 0x100000", "postKeyStroke 13 0x100000"}));
}

void ActionExecutorTest::openApp_data() {
    QTest::addColumn<OptText>("name");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("absent") << OptText() << "No app name specified" << QStringList();
    QTest::newRow("empty") << OptText("") << "No app name specified" << QStringList();
    QTest::newRow("bundle id wins over name")
        << OptText("org.gnome.Terminal") << "Opening org.gnome.Terminal"
        << QStringList{"openApplication /usr/share/applications/org.gnome.Terminal.desktop"};
    QTest::newRow("first listed match, any case")
        << OptText("TERM") << "Opening XTerm" << QStringList{"openApplication /apps/xterm.desktop"};
    QTest::newRow("spaces are a real query")
        << OptText("  ") << "Could not find application:   " << QStringList();
    QTest::newRow("not found") << OptText("nothing") << "Could not find application: nothing"
                               << QStringList();
}

void ActionExecutorTest::openApp() {
    QFETCH(OptText, name);
    QFETCH(QString, result);
    QFETCH(QStringList, opened);
    Fixture f;
    f.desktop.installed["org.gnome.Terminal"] =
        "/usr/share/applications/org.gnome.Terminal.desktop";
    f.addEntry("terminal-notes.txt");    // not an application entry name
    f.addEntry("uxterm.desktop", false); // not a real application entry
    f.addEntry("xterm.desktop");
    f.addEntry("org.gnome.Terminal.desktop");
    f.desktop.bundleInfos["/apps/xterm.desktop"] = {"XTerm", "xterm"};
    // Display names that differ from the identifier, so reporting one instead shows.
    f.desktop.bundleInfos["/usr/share/applications/org.gnome.Terminal.desktop"] = {
        "Terminal", "gnome-terminal"};
    f.desktop.bundleInfos["/apps/org.gnome.Terminal.desktop"] = {"Terminal", "gnome-terminal"};
    QCOMPARE(f.run(TapAction::openApp, name), result);
    QCOMPARE(f.desktop.callsMatching({"openApplication"}), opened);
}

void ActionExecutorTest::displayNameFallbacks_data() {
    QTest::addColumn<OptText>("displayName");
    QTest::addColumn<OptText>("executable");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("result");
    QTest::newRow("display name") << OptText("Gimp Editor") << OptText("gimp") << true
                                  << "Opening Gimp Editor";
    QTest::newRow("empty display name")
        << OptText("") << OptText("gimp-2.10") << true << "Opening gimp-2.10";
    QTest::newRow("neither") << OptText("") << OptText() << true << "Opening GIMP";
    QTest::newRow("unreadable entry") << OptText() << OptText() << false << "Opening GIMP";
}

void ActionExecutorTest::displayNameFallbacks() {
    QFETCH(OptText, displayName);
    QFETCH(OptText, executable);
    QFETCH(bool, readable);
    QFETCH(QString, result);
    Fixture f;
    f.addEntry("GIMP.desktop");
    if (readable)
        f.desktop.bundleInfos["/apps/GIMP.desktop"] = {displayName, executable};
    QCOMPARE(f.run(TapAction::openApp, "gim"), result);
}

void ActionExecutorTest::hideAllSkipsOwnAgentsAndHidden() {
    Fixture f;
    f.desktop.addApp(1, "some.other.id", "Dabswell (this process)");
    f.desktop.addApp(2, "org.dabswell.Dabswell", "Dabswell");
    f.desktop.addApp(3, "org.x.Agent", "Agent").activationPolicy = ActivationPolicy::prohibited;
    f.desktop.addApp(4, "org.x.Tray", "Tray").activationPolicy = ActivationPolicy::accessory;
    f.desktop.addApp(5, "org.x.Hidden", "Hidden").isHidden = true;
    f.desktop.addApp(6, std::nullopt, "No identifier");
    f.desktop.addApp(7, "org.x.Editor", "Editor");
    QCOMPARE(f.run(TapAction::hideAll), QStringLiteral("Hid 2 apps"));
    QCOMPARE(f.desktop.callsMatching({"hide"}), QStringList({"hide 6", "hide 7"}));

    // Without an identifier of its own, applications without one are its own kind and stay.
    test::SimulatedDesktop desktop;
    test::VirtualClock clock;
    ActionExecutor anonymous(desktop.services(), clock, std::nullopt, 1);
    desktop.addApp(6, std::nullopt, "No identifier");
    desktop.addApp(7, "org.x.Editor", "Editor");
    QCOMPARE(anonymous.execute(TapAction::hideAll, {}, {}, {}), QStringLiteral("Hid 1 app"));
    QCOMPARE(desktop.callsMatching({"hide"}), QStringList({"hide 7"}));
}

void ActionExecutorTest::hideAllCountsSuccessesOnly_data() {
    QTest::addColumn<int>("apps");
    QTest::addColumn<int>("failing");
    QTest::addColumn<QString>("result");
    QTest::newRow("none") << 0 << 0 << "Hid 0 apps";
    QTest::newRow("one") << 1 << 0 << "Hid 1 app";
    QTest::newRow("two, one fails") << 2 << 1 << "Hid 1 app";
    QTest::newRow("four") << 4 << 0 << "Hid 4 apps";
    QTest::newRow("all fail") << 3 << 3 << "Hid 0 apps";
}

void ActionExecutorTest::hideAllCountsSuccessesOnly() {
    QFETCH(int, apps);
    QFETCH(int, failing);
    QFETCH(QString, result);
    Fixture f;
    for (int i = 0; i < apps; ++i) {
        f.desktop.addApp(100 + i, QStringLiteral("org.x.A%1").arg(i), "A");
        if (i < failing)
            f.desktop.hideFailsFor.insert(100 + i);
    }
    QCOMPARE(f.run(TapAction::hideAll), result);
}

void ActionExecutorTest::focusWindowEntry_data() {
    QTest::addColumn<OptText>("bundleId");
    QTest::addColumn<OptText>("title");
    QTest::addColumn<std::optional<std::uint32_t>>("windowId");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("scheduled");
    using Id = std::optional<std::uint32_t>;
    QTest::newRow("no app") << OptText() << OptText("T") << Id(5) << false << "No app specified"
                            << 0;
    QTest::newRow("empty app") << OptText("") << OptText("T") << Id(5) << false
                               << "No app specified" << 0;
    QTest::newRow("nothing to search")
        << OptText("org.x.Editor") << OptText() << Id() << false << "Activated Editor" << 0;
    QTest::newRow("blank title") << OptText("org.x.Editor") << OptText(" \t\u00A0 ") << Id() << true
                                 << "Activated Editor" << 0;
    QTest::newRow("title, in front") << OptText("org.x.Editor") << OptText(" Notes ") << Id()
                                     << true << "Activated Editor → focusing target" << 1;
    QTest::newRow("number, behind")
        << OptText("org.x.Editor") << OptText() << Id(5) << false
        << "Activated Editor → focusing target (after Space switch)" << 1;
}

void ActionExecutorTest::focusWindowEntry() {
    QFETCH(OptText, bundleId);
    QFETCH(OptText, title);
    QFETCH(std::optional<std::uint32_t>, windowId);
    QFETCH(bool, active);
    QFETCH(QString, result);
    QFETCH(int, scheduled);
    Fixture f;
    f.desktop.addApp(10, "org.x.Editor", "Editor").isActive = active;
    QCOMPARE(f.run(TapAction::focusWindow, bundleId, title, windowId), result);
    QCOMPARE(int(f.clock.pendingCount()), scheduled);
}

void ActionExecutorTest::deferredStepTiming() {
    for (const bool active : {true, false}) {
        Fixture f;
        f.desktop.addApp(10, "org.x.Editor", "Editor").isActive = active;
        f.desktop.installed["org.x.Editor"] = "/apps/org.x.Editor.desktop";
        f.desktop.addWindow(5, 10, "Notes");
        f.run(TapAction::focusWindow, "org.x.Editor", "  Notes\t", std::nullopt);
        // Brought forward through its entry, not activated directly, when it is installed.
        QCOMPARE(f.desktop.callsMatching({"openApplication", "activate"}),
                 QStringList{"openApplication /apps/org.x.Editor.desktop"});
        test::LogCapture log;
        f.clock.advanceMs(active ? 0 : 349);
        QCOMPARE(log.err().isEmpty(), !active);
        f.clock.advanceMs(1);
        QCOMPARE(log.err().value(0),
                 QStringLiteral("ActionExecutor.focus: called with bundleId='org.x.Editor' "
                                "titleSubstring='Notes'"));
        QCOMPARE(f.desktop.frontWindow, std::optional<std::uint32_t>(5));
    }
}

void ActionExecutorTest::staleNumberFallsBackToStoredTitle_data() {
    QTest::addColumn<bool>("reused");
    QTest::addColumn<QString>("staleLine");
    QTest::newRow("gone") << false
                          << "ActionExecutor.focus-id: window id 5 not present — app likely "
                             "restarted, saved ID is stale";
    QTest::newRow("now another program's") << true
                                           << "ActionExecutor.focus-id: window id 5 now belongs "
                                              "to another application (owner pid 20) — saved ID "
                                              "is stale";
}

void ActionExecutorTest::staleNumberFallsBackToStoredTitle() {
    QFETCH(bool, reused);
    QFETCH(QString, staleLine);
    Fixture f;
    f.desktop.addApp(10, "org.x.Editor", "Editor").isActive = true;
    f.desktop.addWindow(6, 10, "Draft");
    if (reused) {
        f.desktop.addApp(20, "org.y.Other", "Other");
        f.desktop.addWindow(5, 20, "Other's window");
    }
    test::LogCapture log;
    f.run(TapAction::focusWindow, "org.x.Editor", "Draft", 5);
    QCOMPARE(f.desktop.calls().back(), QStringLiteral("activate 10")); // no urlForApplication path
    f.clock.runDue();
    QCOMPARE(log.err().value(0), staleLine);
    QCOMPARE(
        log.err().value(1),
        QStringLiteral(
            "ActionExecutor.focus: called with bundleId='org.x.Editor' titleSubstring='Draft'"));
    QCOMPARE(f.desktop.frontWindow, std::optional<std::uint32_t>(6));
}

void ActionExecutorTest::numberThatFocusesNeverTriesTitle() {
    Fixture f;
    f.desktop.addApp(10, "org.x.Editor", "Editor").isActive = true;
    f.desktop.addWindow(5, 10, "Live title");
    f.desktop.addWindow(6, 10, "Stored title");
    test::LogCapture log;
    f.run(TapAction::focusWindow, "org.x.Editor", "Stored title", 5);
    f.clock.runDue();
    QCOMPARE(log.err(),
             QStringList{
                 "ActionExecutor.focus-id: focused id 5 via _AXUIElementGetWindow (owner pid 10)"});
    QCOMPARE(f.desktop.frontWindow, std::optional<std::uint32_t>(5));
}

void ActionExecutorTest::focusAppLaunchesWhenNotRunning() {
    Fixture f;
    test::LogCapture log;
    QCOMPARE(f.run(TapAction::focusWindow, "org.x.Editor", "Notes", 5),
             QStringLiteral("App not running and not installed: org.x.Editor"));
    f.desktop.installed["org.x.Editor"] = "/apps/org.x.Editor.desktop";
    QCOMPARE(f.run(TapAction::focusWindow, "org.x.Editor", "Notes", 5),
             QStringLiteral("Launched org.x.Editor"));
    QCOMPARE(f.clock.pendingCount(), size_t(0));
    QCOMPARE(log.err(),
             QStringList(2, "ActionExecutor.focus-app: called with bundleId='org.x.Editor'"));
    QCOMPARE(f.desktop.callsMatching({"openApplication", "windows"}),
             QStringList{"openApplication /apps/org.x.Editor.desktop"});
}

void ActionExecutorTest::pendingStepDiesWithExecutor() {
    test::SimulatedDesktop desktop;
    test::VirtualClock clock;
    desktop.addApp(10, "org.x.Editor", "Editor");
    {
        ActionExecutor executor(desktop.services(), clock);
        executor.execute(TapAction::focusWindow, "org.x.Editor", "Notes", std::nullopt);
        QCOMPARE(clock.pendingCount(), size_t(1));
    }
    QCOMPARE(clock.pendingCount(), size_t(0));
    clock.advance(1.0);
}

QTEST_GUILESS_MAIN(ActionExecutorTest)
#include "ActionExecutorTest.moc"
