#include "Models/AppSettings.h"

#include "Platform/UserDefaults.h"

#include <algorithm>
#include <cmath>

namespace dabswell {

namespace {
QString key(const char* k) {
    return QString::fromLatin1(k);
}

bool boolOr(const UserDefaults& d, const char* k, bool fallback) {
    return d.object(key(k)) ? d.boolForKey(key(k)) : fallback;
}
} // namespace

AppSettings::AppSettings(QObject* parent) : AppSettings(UserDefaults::standard(), parent) {}

AppSettings::AppSettings(UserDefaults& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {}

bool AppSettings::tapEnabled() const {
    return boolOr(defaults_, kTapEnabledKey, true);
}
void AppSettings::setTapEnabled(bool enabled) {
    defaults_.set(key(kTapEnabledKey), enabled);
}

bool AppSettings::hasCompletedOnboarding() const {
    return boolOr(defaults_, kHasCompletedOnboardingKey, false);
}
void AppSettings::setHasCompletedOnboarding(bool completed) {
    defaults_.set(key(kHasCompletedOnboardingKey), completed);
}

bool AppSettings::palmRejection() const {
    return boolOr(defaults_, kPalmRejectionKey, true);
}
void AppSettings::setPalmRejection(bool enabled) {
    defaults_.set(key(kPalmRejectionKey), enabled);
}

double AppSettings::palmRejectionMaxAxis() const {
    // A value that is not a number reads as absent, never as 0 (which would reject every tap);
    // one out of the control's range as the nearest value it can set, so a hand-edited -5 does
    // not reject every tap either, nor 1e308 make a label hundreds of digits wide.
    const auto stored = defaults_.numberForKey(key(kPalmRejectionMaxAxisKey));
    if (!stored || !std::isfinite(*stored))
        return kPalmRejectionMaxAxisDefault;
    return std::clamp(*stored, kPalmRejectionMaxAxisMin, kPalmRejectionMaxAxisMax);
}
void AppSettings::setPalmRejectionMaxAxis(double millimetres) {
    defaults_.set(key(kPalmRejectionMaxAxisKey), millimetres);
}

bool AppSettings::rejectsAsPalm(double maxMajorAxis) const {
    return palmRejection() && maxMajorAxis > palmRejectionMaxAxis();
}

} // namespace dabswell
