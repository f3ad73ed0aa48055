// The X11 backend for real: Xvfb, openbox with four desktops, xterm and our own Qt client,
// driven through the action executor as a tap would drive it.
#include "Managers/ActionExecutor.h"
#include "Managers/PermissionsManager.h"
#include "Platform/SystemEventsScript.h"
#include "Platform/UserDefaults.h"
#include "Platform/X11/LinuxPlatform.h"
#include "Platform/X11/XConnection.h"
#include "support/LogCapture.h"
#include "support/VirtualClock.h"
#include "support/XSession.h"

#include <QtTest>

using namespace dabswell;
using namespace std::chrono_literals;

namespace {
const QString kClientId = QStringLiteral("org.dabswell.TestClient");
}

class X11BackendTest : public QObject {
    Q_OBJECT

    test::XSession session_;
    QTemporaryDir dataHome_;
    std::unique_ptr<x11::LinuxPlatform> platform_;
    std::unique_ptr<ActionExecutor> executor_;
    std::vector<QProcess*> started_;

    x11::XConnection& x() { return platform_->connection(); }
    QString client() const { return qEnvironmentVariable("DABSWELL_TEST_CLIENT"); }

    void writeEntry(const QString& id, const QString& body) {
        QFile f(dataHome_.filePath(QStringLiteral("applications/%1.desktop").arg(id)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
    }
    QProcess* start(const QString& program, const QStringList& args) {
        QProcess* p = session_.startClient(program, args);
        if (p)
            started_.push_back(p);
        return p;
    }
    std::optional<x11::XWindowInfo> waitForTitle(const QString& title) {
        return test::XSession::waitForTitle(x(), title);
    }
    bool showDesktop(std::uint32_t d) {
        return x().requestDesktop(d) &&
               x().waitUntil([&] { return x().currentDesktop() == d; }, 2s);
    }
    bool minimise(x11::WindowId id) {
        return x().requestMinimize(id) && x().waitUntil(
                                              [&] {
                                                  const auto w = x().window(id);
                                                  return w && w->hidden;
                                              },
                                              2s);
    }
    // The current desktop and the number of desktops as another client reads them.
    std::pair<int, int> desktopsSeenByWmctrl() const {
        const QStringList lines = session_.run("wmctrl", {"-d"}).split('\n', Qt::SkipEmptyParts);
        int current = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].split(' ', Qt::SkipEmptyParts).value(1) == "*")
                current = i;
        return {current, static_cast<int>(lines.size())};
    }
    // Waits while the event loop runs, so the executor's deferred focus step can fire.
    bool becomesActive(x11::WindowId id) {
        QDeadlineTimer deadline(3000);
        while (!deadline.hasExpired()) {
            if (x().activeWindow() == id && !x().window(id)->hidden)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void initTestCase() {
        // GIO reads the application folders once; they must be in place before first use.
        QVERIFY(dataHome_.isValid());
        QVERIFY(QDir(dataHome_.path()).mkpath("applications"));
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        // What the launched client inherits; the display comes from the backend's connection.
        qputenv("QT_QPA_PLATFORM", "xcb");
        writeEntry(kClientId, QStringLiteral("Name=Dabswell Test Client\nExec=%1\n"
                                             "StartupWMClass=dabswell-testclient\n")
                                  .arg(client()));
        // The same client under another name: a program of its own for the window list.
        writeEntry("org.dabswell.Other", QStringLiteral("Name=Other Program\nExec=%1\n"
                                                        "StartupWMClass=other-program\n")
                                             .arg(client()));
        const QString argsFile = dataHome_.filePath("args.txt");
        const QString marker = dataHome_.filePath("pwned");
        // Exec quoting as the desktop-entry rules have it: "$" escaped inside quotes, and the
        // backslash itself doubled by the key-file escaping.
        writeEntry("org.dabswell.Launched",
                   QStringLiteral("Name=Launched Client\nExec=%1 --args-out %2 --window-title "
                                  "Launched \"two words\" \"\\\\$(touch %3)\" %U\n")
                       .arg(client(), argsFile, marker));
        QVERIFY2(session_.start(), qPrintable(session_.error()));
        platform_ = x11::LinuxPlatform::create(session_.display().toLocal8Bit());
        QVERIFY(platform_);
        executor_ = std::make_unique<ActionExecutor>(platform_->services(), Clock::system(),
                                                     QStringLiteral("org.dabswell.Dabswell"));
    }

    void cleanup() {
        for (QProcess* p : started_) {
            p->terminate();
            p->waitForFinished(3000);
        }
        started_.clear();
        x().waitUntil([&] { return x().clientList().empty(); }, 3s);
    }

    void sessionIsTrusted() {
        auto& s = platform_->services();
        QVERIFY(s.accessibility.isProcessTrusted());
        QVERIFY(s.screenCapture.preflightAccess());
        QVERIFY(s.windowList.windows().has_value());
    }

    // While idle the permission poll asks the server nothing: trust is answered from the
    // watched root window, screen capture needs no question.
    void idlePermissionPollSendsNoRequest() {
        test::VirtualClock clock;
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath("defaults.json"));
        PermissionsManager permissions(platform_->services(), clock, defaults);
        permissions.startPolling();
        QVERIFY(permissions.accessibilityGranted());
        for (int poll = 0; poll < 3; ++poll) {
            const auto before = x().requestCount();
            clock.advance(2.0);
            QCOMPARE(x().requestCount() - before, 1u); // the count's own question
        }
        QVERIFY(permissions.accessibilityGranted());
        QVERIFY(permissions.screenRecordingGranted());
    }

    void runningApplicationsAreMatchedToDesktopEntries() {
        QProcess* term = start("xterm", {"-T", "matched term"});
        QProcess* qt = start(client(), {"--window-title", "Matched"});
        QVERIFY(term && qt);
        QVERIFY(waitForTitle("matched term") && waitForTitle("Matched"));
        Workspace& ws = platform_->services().workspace;
        const auto t = ws.runningApplication(static_cast<std::int32_t>(term->processId()));
        const auto q = ws.runningApplication(static_cast<std::int32_t>(qt->processId()));
        QVERIFY(t && q);
        // xterm through the StartupWMClass of Debian's entry, our client through its own.
        QCOMPARE(t->bundleIdentifier, QStringLiteral("debian-xterm"));
        QCOMPARE(q->bundleIdentifier, kClientId);
        QCOMPARE(q->localizedName, QStringLiteral("Dabswell Test Client"));
        QCOMPARE(q->activationPolicy, ActivationPolicy::regular);
        QVERIFY(!q->isHidden);
        QCOMPARE(ws.urlForApplication(kClientId),
                 dataHome_.filePath("applications/" + kClientId + ".desktop"));
        QVERIFY(!ws.urlForApplication("org.dabswell.NotInstalled"));
    }

    void desktopSwitchMovesOneDesktopAndStopsAtTheEnds() {
        QVERIFY(showDesktop(0));
        QCOMPARE(executor_->execute(TapAction::switchDesktopLeft, {}, {}, {}),
                 QStringLiteral("Switching left"));
        QTest::qWait(100);
        QCOMPARE(x().currentDesktop(), 0u);
        for (std::uint32_t d = 1; d <= 3; ++d) {
            QCOMPARE(executor_->execute(TapAction::switchDesktopRight, {}, {}, {}),
                     QStringLiteral("Switching right"));
            QVERIFY(x().waitUntil([&] { return x().currentDesktop() == d; }, 2s));
        }
        executor_->execute(TapAction::switchDesktopRight, {}, {}, {});
        QTest::qWait(100);
        QCOMPARE(x().currentDesktop(), 3u);
        executor_->execute(TapAction::switchDesktopLeft, {}, {}, {});
        QVERIFY(x().waitUntil([&] { return x().currentDesktop() == 2u; }, 2s));
    }

    // Another program changes the desktop or their number between two switches: the next
    // switch starts from what it did, whether or not the event loop ran in between.
    void desktopSwitchFollowsChangesByOtherPrograms_data() {
        QTest::addColumn<bool>("eventLoop");
        QTest::newRow("event loop ran") << true;
        QTest::newRow("no event loop") << false;
    }
    void desktopSwitchFollowsChangesByOtherPrograms() {
        QFETCH(bool, eventLoop);
        const auto otherProgram = [&](const QStringList& args, int current, int count) {
            bool ok = false;
            session_.run("wmctrl", args, &ok);
            if (!ok)
                return false;
            if (!eventLoop)
                return x().waitUntil(
                    [&] {
                        return x().currentDesktop() == std::uint32_t(current) &&
                               x().numberOfDesktops() == std::uint32_t(count);
                    },
                    3s);
            QDeadlineTimer deadline(3000);
            while (desktopsSeenByWmctrl() != std::pair{current, count}) {
                if (deadline.hasExpired())
                    return false;
                QTest::qWait(20);
            }
            QTest::qWait(50);
            return true;
        };
        const auto switchTo = [&](TapAction action, std::uint32_t expected) {
            executor_->execute(action, {}, {}, {});
            return x().waitUntil([&] { return x().currentDesktop() == expected; }, 2s);
        };
        QVERIFY(showDesktop(0));
        QVERIFY(switchTo(TapAction::switchDesktopRight, 1));
        QVERIFY(otherProgram({"-s", "3"}, 3, 4));
        QVERIFY(switchTo(TapAction::switchDesktopLeft, 2));
        // Now the last desktop: nothing happens.
        QVERIFY(otherProgram({"-n", "3"}, 2, 3));
        executor_->execute(TapAction::switchDesktopRight, {}, {}, {});
        QVERIFY(!x().waitUntil([&] { return x().currentDesktop() != 2u; }, 150ms));
        QVERIFY(otherProgram({"-n", "4"}, 2, 4));
        QVERIFY(switchTo(TapAction::switchDesktopRight, 3));
    }

    void closeWindowClosesOnlyTheFrontWindow() {
        QVERIFY(showDesktop(0));
        QVERIFY(start(client(), {"--window-title", "Stays"}));
        QVERIFY(waitForTitle("Stays"));
        QProcess* front = start(client(), {"--window-title", "Front"});
        QVERIFY(front);
        const auto w = waitForTitle("Front");
        QVERIFY(w);
        QVERIFY(x().waitUntil([&] { return x().activeWindow() == w->id; }, 5s));
        QCOMPARE(executor_->execute(TapAction::closeWindow, {}, {}, {}),
                 QStringLiteral("Closing window"));
        QVERIFY(front->waitForFinished(5000));
        QVERIFY(waitForTitle("Stays"));
    }

    void focusByNumberReachesOtherDesktopsAndMinimisedWindows_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("other desktop") << false;
        QTest::newRow("other desktop, minimised") << true;
    }
    void focusByNumberReachesOtherDesktopsAndMinimisedWindows() {
        QFETCH(bool, minimised);
        QVERIFY(showDesktop(1));
        QVERIFY(start(client(), {"--window-title", "Target", "--count", "2"}));
        const auto target = waitForTitle("Target 0");
        QVERIFY(target && waitForTitle("Target 1"));
        if (minimised)
            QVERIFY(minimise(target->id));
        QVERIFY(showDesktop(3));
        test::LogCapture log;
        const QString result =
            executor_->execute(TapAction::focusWindow, kClientId, {}, target->id);
        QVERIFY2(result.startsWith("Activated Dabswell Test Client → focusing target"),
                 qPrintable(result));
        QVERIFY(becomesActive(target->id));
        QCOMPARE(x().currentDesktop(), 1u);
        QVERIFY2(log.err().join('\n').contains(
                     QStringLiteral("focused id %1 via _AXUIElementGetWindow").arg(target->id)),
                 qPrintable(log.err().join('\n')));
    }

    // The X server gives a freed window id to the next client that connects. A binding's number
    // that now names another program's window is stale: that window stays where it is, and the
    // stored title finds the binding's own window.
    void reusedNumberOfAnotherProgramIsStale() {
        QVERIFY(showDesktop(0));
        QProcess* closed = start(client(), {"--window-title", "Closed editor"});
        QVERIFY(closed);
        const auto old = waitForTitle("Closed editor");
        QVERIFY(old);
        closed->terminate();
        QVERIFY(closed->waitForFinished(5000));
        QVERIFY(x().waitUntil([&] { return !x().window(old->id); }, 3s));
        QProcessEnvironment other;
        other.insert("RESOURCE_NAME", "other-program");
        QProcess* unrelated =
            session_.startClient(client(), {"--window-title", "Unrelated"}, other);
        QVERIFY(unrelated);
        started_.push_back(unrelated);
        const auto reused = waitForTitle("Unrelated");
        QVERIFY(reused);
        QCOMPARE(reused->id, old->id); // what makes the number stale
        QCOMPARE(
            platform_->services()
                .workspace.runningApplication(static_cast<std::int32_t>(unrelated->processId()))
                ->bundleIdentifier,
            QStringLiteral("org.dabswell.Other"));
        QVERIFY(minimise(reused->id));
        QVERIFY(showDesktop(1));
        QVERIFY(start(client(), {"--window-title", "Closed editor"}));
        const auto own = waitForTitle("Closed editor");
        QVERIFY(own);
        QVERIFY(showDesktop(2));

        test::LogCapture log;
        executor_->execute(TapAction::focusWindow, kClientId, QStringLiteral("Closed editor"),
                           old->id);
        // The deferred focus step has run once the title search has reported.
        QTRY_VERIFY_WITH_TIMEOUT(log.err().join('\n').contains("CG+AX: focused 'Closed editor'"),
                                 3000);
        const QString lines = log.err().join('\n');
        QVERIFY2(
            lines.contains(
                QStringLiteral("window id %1 now belongs to another application").arg(old->id)),
            qPrintable(lines));
        QVERIFY(becomesActive(own->id));
        QCOMPARE(x().currentDesktop(), 1u);
        QVERIFY(x().window(reused->id)->hidden);
    }

    void focusByTitleFindsExactAndSubstringTitles_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("query");
        QTest::newRow("exact") << "Report — Q3"
                               << "Report — Q3";
        QTest::newRow("substring") << "Quarterly Report (draft)"
                                   << "report (DRAFT";
        QTest::newRow("quotes") << R"(say "hi" \ 'there')"
                                << R"(say "hi" \ 'there')";
        QTest::newRow("non-ascii") << "Grüße aus Köln – Ü"
                                   << "grüße aus köln - ü";
        QTest::newRow("shell text") << "$(touch pwned); `id`"
                                    << "$(touch pwned)";
    }
    void focusByTitleFindsExactAndSubstringTitles() {
        QFETCH(QString, title);
        QFETCH(QString, query);
        QVERIFY(showDesktop(2));
        QVERIFY(start(client(), {"--window-title", "Decoy"}));
        QVERIFY(start(client(), {"--window-title", title}));
        const auto target = waitForTitle(title);
        QVERIFY(target && waitForTitle("Decoy"));
        QVERIFY(minimise(target->id));
        QVERIFY(showDesktop(0));
        test::LogCapture log;
        executor_->execute(TapAction::focusWindow, kClientId, query, {});
        QVERIFY2(becomesActive(target->id), qPrintable(log.err().join('\n')));
        QCOMPARE(x().currentDesktop(), 2u);
        QVERIFY(!QFile::exists(QDir::current().filePath("pwned")));
    }

    // What the title search falls back to when no window-list title matched: the script
    // passes, case-insensitive in full Unicode.
    void systemEventsFocusScriptRunsItsThreePasses_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("reply");
        QTest::newRow("exact") << "Ünïcødé \"Straße\""
                               << "exact|Ünïcødé \"Straße\"";
        QTest::newRow("case") << "ÜNÏCØDÉ \"STRASSE\""
                              << "no_match|";
        QTest::newRow("lower") << "ünïcødé \"straße\""
                               << "exact-ci|Ünïcødé \"Straße\"";
        QTest::newRow("part") << "CØDÉ \"str"
                              << "substring|Ünïcødé \"Straße\"";
        QTest::newRow("none") << "Gamma"
                              << "no_match|";
    }
    void systemEventsFocusScriptRunsItsThreePasses() {
        QFETCH(QString, query);
        QFETCH(QString, reply);
        QVERIFY(start(client(), {"--window-title", "Ünïcødé \"Straße\""}));
        QVERIFY(waitForTitle("Ünïcødé \"Straße\""));
        AppleScript& scripts = platform_->services().appleScript;
        const auto script =
            scripts.compile(SystemEventsScript::focusWindowScript("Dabswell Test Client", query));
        QVERIFY(script);
        const AppleScriptResult r = scripts.execute(*script);
        QVERIFY(!r.error);
        QCOMPARE(r.text, reply);
        const auto dump = scripts.execute(
            *scripts.compile(SystemEventsScript::windowNamesScript("Dabswell Test Client")));
        QCOMPARE(dump.text, QStringLiteral("  | Ünïcødé \"Straße\"\n"));
        const auto missing = scripts.execute(
            *scripts.compile(SystemEventsScript::windowNamesScript("No Such Process")));
        QVERIFY(missing.error);
        const auto probe =
            scripts.execute(*scripts.compile(SystemEventsScript::automationProbeScript()));
        QVERIFY(!probe.error);
    }

    void hideAllMinimisesEveryOtherApplication() {
        QVERIFY(showDesktop(0));
        QProcess* term = start("xterm", {"-T", "term"});
        QProcess* own = start(client(), {"--window-title", "Own"});
        QVERIFY(start(client(), {"--window-title", "Other", "--count", "2"}));
        QVERIFY(term && own);
        QVERIFY(waitForTitle("term") && waitForTitle("Own") && waitForTitle("Other 1"));
        // The process standing in for this application is never hidden.
        ActionExecutor executor(platform_->services(), Clock::system(),
                                QStringLiteral("org.dabswell.Dabswell"),
                                static_cast<std::int32_t>(own->processId()));
        QCOMPARE(executor.execute(TapAction::hideAll, {}, {}, {}), QStringLiteral("Hid 2 apps"));
        QVERIFY(x().waitUntil(
            [&] {
                for (const auto& w : x().windows())
                    if (w.hidden != (w.title != "Own"))
                        return false;
                return true;
            },
            3s));
        // Already hidden applications are not counted again.
        QCOMPARE(executor.execute(TapAction::hideAll, {}, {}, {}), QStringLiteral("Hid 0 apps"));
    }

    void openAppLaunchesTheEntryWithoutAShell() {
        const QString argsFile = dataHome_.filePath("args.txt");
        const QString marker = dataHome_.filePath("pwned");
        QCOMPARE(
            executor_->execute(TapAction::openApp, QStringLiteral("org.dabswell.Launched"), {}, {}),
            QStringLiteral("Opening org.dabswell.Launched"));
        const auto w = waitForTitle("Launched");
        QVERIFY(w);
        QFile f(argsFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(args, (QStringList{"--args-out", argsFile, "--window-title", "Launched",
                                    "two words", "$(touch " + marker + ")"}));
        QVERIFY(!QFile::exists(marker));
        // The launched client has no QProcess of ours: close it by its window.
        QCOMPARE(executor_->execute(TapAction::closeWindow, {}, {}, {}),
                 QStringLiteral("Closing window"));
        QVERIFY(x().waitUntil([&] { return !x().window(w->id); }, 5s));
    }
};

QTEST_GUILESS_MAIN(X11BackendTest)
#include "X11BackendTest.moc"
