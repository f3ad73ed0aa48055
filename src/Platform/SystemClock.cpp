#include "Platform/SystemClock.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <cmath>
#include <ctime>

#include <sys/timerfd.h>
#include <unistd.h>

namespace dabswell {

namespace {
// Waking the event loop from idle takes tens of microseconds, more on a busy or virtual
// machine: the timer expires this much early and the rest is waited out on the spot.
constexpr std::int64_t kWakeAheadNs = 200000;

std::int64_t monotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}
} // namespace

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
    delete preciseNotifier_;
    if (preciseFd_ >= 0)
        ::close(preciseFd_);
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
    if (!ensurePreciseTimer())
        return schedule(delaySeconds, std::move(work));
    const std::int64_t ns = std::llround(std::max(0.0, delaySeconds) * 1e9);
    const TimerId id = nextId_++;
    const auto it = precise_.emplace(monotonicNs() + ns, PreciseWork{id, std::move(work)});
    if (it == precise_.begin())
        armPreciseTimer();
    return id;
}

bool SystemClock::ensurePreciseTimer() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    if (preciseNotifier_ && preciseDispatcher_ == dispatcher)
        return true;
    // A new event loop (the old one gone): the descriptor is watched there from now on.
    delete preciseNotifier_;
    preciseNotifier_ = nullptr;
    if (preciseFd_ < 0)
        preciseFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (preciseFd_ < 0)
        return false;
    preciseDispatcher_ = dispatcher;
    preciseNotifier_ = new QSocketNotifier(preciseFd_, QSocketNotifier::Read);
    QObject::connect(preciseNotifier_, &QSocketNotifier::activated, this,
                     [this] { runDuePreciseWork(); });
    armPreciseTimer();
    return true;
}

// Armed for the wake-up ahead of the earliest work, or disarmed when there is none. A time
// already past expires at once.
void SystemClock::armPreciseTimer() {
    itimerspec due{};
    if (!precise_.empty()) {
        const std::int64_t at = std::max<std::int64_t>(1, precise_.begin()->first - kWakeAheadNs);
        due.it_value.tv_sec = static_cast<time_t>(at / 1000000000LL);
        due.it_value.tv_nsec = static_cast<long>(at % 1000000000LL);
    }
    ::timerfd_settime(preciseFd_, TFD_TIMER_ABSTIME, &due, nullptr);
}

// One piece of work per expiry: the timer is armed for the next before this one runs, so work
// that runs an event loop of its own does not hold up the next, and work due at the same time
// follows on the next turn of the loop.
void SystemClock::runDuePreciseWork() {
    std::uint64_t expirations = 0;
    (void)!::read(preciseFd_, &expirations, sizeof expirations);
    const auto first = precise_.begin();
    if (first == precise_.end() || first->first - kWakeAheadNs > monotonicNs()) {
        armPreciseTimer(); // what it was armed for was cancelled
        return;
    }
    while (monotonicNs() < first->first) {
    }
    const std::function<void()> work = std::move(first->second.work);
    precise_.erase(first);
    armPreciseTimer();
    work();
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
    for (auto precise = precise_.begin(); precise != precise_.end(); ++precise) {
        if (precise->second.id != id)
            continue;
        // A timer left armed for it finds nothing due and arms itself for the next.
        precise_.erase(precise);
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
