#include "support/VirtualClock.h"

#include <algorithm>
#include <cmath>

namespace dabswell::test {

VirtualClock::VirtualClock(Date start) : start_(start) {}

std::int64_t VirtualClock::toMs(double seconds) {
    return std::max<std::int64_t>(0, std::llround(seconds * 1000.0));
}

Date VirtualClock::now() const {
    return Date{start_.secondsSinceReferenceDate + static_cast<double>(nowMs_) / 1000.0};
}

double VirtualClock::uptime() const {
    return 1000.0 + static_cast<double>(nowMs_) / 1000.0;
}

Clock::TimerId VirtualClock::schedule(double delaySeconds, std::function<void()> work) {
    const TimerId id = nextId_++;
    tasks_[id] = Task{nowMs_ + toMs(delaySeconds), 0, std::move(work)};
    return id;
}

Clock::TimerId VirtualClock::scheduleRepeating(double intervalSeconds, std::function<void()> work) {
    const TimerId id = nextId_++;
    const std::int64_t interval = std::max<std::int64_t>(1, toMs(intervalSeconds));
    tasks_[id] = Task{nowMs_ + interval, interval, std::move(work)};
    return id;
}

void VirtualClock::cancel(TimerId id) {
    tasks_.erase(id);
}

bool VirtualClock::isPending(TimerId id) const {
    return tasks_.count(id) != 0;
}

void VirtualClock::advance(double seconds) {
    advanceMs(toMs(seconds));
}

void VirtualClock::advanceMs(std::int64_t ms) {
    const std::int64_t target = nowMs_ + ms;
    for (;;) {
        // Earliest due task; ties run in the order they were scheduled.
        auto next = tasks_.end();
        for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
            if (it->second.dueMs <= target &&
                (next == tasks_.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        if (next == tasks_.end())
            break;
        const TimerId id = next->first;
        nowMs_ = std::max(nowMs_, next->second.dueMs);
        std::function<void()> work = next->second.work;
        if (next->second.intervalMs > 0)
            next->second.dueMs += next->second.intervalMs;
        else
            tasks_.erase(next);
        work(); // may schedule or cancel, including itself
        (void)id;
    }
    nowMs_ = target;
}

} // namespace dabswell::test
