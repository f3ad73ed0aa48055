#pragma once

#include <functional>
#include <memory>

namespace dabswell {

// A session-wide observer of input events. It only watches: every event reaches its target
// unchanged. The callback runs on the main thread.
class EventTap {
public:
    enum class Event {
        LeftMouseDown,
        // The system switched the tap off; it stays off until setEnabled(true).
        DisabledByTimeout,
        DisabledByUserInput,
    };
    using Callback = std::function<void(Event)>;

    virtual ~EventTap() = default;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;
};

// Creates event taps; the coordinator asks for the left-mouse-down one.
class EventTapSource {
public:
    virtual ~EventTapSource() = default;
    // Taps start enabled. Null when no tap can be created (no display, no input extension, no
    // permission); a later call may succeed.
    virtual std::unique_ptr<EventTap> createLeftMouseDownTap(EventTap::Callback callback) = 0;
};

} // namespace dabswell
