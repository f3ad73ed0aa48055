#pragma once

#include "MultitouchSupport/MTContact.h"

#include <QString>
#include <functional>
#include <vector>

namespace dabswell {

// The multitouch library's four entry points, looked up at run time. A load is attempted at
// most once per instance, successful or not; shared() is the one instance of the process.
class MultitouchLibrary {
public:
    // Whether the device has a readable touchpad open now (1) or waits for one (0). Optional:
    // a library without it has a device only while it has a touchpad.
    using DeviceHasTouchpadFunction = int (*)(MTDeviceRef);

    // A touchpad node as udev lists it, and whether this user may read it (errno of the
    // check, 0 when readable).
    struct TouchpadNode {
        QString devnode;
        int readError = 0;
        friend bool operator==(const TouchpadNode&, const TouchpadNode&) = default;
    };

    explicit MultitouchLibrary(QString path);
    MultitouchLibrary(const MultitouchLibrary&) = delete;
    MultitouchLibrary& operator=(const MultitouchLibrary&) = delete;

    // Our library, in the program's library folder beside the executable's.
    static MultitouchLibrary& shared();
    static QString defaultPath();

    const QString& path() const { return path_; }

    // Opens the library and looks up the entry points, logging the outcome; later calls do
    // nothing.
    void load();
    bool loadAttempted() const { return loadAttempted_; }
    // Why the last load failed (the loader's message); empty when it did not.
    const QString& loadError() const { return loadError_; }

    MTDeviceCreateDefaultFunction deviceCreateDefault = nullptr;
    MTRegisterContactFrameCallbackFunction registerContactFrameCallback = nullptr;
    MTDeviceStartFunction deviceStart = nullptr;
    MTDeviceStopFunction deviceStop = nullptr;
    DeviceHasTouchpadFunction deviceHasTouchpad = nullptr;

    // The system's touchpad nodes, for telling why none can be read; tests replace it.
    std::function<std::vector<TouchpadNode>()> listTouchpads = [] {
        return systemTouchpads(QStringLiteral("/"));
    };
    // The input devices udev marks ID_INPUT_TOUCHPAD=1 under root (its sysfs and udev
    // database; a test bed may keep the property in the device's uevent file instead).
    static std::vector<TouchpadNode> systemTouchpads(const QString& root);

private:
    QString path_;
    bool loadAttempted_ = false;
    QString loadError_;
};

} // namespace dabswell
