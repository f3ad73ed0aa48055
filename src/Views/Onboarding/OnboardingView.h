#pragma once

#include <QWidget>
#include <functional>

class QPushButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace dabswell {

class AppSettings;
class MultitouchManager;
class SymbolLabel;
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
    // From now on the permissions and done steps say so while this touchpad cannot be read.
    void showTouchpadNotices(const MultitouchManager& trackpad);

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
    const MultitouchManager* trackpad_ = nullptr;
    SymbolLabel* doneSymbol_ = nullptr;
    QLabel* doneHeading_ = nullptr;
    QLabel* doneSubtitle_ = nullptr;
    OnboardingSummaryRow* accessibilitySummary_ = nullptr;
    OnboardingSummaryRow* screenRecordingSummary_ = nullptr;
    StepDots* dots_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* skip_ = nullptr;
    QPushButton* primary_ = nullptr;
};

} // namespace dabswell
