#pragma once

#include "Models/Date.h"
#include "Models/TapAction.h"
#include "Models/TapSample.h"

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

    friend bool operator==(const TapPositionMapping&, const TapPositionMapping&) = default;
};

} // namespace dabswell
