#include "Managers/MultitouchLibrary.h"

#include "Platform/InstallPaths.h"
#include "Platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <unistd.h>

namespace dabswell {

namespace {
constexpr const char* kLibraryFileName = "libMultitouchSupport.so";
} // namespace

MultitouchLibrary::MultitouchLibrary(QString path) : path_(std::move(path)) {}

MultitouchLibrary& MultitouchLibrary::shared() {
    static MultitouchLibrary library(defaultPath());
    return library;
}

QString MultitouchLibrary::defaultPath() {
    return QDir(InstallPaths::libraryDir()).filePath(QLatin1String(kLibraryFileName));
}

void MultitouchLibrary::load() {
    if (loadAttempted_)
        return;
    loadAttempted_ = true;

    void* handle = ::dlopen(path_.toLocal8Bit().constData(), RTLD_NOW);
    if (!handle) {
        const char* error = ::dlerror();
        loadError_ = error ? QString::fromLocal8Bit(error) : QStringLiteral("cannot be opened");
        Log::out(QStringLiteral("MultitouchManager: dlopen(%1) failed: %2")
                     .arg(path_, error ? QString::fromLocal8Bit(error) : QString()));
        return;
    }
    // The library stays loaded for the rest of the process.
    auto create =
        reinterpret_cast<MTDeviceCreateDefaultFunction>(::dlsym(handle, "MTDeviceCreateDefault"));
    auto registerCallback = reinterpret_cast<MTRegisterContactFrameCallbackFunction>(
        ::dlsym(handle, "MTRegisterContactFrameCallback"));
    auto start = reinterpret_cast<MTDeviceStartFunction>(::dlsym(handle, "MTDeviceStart"));
    auto stop = reinterpret_cast<MTDeviceStopFunction>(::dlsym(handle, "MTDeviceStop"));
    if (!create || !registerCallback || !start || !stop) {
        loadError_ = QStringLiteral("it lacks the touchpad entry points");
        Log::out(QStringLiteral("MultitouchManager: dlsym failed for one or more symbols"));
        return;
    }
    deviceCreateDefault = create;
    registerContactFrameCallback = registerCallback;
    deviceStart = start;
    deviceStop = stop;
    deviceHasTouchpad =
        reinterpret_cast<DeviceHasTouchpadFunction>(::dlsym(handle, "MTDeviceHasTouchpad"));
    Log::out(QStringLiteral("MultitouchManager: framework symbols loaded successfully"));
}

namespace {
QByteArray readSmall(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(64 * 1024) : QByteArray();
}

// "KEY=value" lines of a uevent file, or "E:KEY=value" lines of udev's database.
QByteArray property(const QByteArray& text, const QByteArray& key, const QByteArray& prefix) {
    for (const QByteArray& line : text.split('\n'))
        if (line.startsWith(prefix + key + '='))
            return line.mid(prefix.size() + key.size() + 1).trimmed();
    return QByteArray();
}
} // namespace

std::vector<MultitouchLibrary::TouchpadNode>
MultitouchLibrary::systemTouchpads(const QString& root) {
    std::vector<TouchpadNode> out;
    const QDir rootDir(root);
    const QDir classDir(rootDir.filePath(QStringLiteral("sys/class/input")));
    QStringList names =
        classDir.entryList({QStringLiteral("event*")}, QDir::AllEntries | QDir::System);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.mid(5).toInt() < b.mid(5).toInt();
    });
    for (const QString& name : names) {
        const QByteArray uevent = readSmall(classDir.filePath(name + QStringLiteral("/uevent")));
        const QByteArray devname = property(uevent, "DEVNAME", "");
        if (devname.isEmpty())
            continue;
        bool touchpad = property(uevent, "ID_INPUT_TOUCHPAD", "") == "1";
        if (!touchpad) {
            const QString data = QStringLiteral("run/udev/data/c%1:%2")
                                     .arg(QString::fromLatin1(property(uevent, "MAJOR", "")),
                                          QString::fromLatin1(property(uevent, "MINOR", "")));
            touchpad =
                property(readSmall(rootDir.filePath(data)), "ID_INPUT_TOUCHPAD", "E:") == "1";
        }
        if (!touchpad)
            continue;
        const QString devnode = QStringLiteral("/dev/") + QString::fromLocal8Bit(devname);
        const QByteArray local = rootDir.filePath(devnode.mid(1)).toLocal8Bit();
        const int error = ::access(local.constData(), R_OK) == 0 ? 0 : errno;
        out.push_back({devnode, error});
    }
    return out;
}

} // namespace dabswell
