#include "Platform/X11/XConnection.h"
#include "support/XSession.h"

#include <QtTest>

using namespace dabswell;
using namespace std::chrono_literals;

class XConnectionTest : public QObject {
    Q_OBJECT

    test::XSession session_;
    std::unique_ptr<x11::XConnection> x_;

    std::optional<x11::XWindowInfo> waitForTitle(const QString& title) {
        std::optional<x11::XWindowInfo> found;
        x_->waitUntil(
            [&] {
                for (const auto& w : x_->windows())
                    if (w.title == title)
                        found = w;
                return found.has_value();
            },
            10s);
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY2(session_.start(), qPrintable(session_.error()));
        x_ = x11::XConnection::open(session_.display().toLocal8Bit());
        QVERIFY(x_);
    }

    void sessionHasWindowManagerAndXTest() {
        QVERIFY(x_->hasEwmhWindowManager());
        QVERIFY(x_->hasXTest());
        QCOMPARE(x_->numberOfDesktops(), std::optional<std::uint32_t>(4));
        QCOMPARE(x_->windowManagerName(), QStringLiteral("Openbox"));
    }

    void listsTitlesPidsAndClasses() {
        // xterm names its window through WM_NAME only when asked for a Latin-1 title.
        QProcess* term = session_.startClient(QStringLiteral("xterm"),
                                              {QStringLiteral("-T"), QStringLiteral("plain term")});
        QVERIFY(term);
        QProcess* qt = session_.startClient(
            qEnvironmentVariable("DABSWELL_TEST_CLIENT"),
            {QStringLiteral("--window-title"), QStringLiteral("Grüße — \"Q\"")});
        QVERIFY(qt);
        const auto t = waitForTitle(QStringLiteral("plain term"));
        QVERIFY(t);
        QCOMPARE(t->pid, std::optional<std::int32_t>(static_cast<std::int32_t>(term->processId())));
        QCOMPARE(t->wmClassName, QStringLiteral("XTerm"));
        QVERIFY(t->normalType);
        const auto q = waitForTitle(QStringLiteral("Grüße — \"Q\""));
        QVERIFY(q);
        QCOMPARE(q->pid, std::optional<std::int32_t>(static_cast<std::int32_t>(qt->processId())));
        QVERIFY(!q->hidden);
        QVERIFY(!q->skipTaskbar);
    }

    void desktopRequestsStayInRange() {
        QVERIFY(x_->requestDesktop(2));
        QVERIFY(x_->waitUntil([&] { return x_->currentDesktop() == 2u; }, 2s));
        QVERIFY(!x_->requestDesktop(4));
        QVERIFY(x_->requestDesktop(0));
        QVERIFY(x_->waitUntil([&] { return x_->currentDesktop() == 0u; }, 2s));
    }

    void minimiseAndActivateAcrossDesktops() {
        const auto w = waitForTitle(QStringLiteral("plain term"));
        QVERIFY(w);
        QVERIFY(x_->requestMinimize(w->id));
        QVERIFY(x_->waitUntil([&] { return x_->window(w->id)->hidden; }, 2s));
        QVERIFY(x_->requestDesktop(3));
        QVERIFY(x_->waitUntil([&] { return x_->currentDesktop() == 3u; }, 2s));
        QVERIFY(x_->requestActivate(w->id));
        QVERIFY(x_->waitUntil(
            [&] { return x_->activeWindow() == w->id && !x_->window(w->id)->hidden; }, 2s));
        QCOMPARE(x_->currentDesktop(), w->desktop);
    }
};

QTEST_GUILESS_MAIN(XConnectionTest)
#include "XConnectionTest.moc"
