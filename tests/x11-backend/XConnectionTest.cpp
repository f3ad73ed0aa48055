#include "Platform/X11/XConnection.h"
#include "Platform/X11/WmClass.h"
#include "support/XSession.h"

#include <QtTest>
#include <xcb/xcb.h>

using namespace dabswell;
using namespace std::chrono_literals;

class XConnectionTest : public QObject {
    Q_OBJECT

    test::XSession session_;
    std::unique_ptr<x11::XConnection> x_;

    std::optional<x11::XWindowInfo> waitForTitle(const QString& title) {
        return test::XSession::waitForTitle(*x_, title);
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

    // Whether a window manager runs is answered from what the server announced: asking again
    // sends nothing while nothing changed, and a changed check property, a check window that
    // names itself later or one that is destroyed shows at the next question.
    void windowManagerCheckFollowsItsAnnouncements() {
        QVERIFY(x_->hasEwmhWindowManager());
        const auto idle = x_->requestCount();
        for (int i = 0; i < 5; ++i)
            QVERIFY(x_->hasEwmhWindowManager());
        QCOMPARE(x_->requestCount() - idle, 1u);

        xcb_connection_t* c = xcb_connect(qPrintable(session_.display()), nullptr);
        QVERIFY(!xcb_connection_has_error(c));
        const auto closeOther = qScopeGuard([c] { xcb_disconnect(c); });
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr),
            &std::free);
        QVERIFY(atom);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> original(
            xcb_get_property_reply(
                c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
            &std::free);
        QVERIFY(original && xcb_get_property_value_length(original.get()) == 4);
        const xcb_window_t openbox =
            *static_cast<const xcb_window_t*>(xcb_get_property_value(original.get()));
        const auto nameCheck = [&](xcb_window_t on, xcb_window_t named) {
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, atom->atom, XCB_ATOM_WINDOW, 32, 1,
                                &named);
            xcb_flush(c);
        };
        const auto becomes = [&](bool expected) {
            return x_->waitUntil([&] { return x_->hasEwmhWindowManager() == expected; }, 2s);
        };
        const auto restore = qScopeGuard([&] { nameCheck(root, openbox); });

        const xcb_window_t fake = xcb_generate_id(c);
        xcb_create_window(c, 0, fake, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        nameCheck(root, fake);
        QVERIFY(becomes(false)); // it does not name itself
        nameCheck(fake, fake);
        QVERIFY(becomes(true));
        xcb_destroy_window(c, fake);
        xcb_flush(c);
        QVERIFY(becomes(false)); // a stale property
        nameCheck(root, openbox);
        QVERIFY(becomes(true));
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

    void wmClassBytesSplitIntoInstanceAndClass_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("className");
        QTest::newRow("well formed") << QByteArray("xterm\0XTerm\0", 12) << "xterm"
                                     << "XTerm";
        QTest::newRow("last NUL missing") << QByteArray("inst\0cls", 8) << "inst"
                                          << "cls";
        QTest::newRow("one name, no NUL") << QByteArray("abcd") << "abcd"
                                          << "";
        QTest::newRow("empty") << QByteArray() << ""
                               << "";
        QTest::newRow("extra names") << QByteArray("a\0b\0c\0", 6) << "a"
                                     << "b";
    }
    void wmClassBytesSplitIntoInstanceAndClass() {
        QFETCH(QByteArray, value);
        QFETCH(QString, instance);
        QFETCH(QString, className);
        const x11::WmClass names = x11::WmClass::fromProperty(value);
        QCOMPARE(names.instance, instance);
        QCOMPARE(names.className, className);
    }

    // Any client may set any type and length on its own window; the values stay data.
    void malformedClientPropertiesAreReadSafely_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("WM_CLASS without NUL") << "WM_CLASS"
                                              << "8s"
                                              << "abcdefgh"
                                              << "instance"
                                              << "abcdefgh";
        QTest::newRow("WM_CLASS without class") << "WM_CLASS"
                                                << "8s"
                                                << "abcdefgh"
                                                << "class"
                                                << "";
        QTest::newRow("empty WM_CLASS") << "WM_CLASS"
                                        << "8s"
                                        << ""
                                        << "instance"
                                        << "";
        QTest::newRow("_NET_WM_PID as text") << "_NET_WM_PID"
                                             << "8s"
                                             << "77"
                                             << "pid"
                                             << "";
        QTest::newRow("_NET_WM_PID 16 bits") << "_NET_WM_PID"
                                             << "16c"
                                             << "77"
                                             << "pid"
                                             << "";
        QTest::newRow("_NET_WM_NAME not UTF8_STRING") << "_NET_WM_NAME"
                                                      << "8s"
                                                      << "fake"
                                                      << "title"
                                                      << "hostile term";
    }
    void malformedClientPropertiesAreReadSafely() {
        QFETCH(QString, property);
        QFETCH(QString, format);
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QProcess* term = session_.startClient(
            QStringLiteral("xterm"), {QStringLiteral("-T"), QStringLiteral("hostile term")});
        QVERIFY(term);
        const auto w = waitForTitle(QStringLiteral("hostile term"));
        QVERIFY(w);
        bool ok = false;
        session_.run(QStringLiteral("xprop"),
                     {QStringLiteral("-id"), QString::number(w->id), QStringLiteral("-f"), property,
                      format, QStringLiteral("-set"), property, value},
                     &ok);
        QVERIFY(ok);
        const auto read = [&]() -> QString {
            const auto now = x_->window(w->id);
            if (!now)
                return QStringLiteral("<gone>");
            if (field == QLatin1String("instance"))
                return now->wmClassInstance;
            if (field == QLatin1String("class"))
                return now->wmClassName;
            if (field == QLatin1String("pid"))
                return now->pid ? QString::number(*now->pid) : QString();
            return now->title;
        };
        // xprop's request may reach the server after our first look.
        x_->waitUntil([&] { return read() == expected; }, 2s);
        QCOMPARE(read(), expected);
        term->terminate();
        term->waitForFinished(3000);
    }
};

QTEST_GUILESS_MAIN(XConnectionTest)
#include "XConnectionTest.moc"
