#pragma once

#include "Platform/Clock.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace dabswell::test {

// Virtual time in whole milliseconds. Work runs only inside advance(), in due order, with the
// clock set to each item's due time while it runs.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(Date start = Date{788918400.0}); // 2026-01-01T00:00:00Z

    Date now() const override;
    double uptime() const override;
    TimerId schedule(double delaySeconds, std::function<void()> work) override;
    TimerId scheduleRepeating(double intervalSeconds, std::function<void()> work) override;
    void cancel(TimerId id) override;

    // Moves time forward, running everything that falls due (also work scheduled meanwhile).
    void advance(double seconds);
    void advanceMs(std::int64_t ms);
    // Runs what is due now (zero delays) without moving time.
    void runDue() { advanceMs(0); }

    std::int64_t elapsedMs() const { return nowMs_; }
    std::size_t pendingCount() const { return tasks_.size(); }
    bool isPending(TimerId id) const;

private:
    struct Task {
        std::int64_t dueMs;
        std::int64_t intervalMs; // 0 = one-shot
        std::function<void()> work;
    };
    static std::int64_t toMs(double seconds);

    Date start_;
    std::int64_t nowMs_ = 0;
    TimerId nextId_ = 1;
    std::map<TimerId, Task> tasks_;
};

} // namespace dabswell::test
