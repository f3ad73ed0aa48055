#include "Platform/Log.h"
#include "support/LogCapture.h"

#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace dabswell;

namespace {

// Points a standard stream's descriptor into a pipe for as long as it lives; drain() reads what
// has been written so far.
class StreamPipe {
public:
    explicit StreamPipe(int fd) : fd_(fd) {
        ok_ = ::pipe2(fds_, O_NONBLOCK) == 0;
        if (ok_) {
            saved_ = ::dup(fd_);
            ::dup2(fds_[1], fd_);
        }
    }
    ~StreamPipe() {
        if (!ok_)
            return;
        ::dup2(saved_, fd_);
        ::close(saved_);
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    StreamPipe(const StreamPipe&) = delete;
    StreamPipe& operator=(const StreamPipe&) = delete;

    bool ok() const { return ok_; }
    QByteArray drain() {
        QByteArray bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }

private:
    int fd_;
    int fds_[2] = {-1, -1};
    int saved_ = -1;
    bool ok_ = false;
};

} // namespace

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
    QByteArray first;
    QByteArray second;
    {
        StreamPipe pipe(2);
        QVERIFY(pipe.ok());
        {
            Log::Batch batch(Log::Stream::Err);
            batch.add(QStringLiteral("one ▸"));
            batch.add(QStringLiteral("two\nforged"));
            batch.flush();
            first = pipe.drain();
            batch.add(QStringLiteral("three"));
        }
        Log::err(QStringLiteral("four"));
        second = pipe.drain();
    }
    QCOMPARE(first, QByteArray("one \xe2\x96\xb8\ntwo\\nforged\n"));
    QCOMPARE(second, QByteArray("three\nfour\n"));

    // With a sink, each line reaches it at once, escaped.
    test::LogCapture log;
    Log::Batch batch(Log::Stream::Out);
    batch.add(QStringLiteral("a\tb"));
    QCOMPARE(log.out(), QStringList{QStringLiteral("a\\tb")});
}

void LogTest::aHoldWritesItsStreamsLinesInOrderWhenItEnds() {
    QByteArray during;
    QByteArray after;
    QByteArray later;
    {
        StreamPipe pipe(1);
        QVERIFY(pipe.ok());
        {
            Log::Hold hold(Log::Stream::Out);
            Log::out(QStringLiteral("one"));
            {
                Log::Hold inner(Log::Stream::Out);
                Log::Batch batch(Log::Stream::Out);
                batch.add(QStringLiteral("two\nforged"));
            }
            Log::out(QStringLiteral("three"));
            during = pipe.drain();
        }
        after = pipe.drain();
        Log::out(QStringLiteral("four"));
        later = pipe.drain();
    }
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
