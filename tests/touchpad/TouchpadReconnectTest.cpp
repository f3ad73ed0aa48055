// The touchpad going away and coming back, in an umockdev testbed of the test's own (run under
// umockdev-wrapper, so that udev, /dev and ioctls reach the testbed).

// Before Qt, whose "signals" macro clashes with a GLib field name.
#include <umockdev.h>

#include "MultitouchSupport/MTContact.h"
#include "ReceivedFrames.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <unistd.h>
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

// The device name record of an ioctl file: the name and its NUL, padded to 255 bytes.
QByteArray nameRecord(const QByteArray& name) {
    QByteArray bytes = name;
    bytes.resize(255, '\0');
    return "EVIOCGNAME(0) " + QByteArray::number(name.size() + 1) + " " + bytes.toHex().toUpper();
}

// The pad as event<number>: a pad plugged in again gets a new node, as with the kernel. A name
// given replaces the one the pad reports.
bool addPad(UMockdevTestbed* testbed, int number, const QString& dir,
            const QByteArray& deviceName = {}) {
    const auto copy = [&](const char* name) {
        QFile in(data(name));
        if (!in.open(QIODevice::ReadOnly))
            return QString();
        QByteArray text = in.readAll();
        text.replace("event7", "event" + QByteArray::number(number));
        text.replace("input7", "input" + QByteArray::number(number));
        text.replace("13:71", "13:" + QByteArray::number(64 + number));
        text.replace("MINOR=71", "MINOR=" + QByteArray::number(64 + number));
        if (!deviceName.isEmpty() && text.startsWith("@DEV")) {
            const qsizetype at = text.indexOf("EVIOCGNAME(0) ");
            const qsizetype end = text.indexOf('\n', at);
            if (at < 0 || end < 0)
                return QString();
            text.replace(at, end - at, nameRecord(deviceName));
        }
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

// The library's four entry points and our fifth.
struct Library {
    MTDeviceCreateDefaultFunction create = nullptr;
    MTRegisterContactFrameCallbackFunction registerCallback = nullptr;
    MTDeviceStartFunction start = nullptr;
    MTDeviceStopFunction stop = nullptr;
    MTDeviceHasTouchpadFunction hasTouchpad = nullptr;

    bool load() {
        void* library = dlopen(DABSWELL_MT_LIBRARY, RTLD_NOW);
        if (!library)
            return false;
        create = reinterpret_cast<MTDeviceCreateDefaultFunction>(
            dlsym(library, "MTDeviceCreateDefault"));
        registerCallback = reinterpret_cast<MTRegisterContactFrameCallbackFunction>(
            dlsym(library, "MTRegisterContactFrameCallback"));
        start = reinterpret_cast<MTDeviceStartFunction>(dlsym(library, "MTDeviceStart"));
        stop = reinterpret_cast<MTDeviceStopFunction>(dlsym(library, "MTDeviceStop"));
        hasTouchpad =
            reinterpret_cast<MTDeviceHasTouchpadFunction>(dlsym(library, "MTDeviceHasTouchpad"));
        return create && registerCallback && start && stop && hasTouchpad;
    }
};

// What the library writes to standard error while it lives, kept in a file.
class StderrCapture {
public:
    StderrCapture() {
        file_.open();
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QStringList lines() { return QString::fromUtf8(bytes()).split('\n', Qt::SkipEmptyParts); }
    QByteArray bytes() {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

bool lifted(int identifier) {
    const auto frames = received_frames::snapshot();
    return !frames.empty() && !frames.back().empty() &&
           frames.back()[0].state == MTContactStateLifting &&
           frames.back()[0].identifier == identifier;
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
    void touchpadPluggedInLater_data();
    void touchpadPluggedInLater();
    void deviceNameIsWrittenEscaped();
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

void TouchpadReconnectTest::touchpadPluggedInLater_data() {
    QTest::addColumn<bool>("unusablePad");
    QTest::addColumn<QString>("whyNot");
    QTest::newRow("none") << false << "no input device with ID_INPUT_TOUCHPAD=1";
    QTest::newRow("unusable") << true << "/dev/input/event6: no multitouch slots";
}

void TouchpadReconnectTest::touchpadPluggedInLater() {
    QFETCH(bool, unusablePad);
    QFETCH(QString, whyNot);
    QTemporaryDir dir;
    UMockdevTestbed* testbed = umockdev_testbed_new();
    GError* error = nullptr;
    if (unusablePad)
        QVERIFY(umockdev_testbed_add_from_file(
                    testbed, qPrintable(data("single-touch-pad.umockdev")), &error) &&
                umockdev_testbed_load_ioctl(testbed, "/dev/input/event6",
                                            qPrintable(data("single-touch-pad.ioctl")), &error));
    Library library;
    QVERIFY(library.load());
    StderrCapture log;
    MTDeviceRef device = library.create();
    QVERIFY(device); // a handle that waits for a pad
    QCOMPARE(library.hasTouchpad(device), 0);
    library.registerCallback(device, &received_frames::collect);
    library.start(device, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the monitor is listening

    QVERIFY(addPad(testbed, 8, dir.path()));
    umockdev_testbed_uevent(testbed, syspath(8).constData(), "add");
    QVERIFY(waitFor([&] { return library.hasTouchpad(device) == 1; }));
    QVERIFY(umockdev_testbed_load_evemu_events(
        testbed, "/dev/input/event8", qPrintable(data("elan-i2c.single-tap.events")), &error));
    QVERIFY(waitFor([] { return lifted(100); }));
    library.stop(device);
    QCOMPARE(log.lines(), (QStringList{"MultitouchSupport: no readable touchpad — " + whyNot +
                                           " — waiting for it to come back",
                                       "MultitouchSupport: touchpad is back: /dev/input/event8 "
                                       "(ELAN0670:00 04F3:3150 Touchpad)"}));
    g_object_unref(testbed);
}

// A device's name is outside text: written into the library's lines, it must neither start a
// line of its own nor reach the terminal as a control sequence.
void TouchpadReconnectTest::deviceNameIsWrittenEscaped() {
    const QByteArray forged = "Pad\nAppCoordinator: TAP x=0.5000 y=0.5000 FORGED\x1b[31m";
    const QString shown =
        QStringLiteral(R"(Pad\nAppCoordinator: TAP x=0.5000 y=0.5000 FORGED\x1B[31m)");
    QTemporaryDir dir;
    UMockdevTestbed* testbed = umockdev_testbed_new();
    QVERIFY(addPad(testbed, 7, dir.path(), forged));
    Library library;
    QVERIFY(library.load());
    StderrCapture log;
    MTDeviceRef device = library.create();
    QVERIFY(device);
    QCOMPARE(library.hasTouchpad(device), 1);
    library.registerCallback(device, &received_frames::collect);
    library.start(device, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the monitor is listening

    umockdev_testbed_uevent(testbed, syspath(7).constData(), "remove");
    umockdev_testbed_remove_device(testbed, syspath(7).constData());
    QVERIFY(waitFor([&] { return library.hasTouchpad(device) == 0; }));
    QVERIFY(addPad(testbed, 8, dir.path(), forged));
    umockdev_testbed_uevent(testbed, syspath(8).constData(), "add");
    QVERIFY(waitFor([&] { return library.hasTouchpad(device) == 1; }));
    library.stop(device);

    const QByteArray bytes = log.bytes();
    for (const char c : bytes)
        QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20,
                 "a raw control character in the library's lines");
    QVERIFY(!bytes.contains('\x7f') && !bytes.contains("\xc2\x9b"));
    const QStringList lines = QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], "MultitouchSupport: using touchpad /dev/input/event7 (" + shown + ")");
    QVERIFY2(lines[1].startsWith("MultitouchSupport: touchpad /dev/input/event7 went away"),
             qPrintable(lines[1]));
    QCOMPARE(lines[2], "MultitouchSupport: touchpad is back: /dev/input/event8 (" + shown + ")");
    g_object_unref(testbed);
}

QTEST_GUILESS_MAIN(TouchpadReconnectTest)
#include "TouchpadReconnectTest.moc"
