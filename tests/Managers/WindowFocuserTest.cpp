#include "Managers/WindowFocuser.h"
#include "Managers/WindowOwnership.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"

#include <QTest>

using namespace dabswell;

namespace {
const QString kFocus = QStringLiteral("ActionExecutor.focus: ");
const QString kFocusId = QStringLiteral("ActionExecutor.focus-id: ");

// An editor (pid 10) with a helper process, and an unrelated application.
struct Fixture {
    test::SimulatedDesktop desktop;
    WindowFocuser focuser{desktop.services()};
    Fixture() {
        desktop.addApp(10, "org.x.Editor", "Editor");
        desktop.addApp(11, "org.x.Editor.Helper", "Editor Helper");
        desktop.addApp(20, "org.y.Other", "Other");
    }
};
} // namespace

class WindowFocuserTest : public QObject {
    Q_OBJECT
private slots:
    void normalize_data();
    void normalize();
    void ownership_data();
    void ownership();

    void byNumberRaisesAWindowOfTheApplication();
    void byNumberOfAnotherApplicationIsStale();
    void byNumberAbsentResults_data();
    void byNumberAbsentResults();
    void byNumberFallsBackToLiveTitle_data();
    void byNumberFallsBackToLiveTitle();
    void missingNumberLookupIsNotedOnce();

    void byTitleNotRunning();
    void byTitleExactPassBeforeSubstring();
    void byTitleSkipsCandidatesAccessibilityCannotConfirm();
    void byTitleUnmatchedLogsTitlesAndUsesScript();
    void byTitleWithoutNameRunsNoScript();
    void scriptReplies_data();
    void scriptReplies();
    void escapedTitlesRoundTripThroughTheScript_data();
    void escapedTitlesRoundTripThroughTheScript();
};

void WindowFocuserTest::normalize_data() {
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("normalized");
    QTest::newRow("case") << "Inbox MAIL"
                          << "inbox mail";
    QTest::newRow("dashes") << "a\u2014b\u2013c\u2012d\u2212e\u2011f\uFF0Dg-h"
                            << "a-b-c-d-e-f-g-h";
    QTest::newRow("no-break and thin spaces") << "a\u00A0b\u2009c"
                                              << "a b c";
    QTest::newRow("runs and ends") << "   a    b  "
                                   << "a b";
    QTest::newRow("tab and newline kept") << "a\tb\nc  "
                                          << "a\tb\nc";
    QTest::newRow("other spaces kept") << "a\u2003b"
                                       << "a\u2003b";
    QTest::newRow("empty") << ""
                           << "";
}

void WindowFocuserTest::normalize() {
    QFETCH(QString, raw);
    QFETCH(QString, normalized);
    QCOMPARE(WindowFocuser::normalize(raw), normalized);
}

void WindowFocuserTest::ownership_data() {
    QTest::addColumn<std::optional<QString>>("ownerId");
    QTest::addColumn<int>("ownerPid");
    QTest::addColumn<bool>("belongs");
    using Id = std::optional<QString>;
    QTest::newRow("same identifier") << Id("org.x.Editor") << 30 << true;
    QTest::newRow("identifier and dot") << Id("org.x.Editor.helper") << 30 << true;
    QTest::newRow("prefix without dot") << Id("org.x.EditorPro") << 30 << false;
    QTest::newRow("prefix without dot, own pid") << Id("org.x.EditorPro") << 10 << true;
    QTest::newRow("other") << Id("org.y.Other") << 30 << false;
    QTest::newRow("no identifier") << Id() << 30 << false;
    QTest::newRow("no identifier, own pid") << Id() << 10 << true;
    QTest::newRow("no such process") << Id("org.x.Editor") << 0 << false;
}

void WindowFocuserTest::ownership() {
    QFETCH(std::optional<QString>, ownerId);
    QFETCH(int, ownerPid);
    QFETCH(bool, belongs);
    test::SimulatedDesktop desktop;
    if (ownerPid != 0)
        desktop.addApp(ownerPid, ownerId, "Owner");
    const WindowInfo entry{1, ownerPid == 0 ? 99 : ownerPid, "T"};
    QCOMPARE(windowBelongsToApplication(entry, "org.x.Editor", 10, desktop), belongs);
    QCOMPARE(windowBelongsToApplication(entry, "org.x.Editor", 10, ownerIdentifiers(desktop)),
             belongs);
    QVERIFY(!windowBelongsToApplication({1, std::nullopt, "T"}, "org.x.Editor", 10, desktop));
}

void WindowFocuserTest::byNumberRaisesAWindowOfTheApplication() {
    Fixture f;
    f.desktop.addWindow(7, 11, "Helper's palette").minimized = true; // org.x.Editor.Helper
    test::LogCapture log;
    QCOMPARE(f.focuser.focusByWindowID(7, "org.x.Editor"),
             std::optional<QString>("Focused window 7"));
    QCOMPARE(log.err(),
             QStringList{kFocusId + "focused id 7 via _AXUIElementGetWindow (owner pid 11)"});
    QCOMPARE(f.desktop.callsMatching({"set", "raise", "activate"}),
             QStringList({"setMinimized 7 false", "setMain 7 true", "raise 7", "setFocused 7 true",
                          "activate 10"}));
    QVERIFY(!f.desktop.window(7)->minimized);
}

// The number was handed on to another program's window: nothing of it is touched, and the
// caller tries the stored title next.
void WindowFocuserTest::byNumberOfAnotherApplicationIsStale() {
    Fixture f;
    f.desktop.addWindow(7, 20, "Other's window").minimized = true;
    test::LogCapture log;
    QCOMPARE(f.focuser.focusByWindowID(7, "org.x.Editor"), std::nullopt);
    QCOMPARE(log.err(), QStringList{kFocusId + "window id 7 now belongs to another application "
                                               "(owner pid 20) — saved ID is stale"});
    QVERIFY(f.desktop.callsMatching({"set", "raise", "activate"}).isEmpty());
    QVERIFY(f.desktop.window(7)->minimized);
}

void WindowFocuserTest::byNumberAbsentResults_data() {
    QTest::addColumn<int>("situation");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no list") << 0
                             << QStringList{kFocusId + "CGWindowListCopyWindowInfo returned nil"};
    QTest::newRow("stale")
        << 1
        << QStringList{kFocusId +
                       "window id 7 not present — app likely restarted, saved ID is stale"};
    QTest::newRow("untitled")
        << 2
        << QStringList{
               kFocusId + "id 7 is in CGWindowList but no AX window of pid 10 reported that id",
               kFocusId +
                   "id 7 present but no readable title (Screen Recording permission?) — giving up"};
}

void WindowFocuserTest::byNumberAbsentResults() {
    QFETCH(int, situation);
    QFETCH(QStringList, lines);
    Fixture f;
    f.desktop.windowListAvailable = situation != 0;
    if (situation == 2) {
        auto& w = f.desktop.addWindow(7, 10, "Secret");
        w.titleInList = false;
        w.inAccessibility = false;
    }
    test::LogCapture log;
    QCOMPARE(f.focuser.focusByWindowID(7, "org.x.Editor"), std::nullopt);
    QCOMPARE(log.err(), lines);
    QVERIFY(f.desktop.callsMatching({"raise", "activate"}).isEmpty());
}

void WindowFocuserTest::byNumberFallsBackToLiveTitle_data() {
    QTest::addColumn<int>("situation");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("ax query fails") << 0 << kFocusId + "AX windows query failed for owner pid 10";
    QTest::newRow("no element has the number")
        << 1 << kFocusId + "id 7 is in CGWindowList but no AX window of pid 10 reported that id";
}

void WindowFocuserTest::byNumberFallsBackToLiveTitle() {
    QFETCH(int, situation);
    QFETCH(QString, firstLine);
    Fixture f;
    f.desktop.addWindow(7, 10, "Report — Q3");
    if (situation == 0)
        f.desktop.axWindowsOverride[10] = {AXErrorCode::cannotComplete, std::nullopt};
    else
        f.desktop.windowNumberFailsFor.insert(7);
    test::LogCapture log;
    const auto result = f.focuser.focusByWindowID(7, "org.x.Editor");
    QCOMPARE(log.err().value(0), firstLine);
    QCOMPARE(log.err().value(1),
             kFocusId + "falling back to title-substring focus on live title 'Report — Q3'");
    QCOMPARE(log.err().value(2),
             kFocus + "called with bundleId='org.x.Editor' titleSubstring='Report — Q3'");
    if (situation == 0) // the title search hits the same failing query, then the script finds it
        QCOMPARE(result, std::optional<QString>("Focused (exact): Report — Q3"));
    else
        QCOMPARE(result, std::optional<QString>("Focused: Report — Q3"));
    QCOMPARE(f.desktop.frontWindow, std::optional<std::uint32_t>(7));
}

void WindowFocuserTest::missingNumberLookupIsNotedOnce() {
    Fixture f;
    f.desktop.windowNumberLookupAvailable = false;
    f.desktop.addWindow(7, 10, "Notes");
    test::LogCapture log;
    QCOMPARE(f.focuser.focusByWindowID(7, "org.x.Editor"),
             std::optional<QString>("Focused: Notes"));
    QCOMPARE(f.focuser.focusByWindowID(7, "org.x.Editor"),
             std::optional<QString>("Focused: Notes"));
    const QString note = "ActionExecutor: _AXUIElementGetWindow unavailable — focus-by-ID falls "
                         "back to title matching";
    QCOMPARE(log.err().count(note), 1);
    QCOMPARE(log.err().value(0), note);
    QCOMPARE(f.desktop.callsMatching({"resolveWindowNumberLookup", "windowNumber"}),
             QStringList{"resolveWindowNumberLookup"});
}

void WindowFocuserTest::byTitleNotRunning() {
    test::SimulatedDesktop desktop;
    WindowFocuser focuser(desktop.services());
    test::LogCapture log;
    QCOMPARE(focuser.focusWindow("org.x.Editor", "Notes"),
             QStringLiteral("App not running: org.x.Editor"));
    QCOMPARE(log.err(),
             QStringList{kFocus + "called with bundleId='org.x.Editor' titleSubstring='Notes'"});
}

void WindowFocuserTest::byTitleExactPassBeforeSubstring() {
    Fixture f;
    f.desktop.addWindow(1, 20, "notes");               // another application's
    f.desktop.addWindow(2, 10, "Notes — backup copy"); // substring only
    f.desktop.addWindow(3, 11, "NOTES\u00A0\u00A0");   // the helper's, exact after normalising
    test::LogCapture log;
    QCOMPARE(f.focuser.focusWindow("org.x.Editor", "Notes"),
             QStringLiteral("Focused: NOTES\u00A0\u00A0"));
    QCOMPARE(
        log.err(),
        QStringList({kFocus + "called with bundleId='org.x.Editor' titleSubstring='Notes'",
                     kFocus + "found running app: Editor PID=10",
                     kFocus + "CGWindowList: found 2 titled Editor window(s) across all Spaces",
                     kFocus + "CG+AX: focused 'NOTES\u00A0\u00A0' (pid 11, exact)"}));
    QCOMPARE(f.desktop.callsMatching({"raise", "activate"}),
             QStringList({"raise 3", "activate 10"}));

    f.desktop.window(3)->title = "Other";
    log.clear();
    QCOMPARE(f.focuser.focusWindow("org.x.Editor", "Notes"),
             QStringLiteral("Focused: Notes — backup copy"));
    QCOMPARE(log.err().last(), kFocus + "CG+AX: focused 'Notes — backup copy' (pid 10, substring)");
}

void WindowFocuserTest::byTitleSkipsCandidatesAccessibilityCannotConfirm() {
    Fixture f;
    f.desktop.addWindow(1, 11, "Notes");
    f.desktop.addWindow(2, 10, "Notes").axTitle = "Notes (edited)";
    f.desktop.addWindow(3, 10, "notes");
    f.desktop.axWindowsOverride[11] = {AXErrorCode::success, std::nullopt};
    test::LogCapture log;
    QCOMPARE(f.focuser.focusWindow("org.x.Editor", "Notes"), QStringLiteral("Focused: notes"));
    QCOMPARE(log.err().mid(3),
             QStringList({kFocus + "Match found ('Notes' pid 11) but AX on that pid failed (0)",
                          kFocus + "CG+AX: focused 'notes' (pid 10, exact)"}));
}

void WindowFocuserTest::byTitleUnmatchedLogsTitlesAndUsesScript() {
    Fixture f;
    f.desktop.addWindow(1, 10, "Alpha");
    f.desktop.addWindow(2, 11, "Beta");
    f.desktop.addWindow(3, 10, "").titleInList = false;
    test::LogCapture log;
    QCOMPARE(f.focuser.focusWindow("org.x.Editor", "Gamma"),
             QStringLiteral("No Editor window matching 'Gamma' — see log for actual titles"));
    QCOMPARE(
        log.err().mid(2),
        QStringList({kFocus + "CGWindowList: found 2 titled Editor window(s) across all Spaces",
                     kFocus + "CG+AX (current Space): no candidate matched. Visible window titles:",
                     kFocus + "  | [pid 10] Alpha", kFocus + "  | [pid 11] Beta",
                     kFocus + "AppleScript: no window matched 'Gamma' — dumping ALL Editor windows "
                              "AppleScript can see…",
                     kFocus + "All visible Editor windows:", "  | Alpha", "  | ", ""}));
    QCOMPARE(f.desktop.callsMatching({"script"}),
             QStringList({"script focus [Editor] [Gamma]", "script names [Editor]"}));
}

void WindowFocuserTest::byTitleWithoutNameRunsNoScript() {
    test::SimulatedDesktop desktop;
    WindowFocuser focuser(desktop.services());
    desktop.addApp(10, "org.x.Editor", std::nullopt);
    desktop.addWindow(1, 10, "Alpha");
    test::LogCapture log;
    QCOMPARE(
        focuser.focusWindow("org.x.Editor", "Gamma"),
        QStringLiteral("No window matching 'Gamma' via either AX or AppleScript. Window may be on "
                       "another Space — see log for windows that ARE visible."));
    QCOMPARE(log.err().value(1), kFocus + "found running app: ? PID=10");
    QCOMPARE(log.err().value(2),
             kFocus + "CGWindowList: found 1 titled org.x.Editor window(s) across all Spaces");
    QCOMPARE(log.err().last(), kFocus + "  | [pid 10] Alpha");
    QVERIFY(desktop.callsMatching({"compile", "script"}).isEmpty());
}

void WindowFocuserTest::scriptReplies_data() {
    QTest::addColumn<QList<AppleScriptResult>>("replies");
    QTest::addColumn<bool>("compileFails");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("lastLines");
    const QString notFound =
        "No window matching 'Gamma' via either AX or AppleScript. Window may be on "
        "another Space — see log for windows that ARE visible.";
    const QVariantMap denied{
        {AppleScriptErrorKey::message, "Not authorised to send Apple events to System Events."},
        {AppleScriptErrorKey::number, -1743}};
    QTest::newRow("cannot compile")
        << QList<AppleScriptResult>{} << true << notFound
        << QStringList{kFocus +
                       "CG+AX (current Space): no candidate matched. Visible window titles:"};
    QTest::newRow("error") << QList<AppleScriptResult>{{std::nullopt, denied}} << false << notFound
                           << QStringList{kFocus +
                                          "AppleScript path failed: Not authorised to send Apple "
                                          "events to System Events. — falling back to AX direct."};
    QTest::newRow("error without message")
        << QList<AppleScriptResult>{{std::nullopt, QVariantMap{{AppleScriptErrorKey::number, -1}}}}
        << false << notFound
        << QStringList{kFocus + "AppleScript path failed: unknown — falling back to AX direct."};
    QTest::newRow("bar inside title")
        << QList<AppleScriptResult>{{"exact-ci|a | b|c", std::nullopt}} << false
        << "Focused (exact-ci): a | b|c"
        << QStringList{kFocus + "AppleScript: focused 'a | b|c' (match type: exact-ci)"};
    QTest::newRow("no bar") << QList<AppleScriptResult>{{"weird", std::nullopt}} << false
                            << "Focused (weird): "
                            << QStringList{kFocus + "AppleScript: focused '' (match type: weird)"};
    QTest::newRow("no text") << QList<AppleScriptResult>{{std::nullopt, std::nullopt}} << false
                             << "Focused (): "
                             << QStringList{kFocus + "AppleScript: focused '' (match type: )"};
    const QString noMatch = "No Editor window matching 'Gamma' — see log for actual titles";
    QTest::newRow("dump empty")
        << QList<AppleScriptResult>{{"no_match|", std::nullopt}, {"", std::nullopt}} << false
        << noMatch << QStringList{kFocus + "(no Editor windows visible to AppleScript at all)"};
    QTest::newRow("dump failed")
        << QList<AppleScriptResult>{{"no_match|", std::nullopt}, {std::nullopt, denied}} << false
        << noMatch
        << QStringList{kFocus +
                       "(dump failed: Not authorised to send Apple events to System Events.)"};
}

void WindowFocuserTest::scriptReplies() {
    QFETCH(QList<AppleScriptResult>, replies);
    QFETCH(bool, compileFails);
    QFETCH(QString, result);
    QFETCH(QStringList, lastLines);
    Fixture f;
    f.desktop.compileFails = compileFails;
    f.desktop.scriptReplies.assign(replies.begin(), replies.end());
    test::LogCapture log;
    QCOMPARE(f.focuser.focusWindow("org.x.Editor", "Gamma"), result);
    QCOMPARE(log.err().mid(log.err().size() - lastLines.size()), lastLines);
    const bool focused = result.startsWith("Focused");
    QCOMPARE(f.desktop.callsMatching({"activate"}),
             focused ? QStringList{"activate 10"} : QStringList());
}

void WindowFocuserTest::escapedTitlesRoundTripThroughTheScript_data() {
    QTest::addColumn<QString>("processName");
    QTest::addColumn<QString>("title");
    QTest::newRow("quotes") << "Editor \"Pro\""
                            << "say \"hi\" to \\\"them\\\"";
    QTest::newRow("backslashes") << "Edit\\or"
                                 << "C:\\temp\\";
    QTest::newRow("shell") << "Editor"
                           << "$(touch /tmp/pwned) `id`; echo 'x'";
    QTest::newRow("newline") << "Editor"
                             << "first\nend tell\nsecond";
}

void WindowFocuserTest::escapedTitlesRoundTripThroughTheScript() {
    QFETCH(QString, processName);
    QFETCH(QString, title);
    test::SimulatedDesktop desktop;
    WindowFocuser focuser(desktop.services());
    desktop.addApp(10, "org.x.Editor", processName);
    desktop.addWindow(1, 10, "decoy");
    desktop.addWindow(2, 10, title).inAccessibility = false; // only the script can reach it
    QCOMPARE(focuser.focusWindow("org.x.Editor", title), "Focused (exact): " + title);
    QCOMPARE(desktop.frontWindow, std::optional<std::uint32_t>(2));
    QCOMPARE(desktop.callsMatching({"script"}),
             QStringList{QStringLiteral("script focus [%1] [%2]").arg(processName, title)});
}

QTEST_GUILESS_MAIN(WindowFocuserTest)
#include "WindowFocuserTest.moc"
