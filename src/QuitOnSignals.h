#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace dabswell {

// SIGTERM, SIGINT and SIGHUP (the terminal that started it closed) end the program as "Quit
// Dabswell" does: the signal only wakes the event loop, which then runs quit, so every clean-up
// of a normal quit runs. One per process.
class QuitOnSignals : public QObject {
public:
    explicit QuitOnSignals(std::function<void()> quit, QObject* parent = nullptr);
    ~QuitOnSignals() override;

private:
    std::function<void()> quit_;
    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace dabswell
