#pragma once

#include "Platform/Clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <map>

class QSocketNotifier;
class QTimer;

namespace dabswell {

class SystemClock final : public QObject, public Clock {
    Q_OBJECT
public:
    SystemClock();
    ~SystemClock() override;

    Date now() const override;
    double uptime() const override;
    TimerId schedule(double delaySeconds, std::function<void()> work) override;
    // A timerfd watched by the event loop: due to the nanosecond, where Qt's timers wake at
    // whole milliseconds. Falls back to schedule() where no timerfd can be made.
    TimerId schedulePrecise(double delaySeconds, std::function<void()> work) override;
    TimerId scheduleRepeating(double intervalSeconds, std::function<void()> work) override;
    void cancel(TimerId id) override;

private:
    TimerId start(double seconds, bool repeating, std::function<void()> work);

    QElapsedTimer monotonic_;
    TimerId nextId_ = 1;
    std::map<TimerId, QTimer*> timers_;
    struct PreciseTimer {
        int fd = -1;
        QSocketNotifier* notifier = nullptr;
    };
    std::map<TimerId, PreciseTimer> preciseTimers_;
};

} // namespace dabswell
