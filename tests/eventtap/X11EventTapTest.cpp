// The XInput2 event tap on a real X server (started by run-with-xvfb.sh).

#include "Platform/X11/X11EventTap.h"
#include "support/LogCapture.h"

#include <QTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace dabswell;

namespace {
// Synthetic button presses through XTest, as another client would send them.
void press(unsigned button) {
    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
}
} // namespace

class X11EventTapTest : public QObject {
    Q_OBJECT
private slots:
    void leftClickReachesTheCallbackOthersDoNot();
    void disabledTapStaysQuiet();
    void clickDuringAnotherClientsGrabIsSeen();
    void creationFailsWithoutADisplay();
};

void X11EventTapTest::leftClickReachesTheCallbackOthersDoNot() {
    QVERIFY(!qgetenv("DISPLAY").isEmpty());
    X11EventTapSource source;
    int clicks = 0;
    auto tap = source.createLeftMouseDownTap([&](EventTap::Event event) {
        QCOMPARE(event, EventTap::Event::LeftMouseDown);
        ++clicks;
    });
    QVERIFY(tap);
    QVERIFY(tap->isEnabled());
    press(1);
    QTRY_COMPARE(clicks, 1);
    press(3); // right
    press(2); // middle
    press(4); // wheel
    QTest::qWait(300);
    QCOMPARE(clicks, 1);
    press(1);
    QTRY_COMPARE(clicks, 2);
}

void X11EventTapTest::disabledTapStaysQuiet() {
    X11EventTapSource source;
    int clicks = 0;
    auto tap = source.createLeftMouseDownTap([&](EventTap::Event) { ++clicks; });
    QVERIFY(tap);
    tap->setEnabled(false);
    press(1);
    QTest::qWait(300);
    QCOMPARE(clicks, 0);
    tap->setEnabled(true);
    press(1);
    QTRY_COMPARE(clicks, 1);
}

// A menu or a drag holds an active pointer grab; the press still counts as a click.
void X11EventTapTest::clickDuringAnotherClientsGrabIsSeen() {
    X11EventTapSource source;
    int clicks = 0;
    auto tap = source.createLeftMouseDownTap([&](EventTap::Event) { ++clicks; });
    QVERIFY(tap);
    Display* grabber = XOpenDisplay(nullptr);
    QVERIFY(grabber);
    const Window window =
        XCreateSimpleWindow(grabber, DefaultRootWindow(grabber), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(grabber, window);
    XSync(grabber, False);
    QCOMPARE(XGrabPointer(grabber, window, False, ButtonPressMask | ButtonReleaseMask,
                          GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
             GrabSuccess);
    XSync(grabber, False);
    press(1);
    QTRY_COMPARE(clicks, 1);
    XUngrabPointer(grabber, CurrentTime);
    XCloseDisplay(grabber);
}

void X11EventTapTest::creationFailsWithoutADisplay() {
    test::LogCapture log;
    X11EventTapSource source(QByteArrayLiteral(":68.9")); // no such screen/server
    QVERIFY(!source.createLeftMouseDownTap([](EventTap::Event) {}));
    QCOMPARE(log.err(), QStringList{"X11EventTap: cannot open the X display"});
}

QTEST_GUILESS_MAIN(X11EventTapTest)
#include "X11EventTapTest.moc"
