#include "support/Bindings.h"

#include <QUuid>

namespace dabswell::test {

TapPositionMapping binding(const QString& name, TapAction action, std::vector<TapSample> samples,
                           std::optional<double> explicitRadius, double tolerance) {
    TapPositionMapping m;
    m.id = QUuid::createUuid();
    m.name = name;
    m.action = action;
    m.samples = std::move(samples);
    m.explicitMatchRadius = explicitRadius;
    m.matchTolerance = tolerance;
    return m;
}

TapPositionMapping binding(const QString& name, std::vector<TapSample> samples,
                           std::optional<double> explicitRadius, double tolerance) {
    return binding(name, TapAction::none, std::move(samples), explicitRadius, tolerance);
}

} // namespace dabswell::test
