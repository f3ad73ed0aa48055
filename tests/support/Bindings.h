#pragma once

#include "Models/TapAction.h"
#include "Models/TapPositionMapping.h"

#include <QString>
#include <optional>
#include <vector>

namespace dabswell::test {

// A binding as the tests and benches build one: a fresh id, the name, and only the fields a case
// needs; the rest keep the type's defaults. Without an action it is none, so `binding(name, {})`
// means the same whichever form is picked.
TapPositionMapping binding(const QString& name, TapAction action,
                           std::vector<TapSample> samples = {},
                           std::optional<double> explicitRadius = std::nullopt,
                           double tolerance = 1.0);
TapPositionMapping binding(const QString& name, std::vector<TapSample> samples = {},
                           std::optional<double> explicitRadius = std::nullopt,
                           double tolerance = 1.0);

} // namespace dabswell::test
