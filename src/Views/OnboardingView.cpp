#include "Views/OnboardingView.h"

#include "Views/PlaceholderView.h"

#include <QVBoxLayout>

namespace dabswell {

OnboardingView::OnboardingView(AppSettings& settings, PermissionsManager& permissions,
                               std::function<void()> onComplete, QWidget* parent)
    : QWidget(parent), settings_(settings), permissions_(permissions),
      onComplete_(std::move(onComplete)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new PlaceholderView(
        QStringLiteral("Welcome to Dabswell"),
        QStringLiteral("The walkthrough will guide you through the permissions here. Until then, "
                       "grant them in the Permissions section of the settings window."),
        this));
}

void OnboardingView::complete() {
    if (!onComplete_)
        return;
    auto action = std::move(onComplete_);
    onComplete_ = nullptr;
    action();
}

} // namespace dabswell
