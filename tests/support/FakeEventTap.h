#pragma once

#include "Platform/EventTap.h"

#include <memory>

namespace dabswell::test {

// An event tap a test drives by hand: click(), or the system switching it off.
class FakeEventTap final : public EventTap {
public:
    explicit FakeEventTap(Callback callback) : callback_(std::move(callback)) {}

    void setEnabled(bool enabled) override {
        enabled_ = enabled;
        ++setEnabledCalls;
    }
    bool isEnabled() const override { return enabled_; }

    // A left press reaches the callback only while the tap is on, as with a real tap.
    void click() {
        if (enabled_ && callback_)
            callback_(Event::LeftMouseDown);
    }
    void disableBySystem(Event reason = Event::DisabledByTimeout) {
        enabled_ = false;
        if (callback_)
            callback_(reason);
    }

    int setEnabledCalls = 0;

private:
    Callback callback_;
    bool enabled_ = true; // taps start enabled, as the platform creates them
};

// Hands out FakeEventTaps, or nothing while creation is set to fail.
class FakeEventTapSource final : public EventTapSource {
public:
    std::unique_ptr<EventTap> createLeftMouseDownTap(EventTap::Callback callback) override {
        ++createCalls;
        if (failCreation)
            return nullptr;
        auto tap = std::make_unique<FakeEventTap>(std::move(callback));
        lastTap = tap.get();
        return tap;
    }

    bool failCreation = false;
    int createCalls = 0;
    FakeEventTap* lastTap = nullptr; // owned by whoever asked for it
};

} // namespace dabswell::test
