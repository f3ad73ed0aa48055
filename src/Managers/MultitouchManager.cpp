#include "Managers/MultitouchManager.h"

#include "Managers/MultitouchLibrary.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <cerrno>
#include <cmath>

namespace dabswell {

namespace {
// The started manager, for the library thread's posted work; read and written on the main
// thread only.
QPointer<MultitouchManager>& sharedManager() {
    static QPointer<MultitouchManager> manager;
    return manager;
}
} // namespace

MultitouchManager::MultitouchManager(Clock& clock, MultitouchLibrary& library, QObject* parent)
    : QObject(parent), clock_(clock), library_(library) {}

MultitouchManager::~MultitouchManager() {
    if (recheckTimer_)
        clock_.cancel(recheckTimer_);
    if (device_ && library_.deviceStop)
        library_.deviceStop(device_);
}

void MultitouchManager::start() {
    if (device_)
        return; // one device per manager
    startAttempted_ = true;
    library_.load();
    if (!library_.deviceCreateDefault || !library_.registerContactFrameCallback ||
        !library_.deviceStart) {
        Log::out(QStringLiteral("MultitouchManager: framework symbols not loaded"));
        refreshTouchpadStatus();
        return;
    }
    MTDeviceRef device = library_.deviceCreateDefault();
    if (!device) {
        Log::out(QStringLiteral("MultitouchManager: no multitouch device available"));
        refreshTouchpadStatus();
        return;
    }
    device_ = device;
    sharedManager() = this;
    library_.registerContactFrameCallback(device, &MultitouchManager::frameCallback);
    library_.deviceStart(device, 0);
    Log::out(QStringLiteral("MultitouchManager: started — listening for global trackpad touches"));
    refreshTouchpadStatus();
}

void MultitouchManager::refreshTouchpadStatus() {
    const bool readable =
        device_ && (!library_.deviceHasTouchpad || library_.deviceHasTouchpad(device_) != 0);
    TouchpadStatus status;
    if (!readable && library_.loadAttempted() && !library_.deviceCreateDefault) {
        // A broken install, not a missing pad: no later look can find one.
        status = {TouchpadStatus::Kind::libraryNotLoaded, QString(), library_.path(),
                  library_.loadError()};
    } else if (!readable) {
        status.kind = TouchpadStatus::Kind::notFound;
        for (const auto& node : library_.listTouchpads())
            if (node.readError == EACCES || node.readError == EPERM) {
                status = {TouchpadStatus::Kind::noPermission, node.devnode, {}, {}};
                break;
            }
    }
    // Looked for again while there is none; a working pad announces its loss itself.
    if (!readable && !recheckTimer_ && status.kind != TouchpadStatus::Kind::libraryNotLoaded)
        recheckTimer_ =
            clock_.scheduleRepeating(kTouchpadRecheckInterval, [this] { refreshTouchpadStatus(); });
    else if (readable && recheckTimer_) {
        clock_.cancel(recheckTimer_);
        recheckTimer_ = 0;
    }
    if (status == touchpadStatus_)
        return;
    touchpadStatus_ = status;
    emit touchpadStatusChanged();
}

// Library thread: copy the frame, hand it to the main thread, touch nothing else.
int MultitouchManager::frameCallback(int, MTFinger* contacts, int count, double, int) {
    std::vector<MTFinger> frame;
    if (contacts && count > 0)
        frame.assign(contacts, contacts + count);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    QMetaObject::invokeMethod(
        app,
        [frame = std::move(frame)] {
            if (MultitouchManager* manager = sharedManager().data())
                manager->processFingers(frame);
        },
        Qt::QueuedConnection);
    return 0;
}

MultitouchManager::StateClass MultitouchManager::classify(std::int32_t state) {
    switch (state) {
    case MTContactStateTouchDown:
    case MTContactStateTouching:
    case MTContactStateLingering:
        return StateClass::Touching;
    case MTContactStateLifting:
    case MTContactStateOutOfRange:
        return StateClass::Lifting;
    default: // not tracking, approaching, hovering, or a value no source sends
        return StateClass::Ignored;
    }
}

MultitouchManager::TouchTracking* MultitouchManager::tracking(std::int32_t id) {
    for (auto& [trackedId, touch] : activeTouches_)
        if (trackedId == id)
            return &touch;
    return nullptr;
}

void MultitouchManager::processFingers(std::span<const MTFinger> fingers) {
    const double now = clock_.uptime();
    present_.clear();
    nextLiveTouches_.clear();

    for (const MTFinger& finger : fingers) {
        const std::int32_t id = finger.identifier;
        present_.push_back(id);
        const double x = finger.normalized.pos.x;
        const double y = finger.normalized.pos.y;
        const double size = finger.size;
        const double major = finger.majorAxis;

        switch (classify(finger.state)) {
        case StateClass::Ignored:
            break;
        case StateClass::Touching:
            if (TouchTracking* touch = tracking(id)) {
                touch->maxSize = std::max(touch->maxSize, size);
                touch->maxMajorAxis = std::max(touch->maxMajorAxis, major);
            } else {
                activeTouches_.push_back({id, TouchTracking{now, x, y, size, major}});
            }
            nextLiveTouches_.push_back(LiveTouch{id, x, y});
            break;
        case StateClass::Lifting: {
            const auto it = std::find_if(activeTouches_.begin(), activeTouches_.end(),
                                         [id](const auto& entry) { return entry.first == id; });
            if (it == activeTouches_.end())
                break;
            const TouchTracking touch = it->second;
            activeTouches_.erase(it);
            const double duration = now - touch.beganAt;
            const double distance = std::hypot(x - touch.beganX, y - touch.beganY);
            if (duration < kMaxTapDuration && distance < kMaxTapDistance) {
                const TapInfo tap{x, y, duration, std::max(touch.maxSize, size),
                                  std::max(touch.maxMajorAxis, major)};
                lastTap_ = tap;
                emit lastTapChanged();
                if (onTap_)
                    onTap_(tap);
            }
            break;
        }
        }
    }

    // A finger that vanished without a lifting record ends without a tap.
    std::erase_if(activeTouches_, [this](const auto& entry) {
        return std::find(present_.begin(), present_.end(), entry.first) == present_.end();
    });

    std::swap(liveTouches_, nextLiveTouches_);
    emit liveTouchesChanged();
    // The library ends the fingers of a touchpad that went away with an empty frame.
    if (fingers.empty() && startAttempted_)
        refreshTouchpadStatus();
}

} // namespace dabswell
