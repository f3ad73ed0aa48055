#pragma once

#include "Platform/Clock.h"

#include <QElapsedTimer>
#include <QObject>
#include <map>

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
    TimerId scheduleRepeating(double intervalSeconds, std::function<void()> work) override;
    void cancel(TimerId id) override;

private:
    TimerId start(double seconds, bool repeating, std::function<void()> work);

    QElapsedTimer monotonic_;
    TimerId nextId_ = 1;
    std::map<TimerId, QTimer*> timers_;
};

} // namespace dabswell
