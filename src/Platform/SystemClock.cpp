#include "Platform/SystemClock.h"

#include <QDateTime>
#include <QTimer>
#include <cmath>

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
    const auto it = timers_.find(id);
    if (it == timers_.end())
        return;
    it->second->stop();
    it->second->deleteLater(); // may be inside its own timeout
    timers_.erase(it);
}

} // namespace dabswell
