#pragma once

#include "Models/TapAction.h"
#include "Models/TapSample.h"
#include "Platform/Date.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>
#include <vector>

namespace dabswell {

// One binding: a recorded spot and what a tap there fires.
struct TapPositionMapping {
    QUuid id;
    QString name;
    TapAction action = TapAction::none;
    std::optional<QString> appName;
    std::optional<QString> windowTitle;
    std::optional<std::uint32_t> targetWindowID;
    std::vector<TapSample> samples;
    std::optional<Date> lastRecordedAt;
    double matchTolerance = 1.0;
    std::optional<double> explicitMatchRadius;
    double minimumPressure = 0.0;
    bool requireClick = false;
    double clickForce = 0.6;

    // Recorded = has at least one sample; only recorded bindings can match.
    bool isRecorded() const { return !samples.empty(); }
    // Distance from the point to the closest sample; infinity when there are none.
    double nearestDistance(TapSample point) const;
    // The radius of the acceptance zone around each sample, in touchpad units.
    double matchRadius() const;
    // The mean of the samples: where the binding is drawn, and what decides between
    // overlapping zones. Only meaningful for a recorded binding.
    TapSample centre() const;
    // One line for the log: verdict, nearest distance, radius, sample count, tolerance.
    QString diagnose(TapSample point) const;

    friend bool operator==(const TapPositionMapping&, const TapPositionMapping&) = default;
};

} // namespace dabswell
