#pragma once

#include "Platform/Clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <map>

class QAbstractEventDispatcher;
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
    // One timerfd watched by the event loop, armed a little ahead of the earliest precise work,
    // whose last microseconds are waited out on the spot: due to the microsecond, where Qt's
    // timers wake at whole milliseconds and a wake-up from idle lags. Falls back to schedule()
    // where no timerfd can be made.
    TimerId schedulePrecise(double delaySeconds, std::function<void()> work) override;
    TimerId scheduleRepeating(double intervalSeconds, std::function<void()> work) override;
    void cancel(TimerId id) override;

private:
    TimerId start(double seconds, bool repeating, std::function<void()> work);
    bool ensurePreciseTimer();
    void armPreciseTimer();
    void runDuePreciseWork();

    QElapsedTimer monotonic_;
    TimerId nextId_ = 1;
    std::map<TimerId, QTimer*> timers_;
    // Made once, on first use, for the event loop running then; the same descriptor serves
    // every precise timer, so scheduling one adds and removes nothing on the event loop.
    int preciseFd_ = -1;
    QSocketNotifier* preciseNotifier_ = nullptr;
    QPointer<QAbstractEventDispatcher> preciseDispatcher_;
    struct PreciseWork {
        TimerId id = 0;
        std::function<void()> work;
    };
    // By due time (CLOCK_MONOTONIC nanoseconds); equal times run in scheduling order.
    std::multimap<std::int64_t, PreciseWork> precise_;
};

} // namespace dabswell
