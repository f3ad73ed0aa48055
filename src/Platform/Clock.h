#pragma once

#include "Platform/Date.h"

#include <cstdint>
#include <functional>

namespace dabswell {

// The one seam for time: every "now", interval and delay goes through a Clock, so tests run
// countdowns, polls and deferred work in virtual time. Work runs on the main event loop.
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    // Wall-clock time, for stored dates.
    virtual Date now() const = 0;
    // Monotonic seconds, for intervals.
    virtual double uptime() const = 0;

    // One-shot work after delaySeconds (0 = next turn of the loop).
    virtual TimerId schedule(double delaySeconds, std::function<void()> work) = 0;
    // One-shot work whose moment the user feels (an action after a tap): a real clock wakes for
    // it at the due time itself, not at the event loop's next whole millisecond. Cancelled with
    // cancel() like the others.
    virtual TimerId schedulePrecise(double delaySeconds, std::function<void()> work) {
        return schedule(delaySeconds, std::move(work));
    }
    // Repeating work every intervalSeconds, first run one interval from now.
    virtual TimerId scheduleRepeating(double intervalSeconds, std::function<void()> work) = 0;
    // Cancelling an unknown or finished id does nothing; safe from inside the work itself.
    virtual void cancel(TimerId id) = 0;

    // The real clock on the Qt event loop of the main thread.
    static Clock& system();
};

} // namespace dabswell
