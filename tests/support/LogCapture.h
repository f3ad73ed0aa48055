#pragma once

#include "Platform/Log.h"

#include <QString>
#include <QStringList>
#include <mutex>

namespace dabswell::test {

// Collects every diagnostic line while it lives, per stream.
class LogCapture {
public:
    LogCapture() {
        previous_ = Log::setSink([this](Log::Stream s, const QString& line) {
            std::lock_guard lock(mutex_);
            (s == Log::Stream::Out ? out_ : err_).push_back(line);
        });
    }
    ~LogCapture() { Log::setSink(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList out() const {
        std::lock_guard lock(mutex_);
        return out_;
    }
    QStringList err() const {
        std::lock_guard lock(mutex_);
        return err_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        out_.clear();
        err_.clear();
    }

private:
    mutable std::mutex mutex_;
    QStringList out_;
    QStringList err_;
    Log::Sink previous_;
};

} // namespace dabswell::test
