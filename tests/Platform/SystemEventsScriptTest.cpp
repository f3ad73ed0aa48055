#include "Platform/SystemEventsScript.h"
#include "Platform/AppleScript.h"
#include "Platform/ChildProcesses.h"

#include <QTest>

using namespace dabswell;
namespace S = dabswell::SystemEventsScript;

namespace {
// A readable form of a recognised command, so tables can hold it.
QString describe(const std::optional<SystemEventsCommand>& command) {
    if (!command)
        return QStringLiteral("fails to compile");
    if (const auto* k = std::get_if<KeyCodeCommand>(&*command))
        return QStringLiteral("key code %1").arg(k->keyCode);
    if (const auto* f = std::get_if<FocusWindowCommand>(&*command))
        return QStringLiteral("focus [%1] [%2]").arg(f->processName, f->title);
    if (const auto* n = std::get_if<WindowNamesCommand>(&*command))
        return QStringLiteral("names [%1]").arg(n->processName);
    return QStringLiteral("probe [%1]").arg(std::get<AutomationProbeCommand>(*command).processName);
}
} // namespace

class SystemEventsScriptTest : public QObject {
    Q_OBJECT
private slots:
    void buildersProduceTheExactTexts();
    void literalsRoundTrip_data();
    void literalsRoundTrip();
    void otherScriptsDoNotCompile_data();
    void otherScriptsDoNotCompile();
    void errorDescriptionAndMessage();
    void childProcessOutcomes();
};

void SystemEventsScriptTest::buildersProduceTheExactTexts() {
    QCOMPARE(
        S::keyCodeScript(123),
        QStringLiteral("tell application \"System Events\" to key code 123 using control down"));

    const QStringList focus =
        S::focusWindowScript(QStringLiteral("Te\"rm"), QStringLiteral("a\\b")).split('\n');
    QCOMPARE(focus.size(), 42);
    QCOMPARE(focus[0], QStringLiteral("tell application \"System Events\""));
    QCOMPARE(focus[1], QStringLiteral("    tell process \"Te\\\"rm\""));
    QCOMPARE(focus[3], QStringLiteral("        set targetTitle to \"a\\\\b\""));
    QCOMPARE(focus[15],
             QStringLiteral("        set lowerTarget to do shell script \"echo \" & quoted form of "
                            "targetTitle & \" | tr '[:upper:]' '[:lower:]'\""));
    QCOMPARE(focus[24], QStringLiteral("                return \"exact-ci|\" & wname"));
    QCOMPARE(focus[39], QStringLiteral("        return \"no_match|\""));
    QCOMPARE(focus[41], QStringLiteral("end tell"));

    const QStringList names = S::windowNamesScript(QStringLiteral("Finder")).split('\n');
    QCOMPARE(names.size(), 10);
    QCOMPARE(names[4],
             QStringLiteral("            set out to out & \"  | \" & (name of w as string) & \""));
    QCOMPARE(names[5], QStringLiteral("\""));
    QCOMPARE(names[9], QStringLiteral("end tell"));

    QCOMPARE(S::automationProbeScript(),
             QStringLiteral("tell application \"System Events\"\n    tell process \"Finder\"\n"
                            "        count windows\n    end tell\nend tell"));
}

void SystemEventsScriptTest::literalsRoundTrip_data() {
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Safari"
                           << "Inbox — Mail";
    QTest::newRow("quotes") << "My \"App\""
                            << "say \"hi\"";
    QTest::newRow("backslashes") << "a\\"
                                 << "C:\\path\\\\x\\";
    QTest::newRow("escaped quote look-alike") << "x\\\"y"
                                              << "\\\"";
    QTest::newRow("shell syntax") << "sh"
                                  << "$(rm -rf ~) `id` ' ; | & >";
    QTest::newRow("newlines") << "p"
                              << "line1\n    tell process \"evil\"\nend tell";
    QTest::newRow("template text inside") << "p"
                                          << "\"\n        set winList to windows\n";
    QTest::newRow("empty") << ""
                           << "";
}

void SystemEventsScriptTest::literalsRoundTrip() {
    QFETCH(QString, process);
    QFETCH(QString, title);
    QVERIFY(S::recognize(S::focusWindowScript(process, title)) ==
            std::optional<SystemEventsCommand>(FocusWindowCommand{process, title}));
    QVERIFY(S::recognize(S::windowNamesScript(process)) ==
            std::optional<SystemEventsCommand>(WindowNamesCommand{process}));
}

void SystemEventsScriptTest::otherScriptsDoNotCompile_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const QString Opt = describe(std::nullopt);
    QTest::newRow("left") << S::keyCodeScript(123) << "key code 123";
    QTest::newRow("right") << S::keyCodeScript(124) << "key code 124";
    QTest::newRow("probe") << S::automationProbeScript() << "probe [Finder]";
    QTest::newRow("other key code") << S::keyCodeScript(125) << Opt;
    QTest::newRow("key code with suffix")
        << S::keyCodeScript(123) + "\ndo shell script \"id\"" << Opt;
    QTest::newRow("empty") << QString() << Opt;
    QTest::newRow("arbitrary") << "do shell script \"touch /tmp/x\"" << Opt;
    QTest::newRow("trailing newline") << S::automationProbeScript() + "\n" << Opt;
    QString unknownEscape = S::windowNamesScript("ab");
    unknownEscape.replace("\"ab\"", "\"a\\nb\"");
    QTest::newRow("unknown escape") << unknownEscape << Opt;
    QString bareQuote = S::focusWindowScript("p", "t");
    bareQuote.replace("\"t\"", "\"t\" & (do shell script \"id\") & \"\"");
    QTest::newRow("spliced expression") << bareQuote << Opt;
    QString changedTail = S::focusWindowScript("p", "t");
    changedTail.replace("tr '[:upper:]'", "sh -c '[:upper:]'");
    QTest::newRow("changed body") << changedTail << Opt;
}

void SystemEventsScriptTest::otherScriptsDoNotCompile() {
    QFETCH(QString, source);
    QFETCH(QString, expected);
    QCOMPARE(describe(S::recognize(source)), expected);
}

void SystemEventsScriptTest::errorDescriptionAndMessage() {
    const QVariantMap error{{AppleScriptErrorKey::message, QStringLiteral("Not authorised")},
                            {AppleScriptErrorKey::number, -1743}};
    QCOMPARE(appleScriptErrorMessage(error),
             std::optional<QString>(QStringLiteral("Not authorised")));
    QCOMPARE(describeAppleScriptError(error),
             QStringLiteral("{ NSAppleScriptErrorMessage = \"Not authorised\"; "
                            "NSAppleScriptErrorNumber = -1743; }"));
    QCOMPARE(appleScriptErrorMessage({{AppleScriptErrorKey::message, 5}}), std::nullopt);
    QCOMPARE(describeAppleScriptError({}), QStringLiteral("{ }"));
}

void SystemEventsScriptTest::childProcessOutcomes() {
    SystemChildProcesses processes;
    const auto missing = processes.run("/usr/bin/tccutil", {"reset", "All", "x"});
    QVERIFY(!missing.started());
    QVERIFY(!missing.startError->isEmpty());
    QCOMPARE(processes.run("/bin/true", {}), ChildProcessResult{});
    QCOMPARE(processes.run("/bin/false", {}).exitStatus, 1);
    // Arguments reach the program as they are: a shell would make "$(echo x)" into "x".
    const auto literal = processes.run("/bin/test", {"$(echo x)", "=", "x"});
    QVERIFY(literal.started());
    QCOMPARE(literal.exitStatus, 1);
}

QTEST_GUILESS_MAIN(SystemEventsScriptTest)
#include "SystemEventsScriptTest.moc"
