#include "Helpers/CGEventHelper.h"
#include "support/LogCapture.h"
#include "support/SimulatedDesktop.h"

#include <QTest>

using namespace dabswell;

class CGEventHelperTest : public QObject {
    Q_OBJECT
private slots:
    void switchesOneDesktopEachWay();
    void failuresAreOnlyLogged();
};

void CGEventHelperTest::switchesOneDesktopEachWay() {
    test::SimulatedDesktop desktop;
    desktop.currentDesktop = 1;
    test::LogCapture log;
    CGEventHelper::switchDesktop(desktop, CGEventHelper::Direction::right);
    QCOMPARE(desktop.currentDesktop, 2);
    CGEventHelper::switchDesktop(desktop, CGEventHelper::Direction::left);
    CGEventHelper::switchDesktop(desktop, CGEventHelper::Direction::left);
    QCOMPARE(desktop.currentDesktop, 0);
    QCOMPARE(desktop.callsMatching({"script"}),
             QStringList({"script keyCode 124", "script keyCode 123", "script keyCode 123"}));
    QVERIFY(log.out().isEmpty());
}

void CGEventHelperTest::failuresAreOnlyLogged() {
    test::SimulatedDesktop desktop;
    test::LogCapture log;
    desktop.scriptReplies.push_back(
        {std::nullopt,
         QVariantMap{{AppleScriptErrorKey::message, "Not authorised to send Apple events"},
                     {AppleScriptErrorKey::number, -1743}}});
    CGEventHelper::switchDesktop(desktop, CGEventHelper::Direction::left);
    desktop.compileFails = true;
    CGEventHelper::switchDesktop(desktop, CGEventHelper::Direction::left);
    QCOMPARE(log.out(),
             QStringList({"CGEventHelper: AppleScript error — { NSAppleScriptErrorMessage = "
                          "\"Not authorised to send Apple events\"; "
                          "NSAppleScriptErrorNumber = -1743; }",
                          "CGEventHelper: Failed to create AppleScript"}));
    QCOMPARE(desktop.callsMatching({"script"}).size(), 1);
}

QTEST_GUILESS_MAIN(CGEventHelperTest)
#include "CGEventHelperTest.moc"
