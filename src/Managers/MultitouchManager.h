#pragma once

#include "MultitouchSupport/MTContact.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace dabswell {

class Clock;
class MultitouchLibrary;

// Reads the touchpad's contact frames from the multitouch library, recognises short, still
// touches as taps and publishes the fingers touching now. Main thread only; the library's
// thread only copies a frame and posts it here.
class MultitouchManager : public QObject {
    Q_OBJECT
public:
    struct TapInfo {
        double x = 0.0;
        double y = 0.0;
        double duration = 0.0;
        double maxSize = 0.0;
        double maxMajorAxis = 0.0;
        friend bool operator==(const TapInfo&, const TapInfo&) = default;
    };

    struct LiveTouch {
        std::int32_t id = 0;
        double x = 0.0;
        double y = 0.0;
        friend bool operator==(const LiveTouch&, const LiveTouch&) = default;
    };

    // Whether the library can read a touchpad now, and if not, why.
    struct TouchpadStatus {
        enum class Kind { readable, notFound, noPermission, libraryNotLoaded };
        Kind kind = Kind::readable;
        QString devnode; // the node this user may not read, for noPermission
        // For libraryNotLoaded: where the touchpad library was looked for, and why it failed.
        QString libraryPath;
        QString libraryError;
        friend bool operator==(const TouchpadStatus&, const TouchpadStatus&) = default;
    };

    using TapCallback = std::function<void(const TapInfo&)>;

    // How often a missing touchpad is looked for again.
    static constexpr double kTouchpadRecheckInterval = 2.0;

    static constexpr double kMaxTapDuration = 0.5;
    static constexpr double kMaxTapDistance = 0.05;

    // The program passes the system clock and the process-wide library.
    MultitouchManager(Clock& clock, MultitouchLibrary& library, QObject* parent = nullptr);
    ~MultitouchManager() override;

    // Called for every recognised tap, synchronously inside the frame processing.
    void setOnTap(TapCallback callback) { onTap_ = std::move(callback); }

    // Loads the library (once per process), opens the touchpad and starts delivery.
    void start();
    bool isStarted() const { return device_ != nullptr; }

    // Readable until start() has found otherwise.
    const TouchpadStatus& touchpadStatus() const { return touchpadStatus_; }

    const std::optional<TapInfo>& lastTap() const { return lastTap_; }
    const std::vector<LiveTouch>& liveTouches() const { return liveTouches_; }

    // One contact frame, with "now" taken once for all of its records. Frames from the library
    // arrive here; tests call it directly.
    void processFingers(std::span<const MTFinger> fingers);

signals:
    void lastTapChanged();
    void touchpadStatusChanged();
    void liveTouchesChanged();

private:
    struct TouchTracking {
        double beganAt = 0.0; // monotonic seconds
        double beganX = 0.0;
        double beganY = 0.0;
        double maxSize = 0.0;
        double maxMajorAxis = 0.0;
    };
    enum class StateClass { Touching, Lifting, Ignored };
    static StateClass classify(std::int32_t state);
    static int frameCallback(int device, MTFinger* contacts, int count, double timestamp,
                             int frame);
    TouchTracking* tracking(std::int32_t id);
    void refreshTouchpadStatus();

    Clock& clock_;
    MultitouchLibrary& library_;
    TapCallback onTap_;
    std::optional<TapInfo> lastTap_;
    std::vector<LiveTouch> liveTouches_;
    // Fingers being followed; a handful at most, so a flat list beats a hash map.
    std::vector<std::pair<std::int32_t, TouchTracking>> activeTouches_;
    // Scratch buffers kept across frames so a frame allocates nothing once warmed up.
    std::vector<std::int32_t> present_;
    std::vector<LiveTouch> nextLiveTouches_;
    MTDeviceRef device_ = nullptr;
    bool startAttempted_ = false;
    TouchpadStatus touchpadStatus_;
    std::uint64_t recheckTimer_ = 0;
};

} // namespace dabswell
