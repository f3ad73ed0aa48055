// The touchpad going away and coming back, in an umockdev testbed of the test's own (run under
// umockdev-wrapper, so that udev, /dev and ioctls reach the testbed).

// Before Qt, whose "signals" macro clashes with a GLib field name.
#include <umockdev.h>

#include "MultitouchSupport/MTContact.h"
#include "ReceivedFrames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace {
constexpr const char* kSyspath = "/sys/devices/pci0000:00/0000:00:15.1/i2c_designware.1/i2c-1/"
                                 "i2c-ELAN0670:00/0018:04F3:3150.0001/input/input7/event7";

bool waitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return condition();
}

QString data(const char* name) {
    return QStringLiteral(DABSWELL_TOUCHPAD_DATA "/") + name;
}

// The pad as event<number>: a pad plugged in again gets a new node, as with the kernel.
bool addPad(UMockdevTestbed* testbed, int number, const QString& dir) {
    const auto copy = [&](const char* name) {
        QFile in(data(name));
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QByteArray text = in.readAll();
        text.replace("event7", "event" + QByteArray::number(number));
        text.replace("input7", "input" + QByteArray::number(number));
        text.replace("13:71", "13:" + QByteArray::number(64 + number));
        text.replace("MINOR=71", "MINOR=" + QByteArray::number(64 + number));
        QFile out(dir + "/" + QString::number(number) + name);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            return QString();
        return out.fileName();
    };
    const QString device = copy("elan-i2c.umockdev");
    const QString ioctl = copy("elan-i2c.ioctl");
    const QByteArray node = "/dev/input/event" + QByteArray::number(number);
    GError* error = nullptr;
    if (device.isEmpty() || ioctl.isEmpty() ||
        !umockdev_testbed_add_from_file(testbed, qPrintable(device), &error) ||
        !umockdev_testbed_load_ioctl(testbed, node.constData(), qPrintable(ioctl), &error)) {
        qWarning() << (error ? error->message : "cannot copy the pad's files");
        g_clear_error(&error);
        return false;
    }
    return true;
}

QByteArray syspath(int number) {
    return QByteArray(kSyspath).replace("input7/event7", "input" + QByteArray::number(number) +
                                                             "/event" + QByteArray::number(number));
}
} // namespace

class TouchpadReconnectTest : public QObject {
    Q_OBJECT
private slots:
    void touchpadComesBackAfterRemoval();
};

void TouchpadReconnectTest::touchpadComesBackAfterRemoval() {
    QTemporaryDir dir;
    UMockdevTestbed* testbed = umockdev_testbed_new();
    QVERIFY(addPad(testbed, 7, dir.path()));

    void* library = dlopen(DABSWELL_MT_LIBRARY, RTLD_NOW);
    QVERIFY(library);
    auto create =
        reinterpret_cast<MTDeviceCreateDefaultFunction>(dlsym(library, "MTDeviceCreateDefault"));
    auto registerCallback = reinterpret_cast<MTRegisterContactFrameCallbackFunction>(
        dlsym(library, "MTRegisterContactFrameCallback"));
    auto start = reinterpret_cast<MTDeviceStartFunction>(dlsym(library, "MTDeviceStart"));
    auto stop = reinterpret_cast<MTDeviceStopFunction>(dlsym(library, "MTDeviceStop"));
    MTDeviceRef device = create();
    QVERIFY(device);
    registerCallback(device, &received_frames::collect);
    start(device, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the monitor is listening

    // Removal: one empty frame (fingers end without a tap), and the run goes on.
    umockdev_testbed_uevent(testbed, syspath(7).constData(), "remove");
    umockdev_testbed_remove_device(testbed, syspath(7).constData());
    QVERIFY(waitFor([] { return received_frames::snapshot().size() == 1; }));
    QVERIFY(received_frames::snapshot()[0].empty());

    // The pad comes back and its touches are delivered again.
    QVERIFY(addPad(testbed, 8, dir.path()));
    umockdev_testbed_uevent(testbed, syspath(8).constData(), "add");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    GError* error = nullptr;
    QVERIFY(umockdev_testbed_load_evemu_events(
        testbed, "/dev/input/event8", qPrintable(data("elan-i2c.single-tap.events")), &error));
    QVERIFY(waitFor([] {
        const auto frames = received_frames::snapshot();
        return !frames.empty() && !frames.back().empty() &&
               frames.back()[0].state == MTContactStateLifting;
    }));
    stop(device);
    QCOMPARE(received_frames::snapshot().back()[0].identifier, 100);
    g_object_unref(testbed);
}

QTEST_GUILESS_MAIN(TouchpadReconnectTest)
#include "TouchpadReconnectTest.moc"
