#include "Managers/PositionRecorder.h"

#include "Platform/CFormat.h"
#include "Platform/Log.h"

#include <QPointer>
#include <algorithm>

namespace dabswell {

PositionRecorder::PositionRecorder(Clock& clock, QObject* parent)
    : QObject(parent), clock_(clock) {}

PositionRecorder::~PositionRecorder() {
    stopTimer();
}

void PositionRecorder::setCapturedSamples(std::vector<TapSample> samples) {
    if (samples == capturedSamples_)
        return;
    capturedSamples_ = std::move(samples);
    emit capturedSamplesChanged();
}

void PositionRecorder::setLastSample(std::optional<TapSample> sample) {
    if (sample == lastSample_)
        return;
    lastSample_ = sample;
    emit lastSampleChanged();
}

void PositionRecorder::start(std::int64_t countdown) {
    setSamplesNeeded(static_cast<std::int64_t>(capturedSamples_.size()) + 1);
    setLastSample(std::nullopt);
    setPhase(Phase::countingDown);
    setCountdownSeconds(std::max<std::int64_t>(0, countdown));
    Log::out(QStringLiteral("PositionRecorder: starting countdown (%1s) for sample #%2")
                 .arg(countdownSeconds_)
                 .arg(samplesNeeded_));
    stopTimer();
    if (countdownSeconds_ == 0) {
        beginCapture();
        return;
    }
    const std::uint64_t generation = timerGeneration_;
    QPointer<PositionRecorder> self(this);
    countdownTimer_ = clock_.scheduleRepeating(1.0, [this, self, generation] {
        // Each firing defers the tick once more onto the main loop.
        clock_.schedule(0.0, [self, generation] {
            if (self)
                self->tickCountdown(generation);
        });
    });
}

void PositionRecorder::tickCountdown(std::uint64_t generation) {
    if (phase_ != Phase::countingDown || generation != timerGeneration_)
        return;
    setCountdownSeconds(countdownSeconds_ - 1);
    if (countdownSeconds_ < 1) {
        stopTimer();
        beginCapture();
    }
}

void PositionRecorder::beginCapture() {
    setPhase(Phase::capturing);
    Log::out(QStringLiteral("PositionRecorder: countdown finished — capturing %1 samples now")
                 .arg(samplesNeeded_));
}

bool PositionRecorder::captureTap(double x, double y) {
    if (phase_ == Phase::countingDown) {
        Log::out(QStringLiteral("PositionRecorder: ignoring tap during countdown"));
        return true;
    }
    if (phase_ != Phase::capturing)
        return false;
    const TapSample sample{x, y};
    capturedSamples_.push_back(sample);
    emit capturedSamplesChanged();
    setLastSample(sample);
    const auto count = static_cast<std::int64_t>(capturedSamples_.size());
    Log::out(QStringLiteral("PositionRecorder: captured %1/%2 — x=%3 y=%4")
                 .arg(count)
                 .arg(samplesNeeded_)
                 .arg(cformat("%.4f", x), cformat("%.4f", y)));
    if (count < samplesNeeded_)
        return true;
    setPhase(Phase::complete);
    Log::out(QStringLiteral("PositionRecorder: complete with %1 samples").arg(count));
    return true;
}

void PositionRecorder::cancel() {
    stop();
    Log::out(QStringLiteral("PositionRecorder: cancelled"));
}

void PositionRecorder::reset() {
    stop();
    setLastSample(std::nullopt);
}

void PositionRecorder::stop() {
    stopTimer();
    setPhase(Phase::idle);
    setCountdownSeconds(0);
    setCapturedSamples({});
}

void PositionRecorder::stopTimer() {
    ++timerGeneration_;
    if (countdownTimer_) {
        clock_.cancel(*countdownTimer_);
        countdownTimer_.reset();
    }
}

void PositionRecorder::setPhase(Phase next) {
    const Phase previous = phase_;
    if (previous == next)
        return;
    phase_ = next;
    // The flag that ends is announced before the one that begins, except that a recording
    // announces its completion before the end of its capture.
    if (next == Phase::complete) {
        announce(next);
        announce(previous);
    } else {
        announce(previous);
        announce(next);
    }
}

void PositionRecorder::announce(Phase phase) {
    switch (phase) {
    case Phase::idle:
        break;
    case Phase::countingDown:
        emit isCountingDownChanged();
        break;
    case Phase::capturing:
        emit isRecordingChanged();
        break;
    case Phase::complete:
        emit isCompleteChanged();
        break;
    }
}

void PositionRecorder::setCountdownSeconds(std::int64_t value) {
    if (countdownSeconds_ == value)
        return;
    countdownSeconds_ = value;
    emit countdownSecondsChanged();
}

void PositionRecorder::setSamplesNeeded(std::int64_t value) {
    if (samplesNeeded_ == value)
        return;
    samplesNeeded_ = value;
    emit samplesNeededChanged();
}

} // namespace dabswell
