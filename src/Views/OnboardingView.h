#pragma once

#include <QWidget>
#include <functional>

namespace dabswell {

class AppSettings;
class PermissionsManager;

// The first-run walkthrough's content. For now it shows its title and a short note; the steps
// come later. complete() is what its last step's confirmation calls.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    OnboardingView(AppSettings& settings, PermissionsManager& permissions,
                   std::function<void()> onComplete, QWidget* parent = nullptr);

    int currentStep() const { return currentStep_; }
    int totalSteps() const { return totalSteps_; }
    // Runs the completion action once.
    void complete();

private:
    AppSettings& settings_;
    PermissionsManager& permissions_;
    std::function<void()> onComplete_;
    int currentStep_ = 0;
    int totalSteps_ = 3;
};

} // namespace dabswell
