#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace dabswell {

class AppSettings;
class OnboardingPermissionsPage;
class OnboardingSummaryRow;
class PermissionsManager;
class StepDots;
class UserDefaults;

// The first-run walkthrough's content: a welcome page, the permissions step and a closing
// summary, one at a time above a footer with the step dots and Back / Skip / Next. Confirming
// the last step marks the walkthrough completed and hands back to its owner.
class OnboardingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 540;
    static constexpr int kMinimumHeight = 480;

    // defaults: the store the completion flag is also written to directly.
    OnboardingView(AppSettings& settings, PermissionsManager& permissions, UserDefaults& defaults,
                   std::function<void()> onComplete, int currentStep = 0, int totalSteps = 3,
                   QWidget* parent = nullptr);

    int currentStep() const { return currentStep_; }
    int totalSteps() const { return totalSteps_; }
    void previousStep();
    void nextStep();
    // What confirming the last step does: the completion flag, then the completion action
    // (at most once).
    void complete();

    QWidget* page() const { return page_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setStep(int step);
    void showStep();
    void recheckPermissions();
    void refreshDonePage();
    QWidget* welcomeStep();
    QWidget* doneStep();
    QWidget* featureItem(const QString& text, QWidget* parent);
    QWidget* makeFooter();

    AppSettings& settings_;
    PermissionsManager& permissions_;
    UserDefaults& defaults_;
    std::function<void()> onComplete_;
    int currentStep_;
    int totalSteps_;

    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* holderLayout_ = nullptr;
    QWidget* container_ = nullptr;
    QWidget* page_ = nullptr;
    OnboardingSummaryRow* accessibilitySummary_ = nullptr;
    OnboardingSummaryRow* screenRecordingSummary_ = nullptr;
    StepDots* dots_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* primary_ = nullptr;
};

} // namespace dabswell
