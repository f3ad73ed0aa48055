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
    void aHoldWritesItsStreamsLinesInOrderWhenItEnds();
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

void LogTest::aHoldWritesItsStreamsLinesInOrderWhenItEnds() {
    int fds[2];
    QCOMPARE(::pipe2(fds, O_NONBLOCK), 0);
    const int saved = ::dup(1);
    ::dup2(fds[1], 1);
    const auto drain = [&] {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    };
    QByteArray during;
    QByteArray after;
    {
        Log::Hold hold(Log::Stream::Out);
        Log::out(QStringLiteral("one"));
        {
            Log::Hold inner(Log::Stream::Out);
            Log::Batch batch(Log::Stream::Out);
            batch.add(QStringLiteral("two\nforged"));
        }
        Log::out(QStringLiteral("three"));
        during = drain();
    }
    after = drain();
    Log::out(QStringLiteral("four"));
    const QByteArray later = drain();
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fds[0]);
    ::close(fds[1]);
    QCOMPARE(during, QByteArray());
    QCOMPARE(after, QByteArray("one\ntwo\\nforged\nthree\n"));
    QCOMPARE(later, QByteArray("four\n"));

    // The other stream is not held; a sink gets the held lines when the hold ends.
    test::LogCapture log;
    {
        Log::Hold hold(Log::Stream::Out);
        Log::out(QStringLiteral("a\tb"));
        Log::err(QStringLiteral("err"));
        QCOMPARE(log.out(), QStringList());
        QCOMPARE(log.err(), QStringList{QStringLiteral("err")});
    }
    QCOMPARE(log.out(), QStringList{QStringLiteral("a\\tb")});
}

QTEST_GUILESS_MAIN(LogTest)
#include "LogTest.moc"
