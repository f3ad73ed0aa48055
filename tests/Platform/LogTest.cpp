#include "Platform/Log.h"
#include "support/LogCapture.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace dabswell;

class LogTest : public QObject {
    Q_OBJECT
private slots:
    void outsideTextCannotStartALineOfItsOwn_data();
    void outsideTextCannotStartALineOfItsOwn();
    void aBatchWritesItsLinesInOrderThroughAPipe();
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

void LogTest::aBatchWritesItsLinesInOrderThroughAPipe() {
    int fds[2];
    QCOMPARE(::pipe2(fds, O_NONBLOCK), 0);
    const int saved = ::dup(2);
    ::dup2(fds[1], 2);
    const auto drain = [&] {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    };
    QByteArray first;
    QByteArray second;
    {
        Log::Batch batch(Log::Stream::Err);
        batch.add(QStringLiteral("one ▸"));
        batch.add(QStringLiteral("two\nforged"));
        batch.flush();
        first = drain();
        batch.add(QStringLiteral("three"));
    }
    Log::err(QStringLiteral("four"));
    second = drain();
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fds[0]);
    ::close(fds[1]);
    QCOMPARE(first, QByteArray("one \xe2\x96\xb8\ntwo\\nforged\n"));
    QCOMPARE(second, QByteArray("three\nfour\n"));

    // With a sink, each line reaches it at once, escaped.
    test::LogCapture log;
    Log::Batch batch(Log::Stream::Out);
    batch.add(QStringLiteral("a\tb"));
    QCOMPARE(log.out(), QStringList{QStringLiteral("a\\tb")});
}

QTEST_GUILESS_MAIN(LogTest)
#include "LogTest.moc"
