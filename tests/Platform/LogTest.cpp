#include "Platform/Log.h"
#include "support/LogCapture.h"

#include <QTest>

using namespace dabswell;

class LogTest : public QObject {
    Q_OBJECT
private slots:
    void outsideTextCannotStartALineOfItsOwn_data();
    void outsideTextCannotStartALineOfItsOwn();
};

void LogTest::outsideTextCannotStartALineOfItsOwn_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain text stays") << QStringLiteral("Notes — ünï \"q\" \\ ⚠️")
                                      << QStringLiteral("Notes — ünï \"q\" \\ ⚠️");
    QTest::newRow("line feed") << QStringLiteral("x\nAppCoordinator: TAP forged")
                               << QStringLiteral("x\\nAppCoordinator: TAP forged");
    QTest::newRow("tab") << QStringLiteral("a\tb") << QStringLiteral("a\\tb");
    QTest::newRow("carriage return") << QStringLiteral("a\rb") << QStringLiteral("a\\x0Db");
    QTest::newRow("terminal escape") << QStringLiteral("\x1b[2Jx") << QStringLiteral("\\x1B[2Jx");
    QTest::newRow("nul and del") << QString::fromUtf16(u"a\u0000b\u007f", 4)
                                 << QStringLiteral("a\\x00b\\x7F");
    QTest::newRow("C1 next line") << QString::fromUtf16(u"a\u0085b") << QStringLiteral("a\\x85b");
}

void LogTest::outsideTextCannotStartALineOfItsOwn() {
    QFETCH(QString, title);
    QFETCH(QString, written);
    test::LogCapture log;
    Log::err(QStringLiteral("ActionExecutor.focus: focused '") + title + QLatin1Char('\''));
    Log::out(title);
    QCOMPARE(log.err(),
             QStringList{QStringLiteral("ActionExecutor.focus: focused '") + written + '\''});
    QCOMPARE(log.out(), QStringList{written});
}

QTEST_GUILESS_MAIN(LogTest)
#include "LogTest.moc"
