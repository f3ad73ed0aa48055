// Before Qt, whose "signals" macro clashes with a GLib field name.
#include <umockdev.h>

#include "AppHarness.h"

#include "AppAssembly.h"
#include "DabswellApp.h"
#include "MenuBarMenu.h"
#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "support/EvemuTap.h"
#include "support/Palettes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dabswell::test {

namespace {
AppHarness* g_current = nullptr;

QString env(const char* name) {
    return qEnvironmentVariable(name);
}
} // namespace

// The ELAN pad as event<number>. umockdev replays one script per device for the device's
// life, so every tap comes on a fresh node: the old pad is unplugged and a new one plugged in,
// which the touchpad library follows as it does on a real machine.
struct AppHarness::Testbed {
    UMockdevTestbed* testbed = nullptr;
    QString folder;
    int number = 0;
    ~Testbed() {
        if (testbed)
            g_object_unref(testbed);
    }

    static QByteArray node(int n) { return "/dev/input/event" + QByteArray::number(n); }
    static QByteArray syspath(int n) {
        return "/sys/devices/pci0000:00/0000:00:15.1/i2c_designware.1/i2c-1/"
               "i2c-ELAN0670:00/0018:04F3:3150.0001/input/input" +
               QByteArray::number(n) + "/event" + QByteArray::number(n);
    }

    bool plugIn(int n) {
        const QString data = env("DABSWELL_TOUCHPAD_DATA");
        const auto copy = [&](const char* name) {
            QFile in(data + QLatin1Char('/') + QLatin1String(name));
            if (!in.open(QIODevice::ReadOnly))
                return QString();
            QByteArray text = in.readAll();
            text.replace("event7", "event" + QByteArray::number(n));
            text.replace("input7", "input" + QByteArray::number(n));
            text.replace("13:71", "13:" + QByteArray::number(64 + n));
            text.replace("MINOR=71", "MINOR=" + QByteArray::number(64 + n));
            QFile out(folder + QLatin1Char('/') + QString::number(n) + QLatin1String(name));
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
                return QString();
            return out.fileName();
        };
        const QString device = copy("elan-i2c.umockdev");
        const QString ioctl = copy("elan-i2c.ioctl");
        GError* error = nullptr;
        if (device.isEmpty() || ioctl.isEmpty() ||
            !umockdev_testbed_add_from_file(testbed, qPrintable(device), &error) ||
            !umockdev_testbed_load_ioctl(testbed, node(n).constData(), qPrintable(ioctl), &error)) {
            qWarning("AppHarness: touchpad: %s", error ? error->message : "cannot copy its files");
            g_clear_error(&error);
            return false;
        }
        number = n;
        return true;
    }

    void unplug() {
        umockdev_testbed_uevent(testbed, syspath(number).constData(), "remove");
        umockdev_testbed_remove_device(testbed, syspath(number).constData());
    }
};

AppHarness& AppHarness::current() {
    Q_ASSERT(g_current);
    return *g_current;
}

int AppHarness::exec(int argc, char** argv, const std::function<QObject*()>& makeTest) {
    return exec(argc, argv, makeTest, Options());
}

int AppHarness::exec(int argc, char** argv, const std::function<QObject*()>& makeTest,
                     const Options& options) {
    static AppHarness harness;
    g_current = &harness;
    if (!harness.setUp(options))
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dabswell"));
    QApplication::setQuitOnLastWindowClosed(false);
    // DABSWELL_E2E_PALETTE=dark runs a suite on Fusion's dark look, its screenshots in dark/.
    if (darkLook())
        useFusion(true);
    std::unique_ptr<QObject> test(makeTest());
    const int status = QTest::qExec(test.get(), argc, argv);
    test.reset();
    harness.shutDown();
    harness.session_.stop();
    return status;
}

bool AppHarness::setUp(const Options& options) {
    XSession::Options sessionOptions;
    sessionOptions.desktops = 4;
    sessionOptions.windowManager = options.windowManager;
    if (!session_.start(sessionOptions)) {
        qWarning("AppHarness: %s", qPrintable(session_.error()));
        return false;
    }
    if (options.tray)
        startTray();

    const QString scratch = session_.scratchPath();
    const QString runtime = scratch + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(configHome() + QStringLiteral("/Dabswell"));
    QDir().mkpath(dataHome() + QStringLiteral("/applications"));
    QDir().mkpath(screenshotDir());
    const QProcessEnvironment sessionEnv = session_.environment();
    for (const char* key : {"DISPLAY", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(key, sessionEnv.value(QString::fromLatin1(key)).toUtf8());
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    qputenv("XDG_DATA_HOME", dataHome().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");

    // The pad, in a testbed of our own: the process runs under umockdev-wrapper.
    testbed_ = std::make_unique<Testbed>();
    testbed_->testbed = umockdev_testbed_new();
    testbed_->folder = scratch + QStringLiteral("/pad");
    QDir().mkpath(testbed_->folder);
    return !options.touchpad || testbed_->plugIn(7);
}

bool AppHarness::startTray() {
    return session_.startClient(QStringLiteral("trayer"),
                                {"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                 "--width", "120", "--height", "28", "--SetDockType", "true",
                                 "--transparent", "false", "--tint", "0xdddddd"}) != nullptr;
}

QString AppHarness::configHome() const {
    return session_.scratchPath() + QStringLiteral("/config");
}
QString AppHarness::dataHome() const {
    return session_.scratchPath() + QStringLiteral("/data");
}
QString AppHarness::defaultsPath() const {
    return configHome() + QStringLiteral("/Dabswell/defaults.json");
}
QString AppHarness::screenshotDir() const {
    return env("DABSWELL_SCREENSHOTS");
}

bool AppHarness::launch(bool onboardingDone) {
    shutDown();
    if (onboardingDone)
        AppSettings(UserDefaults::standard()).setHasCompletedOnboarding(true);
    log_ = std::make_unique<LogCapture>();
    AppAssembly::Options options;
    options.exitProcess = [](int status) { qWarning("AppHarness: the program exited %d", status); };
    assembly_ = AppAssembly::create(std::move(options));
    if (!assembly_)
        return false;
    assembly_->launch();
    QTest::qWait(300);
    return true;
}

void AppHarness::shutDown() {
    if (!assembly_)
        return;
    assembly_.reset();
    // Windows closed with deleteLater go now, so the next launch starts clean.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(200);
    log_.reset();
}

void AppHarness::run(const std::function<void()>& steps) {
    QEventLoop loop;
    std::atomic<bool> done{false};
    std::thread script([&] {
        steps();
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (!done)
        loop.exec();
    script.join();
}

bool AppHarness::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        if (onMain(condition))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleep(50);
    }
}

void AppHarness::sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

QWidget* AppHarness::findVisible(const QString& objectName) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == objectName && w->isVisible())
            return w;
    return nullptr;
}

QWidget* AppHarness::findButton(const QString& text) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && b->isVisible() && b->text().remove(QLatin1Char('&')) == text)
            return b;
    return nullptr;
}

bool AppHarness::click(const QString& objectName, std::optional<QPoint> at) {
    QPoint global;
    const bool found = waitFor(
        [&] {
            QWidget* w = findVisible(objectName);
            if (!w || !w->isEnabled())
                return false;
            global = w->mapToGlobal(at.value_or(w->rect().center()));
            return true;
        },
        5000);
    if (!found) {
        qWarning("AppHarness: no visible, enabled widget '%s'", qPrintable(objectName));
        return false;
    }
    return clickAt(global);
}

bool AppHarness::clickButton(const QString& text) {
    QPoint global;
    const bool found = waitFor(
        [&] {
            QWidget* w = findButton(text);
            if (!w || !w->isEnabled())
                return false;
            global = w->mapToGlobal(w->rect().center());
            return true;
        },
        5000);
    if (!found) {
        qWarning("AppHarness: no visible, enabled button '%s'", qPrintable(text));
        return false;
    }
    return clickAt(global);
}

bool AppHarness::clickAt(QPoint global, int button) {
    bool ok = false;
    session_.run(QStringLiteral("xdotool"),
                 // No --sync: it waits for a motion event, which never comes when the
                 // pointer is already there.
                 {QStringLiteral("mousemove"), QString::number(global.x()),
                  QString::number(global.y()), QStringLiteral("sleep"), QStringLiteral("0.05"),
                  QStringLiteral("click"), QString::number(button)},
                 &ok);
    sleep(250);
    return ok;
}

bool AppHarness::clickTrayMenuItem(const QString& text) {
    QPoint icon;
    const bool trayShown = waitFor([&] {
        QSystemTrayIcon* tray = assembly_ ? assembly_->app().trayIcon() : nullptr;
        if (!tray || tray->geometry().isEmpty())
            return false;
        icon = tray->geometry().center();
        return true;
    });
    if (!trayShown || !clickAt(icon)) {
        qWarning("AppHarness: no tray icon to click");
        return false;
    }
    QPoint item;
    const bool found = waitFor([&] {
        QMenu& menu = assembly_->app().menu();
        if (!menu.isVisible())
            return false;
        for (QAction* action : menu.actions())
            if (action->text().replace(QStringLiteral("&&"), QStringLiteral("&")) == text) {
                item = menu.mapToGlobal(menu.actionGeometry(action).center());
                return true;
            }
        return false;
    });
    if (!found) {
        qWarning("AppHarness: the tray menu has no item '%s'", qPrintable(text));
        return false;
    }
    return clickAt(item);
}

bool AppHarness::typeText(const QString& text) {
    bool ok = false;
    session_.run(QStringLiteral("xdotool"),
                 {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                  QStringLiteral("--"), text},
                 &ok, 20000);
    sleep(200);
    return ok;
}

bool AppHarness::key(const QString& keys) {
    bool ok = false;
    session_.run(QStringLiteral("xdotool"),
                 {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}, &ok);
    sleep(250);
    return ok;
}

bool AppHarness::darkLook() {
    return qgetenv("DABSWELL_E2E_PALETTE") == "dark";
}

bool AppHarness::screenshot(const QString& name) {
    sleep(300); // the last repaint reaches the server
    const QDir folder(darkLook() ? screenshotDir() + QStringLiteral("/dark") : screenshotDir());
    QDir().mkpath(folder.path());
    bool ok = false;
    session_.run(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"),
                  folder.filePath(name + QStringLiteral(".png"))},
                 &ok, 15000);
    return ok;
}

bool AppHarness::tap(double x, double y) {
    const int n = testbed_->number + 1;
    testbed_->unplug();
    if (!testbed_->plugIn(n))
        return false;
    umockdev_testbed_uevent(testbed_->testbed, Testbed::syspath(n).constData(), "add");
    // The library opens the new node before the replay starts writing to it.
    sleep(600);
    const QString file = QStringLiteral("%1/tap-%2.events").arg(testbed_->folder).arg(n);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(evemuStart().toUtf8());
    f.write(evemuTap(0.05, ElanPad::unitsX(x), ElanPad::unitsY(y), nextTracking_++).toUtf8());
    f.close();
    GError* error = nullptr;
    if (!umockdev_testbed_load_evemu_events(testbed_->testbed, Testbed::node(n).constData(),
                                            qPrintable(file), &error)) {
        qWarning("AppHarness: replay: %s", error ? error->message : "?");
        g_clear_error(&error);
        return false;
    }
    return true;
}

bool AppHarness::unplugTouchpad() {
    if (!testbed_ || testbed_->number == 0)
        return false;
    testbed_->unplug();
    return true;
}

int AppHarness::currentDesktop() const {
    // "0  * DG: ..." marks the current desktop.
    const QString out = session_.run(QStringLiteral("wmctrl"), {QStringLiteral("-d")});
    for (const QString& l : out.split(QLatin1Char('\n')))
        if (l.contains(QLatin1String(" * ")))
            return l.section(QLatin1Char(' '), 0, 0).toInt();
    return -1;
}

bool AppHarness::waitForErrLine(const QString& part, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const QString& line : errLines())
            if (line.contains(part))
                return true;
        sleep(50);
    }
    return false;
}

QJsonValue AppHarness::storedValue(const QString& key) const {
    UserDefaults::standard().flush();
    QFile f(defaultsPath());
    if (!f.open(QIODevice::ReadOnly))
        return QJsonValue(QJsonValue::Undefined);
    const QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    const QJsonValue value = root.value(key);
    if (value.isObject() && value.toObject().contains(QStringLiteral("$data"))) {
        const QByteArray inner = QByteArray::fromBase64(
            value.toObject().value(QStringLiteral("$data")).toString().toLatin1());
        const QJsonDocument doc = QJsonDocument::fromJson(inner);
        if (doc.isArray())
            return doc.array();
        if (doc.isObject())
            return doc.object();
    }
    return value;
}

} // namespace dabswell::test
