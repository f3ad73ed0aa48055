#pragma once

#include "Models/TapSample.h"
#include "Platform/Clock.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <vector>

namespace dabswell {

// Counts down, then captures the next tap(s) the coordinator hands over as samples.
// Main thread only.
class PositionRecorder : public QObject {
    Q_OBJECT
public:
    explicit PositionRecorder(Clock& clock, QObject* parent = nullptr);
    ~PositionRecorder() override;

    bool isRecording() const { return phase_ == Phase::capturing; }
    bool isCountingDown() const { return phase_ == Phase::countingDown; }
    std::int64_t countdownSeconds() const { return countdownSeconds_; }
    bool isComplete() const { return phase_ == Phase::complete; }
    std::int64_t samplesNeeded() const { return samplesNeeded_; }
    const std::vector<TapSample>& capturedSamples() const { return capturedSamples_; }
    const std::optional<TapSample>& lastSample() const { return lastSample_; }

    // Set from outside by the binding editor before a recording.
    void setCapturedSamples(std::vector<TapSample> samples);
    void setLastSample(std::optional<TapSample> sample);

    void start(std::int64_t countdown);
    // True when the recorder took the tap (captured, or swallowed during the countdown).
    bool captureTap(double x, double y);
    void cancel();
    void reset();

signals:
    void isRecordingChanged();
    void isCountingDownChanged();
    void countdownSecondsChanged();
    void isCompleteChanged();
    void samplesNeededChanged();
    void capturedSamplesChanged();
    void lastSampleChanged();

private:
    // Exactly one at a time; each but idle is published as its own flag.
    enum class Phase { idle, countingDown, capturing, complete };

    void tickCountdown(std::uint64_t generation);
    void beginCapture();
    void stopTimer();
    // Back to idle with no samples and no countdown: what cancel and reset share.
    void stop();
    void setPhase(Phase next);
    void announce(Phase phase);
    void setCountdownSeconds(std::int64_t value);
    void setSamplesNeeded(std::int64_t value);

    Clock& clock_;
    Phase phase_ = Phase::idle;
    std::int64_t countdownSeconds_ = 0;
    std::int64_t samplesNeeded_ = 3;
    std::vector<TapSample> capturedSamples_;
    std::optional<TapSample> lastSample_;
    std::optional<Clock::TimerId> countdownTimer_;
    // Ticks queued by an earlier countdown carry an older generation and do nothing.
    std::uint64_t timerGeneration_ = 0;
};

} // namespace dabswell
