#include "Platform/SystemClock.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>

#include <sys/timerfd.h>
#include <unistd.h>

namespace dabswell {

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

SystemClock::SystemClock() {
    monotonic_.start();
}

SystemClock::~SystemClock() {
    for (auto& [id, timer] : timers_)
        delete timer;
    for (auto& [id, timer] : preciseTimers_) {
        delete timer.notifier;
        ::close(timer.fd);
    }
}

Date SystemClock::now() const {
    return Date::fromUnixSeconds(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

double SystemClock::uptime() const {
    return static_cast<double>(monotonic_.nsecsElapsed()) / 1e9;
}

Clock::TimerId SystemClock::schedule(double delaySeconds, std::function<void()> work) {
    return start(delaySeconds, false, std::move(work));
}

Clock::TimerId SystemClock::schedulePrecise(double delaySeconds, std::function<void()> work) {
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        return schedule(delaySeconds, std::move(work));
    // A zero value would disarm the timer: the shortest delay is one nanosecond.
    const long long ns = std::max(1LL, std::llround(std::max(0.0, delaySeconds) * 1e9));
    itimerspec due{};
    due.it_value.tv_sec = static_cast<time_t>(ns / 1000000000LL);
    due.it_value.tv_nsec = static_cast<long>(ns % 1000000000LL);
    if (::timerfd_settime(fd, 0, &due, nullptr) != 0) {
        ::close(fd);
        return schedule(delaySeconds, std::move(work));
    }
    const TimerId id = nextId_++;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, this,
                     [this, id, work = std::move(work)] {
                         cancel(id);
                         work();
                     });
    preciseTimers_[id] = {fd, notifier};
    return id;
}

Clock::TimerId SystemClock::scheduleRepeating(double intervalSeconds, std::function<void()> work) {
    return start(intervalSeconds, true, std::move(work));
}

Clock::TimerId SystemClock::start(double seconds, bool repeating, std::function<void()> work) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    timer->setInterval(static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0)));
    QObject::connect(timer, &QTimer::timeout, this, [this, id, repeating, work = std::move(work)] {
        if (!repeating)
            cancel(id);
        work();
    });
    timers_[id] = timer;
    timer->start();
    return id;
}

void SystemClock::cancel(TimerId id) {
    if (const auto precise = preciseTimers_.find(id); precise != preciseTimers_.end()) {
        // Off the event loop before the descriptor goes; deleted later, as it may be inside
        // its own activation.
        precise->second.notifier->setEnabled(false);
        precise->second.notifier->deleteLater();
        ::close(precise->second.fd);
        preciseTimers_.erase(precise);
        return;
    }
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater(); // may be inside its own timeout
    timers_.erase(it);
}

} // namespace dabswell
