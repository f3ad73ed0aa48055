#pragma once

#include <QObject>

namespace dabswell {

class UserDefaults;

// The application-wide settings. Nothing is cached: every read goes to the user defaults and
// every assignment writes at once, so all instances and direct readers of the keys agree.
class AppSettings : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTapEnabledKey = "tapEnabled";
    static constexpr const char* kHasCompletedOnboardingKey = "hasCompletedOnboarding";
    static constexpr const char* kPalmRejectionKey = "palmRejection";
    static constexpr const char* kPalmRejectionMaxAxisKey = "palmRejectionMaxAxis";
    // What the threshold's control can set; a stored value outside reads as the nearest end.
    static constexpr double kPalmRejectionMaxAxisMin = 8.0;
    static constexpr double kPalmRejectionMaxAxisMax = 25.0;
    static constexpr double kPalmRejectionMaxAxisDefault = 14.0;

    explicit AppSettings(QObject* parent = nullptr);
    explicit AppSettings(UserDefaults& defaults, QObject* parent = nullptr);

    // The store the settings live in; screens follow its announcements.
    UserDefaults& defaults() const { return defaults_; }
    // Whether the key the store announced is this setting's.
    static bool isKey(const QString& announced, const char* key) {
        return announced == QLatin1String(key);
    }

    bool tapEnabled() const;
    void setTapEnabled(bool enabled);
    bool hasCompletedOnboarding() const;
    void setHasCompletedOnboarding(bool completed);
    bool palmRejection() const;
    void setPalmRejection(bool enabled);
    double palmRejectionMaxAxis() const;
    void setPalmRejectionMaxAxis(double millimetres);

    // The palm rule: a tap wider than the threshold is dropped while palm rejection is on.
    bool rejectsAsPalm(double maxMajorAxis) const;

private:
    UserDefaults& defaults_;
};

} // namespace dabswell
