#include "Views/Onboarding/OnboardingView.h"

#include "Managers/MultitouchManager.h"
#include "Managers/PermissionsManager.h"
#include "Models/AppSettings.h"
#include "Platform/UserDefaults.h"
#include "Views/General/TouchpadNotice.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Labels.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Onboarding/OnboardingPermissionsPage.h"
#include "Views/Onboarding/OnboardingSummaryRow.h"
#include "Views/Onboarding/StepDots.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;

constexpr int kPageInset = 24;
constexpr int kHeroSymbolSize = 64;

QLabel* heading(const QString& text, QWidget* parent) {
    QFont f = Style::font(TextStyle::Title);
    f.setBold(true);
    auto* l = Labels::text(text, f, Style::foreground(Foreground::Primary), parent);
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

QVBoxLayout* column(int spacing) {
    auto* c = new QVBoxLayout;
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(spacing);
    return c;
}
} // namespace

OnboardingView::OnboardingView(AppSettings& settings, PermissionsManager& permissions,
                               UserDefaults& defaults, std::function<void()> onComplete,
                               int currentStep, int totalSteps, QWidget* parent)
    : QWidget(parent), settings_(settings), permissions_(permissions), defaults_(defaults),
      onComplete_(std::move(onComplete)), currentStep_(currentStep), totalSteps_(totalSteps) {
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("onboarding.scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_, 1);
    // Pages are swapped inside a holder that stays, so the scroll area keeps its bar.
    auto* holder = new QWidget;
    holderLayout_ = new QVBoxLayout(holder);
    holderLayout_->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidget(holder);

    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("onboarding.divider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);
    layout->addWidget(makeFooter());

    connect(&permissions_, &PermissionsManager::accessibilityGrantedChanged, this,
            &OnboardingView::refreshDonePage);
    connect(&permissions_, &PermissionsManager::screenRecordingGrantedChanged, this,
            &OnboardingView::refreshDonePage);
    showStep();
}

QWidget* OnboardingView::makeFooter() {
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("onboarding.footer"));
    footer->setAutoFillBackground(true);
    footer->setBackgroundRole(QPalette::Window);
    auto* rows = new QVBoxLayout(footer);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(12);

    dots_ = new StepDots(totalSteps_, footer);
    dots_->setObjectName(QStringLiteral("onboarding.dots"));
    rows->addWidget(dots_);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    back_ = ButtonStyles::make(QStringLiteral("Back"), QString(), ButtonStyles::Look::Bordered,
                               ButtonStyles::Size::Regular, footer);
    back_->setObjectName(QStringLiteral("onboarding.back"));
    connect(back_, &QPushButton::clicked, this, &OnboardingView::previousStep);
    buttons->addWidget(back_);
    buttons->addStretch(1);
    skip_ = ButtonStyles::make(QStringLiteral("Skip"), QString(), ButtonStyles::Look::Bordered,
                               ButtonStyles::Size::Regular, footer);
    skip_->setObjectName(QStringLiteral("onboarding.skip"));
    connect(skip_, &QPushButton::clicked, this, &OnboardingView::nextStep);
    buttons->addWidget(skip_);
    primary_ = ButtonStyles::make(QStringLiteral("Next"), QString(), ButtonStyles::Look::Prominent,
                                  ButtonStyles::Size::Regular, footer);
    primary_->setObjectName(QStringLiteral("onboarding.next"));
    connect(primary_, &QPushButton::clicked, this, &OnboardingView::nextStep);
    buttons->addWidget(primary_);
    rows->addLayout(buttons);
    return footer;
}

void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous())
        recheckPermissions();
}

void OnboardingView::previousStep() {
    if (currentStep_ >= 1)
        setStep(currentStep_ - 1);
}

void OnboardingView::nextStep() {
    if (currentStep_ != totalSteps_ - 1) {
        setStep(currentStep_ + 1);
        return;
    }
    complete();
}

void OnboardingView::complete() {
    settings_.setHasCompletedOnboarding(true);
    defaults_.set(QString::fromLatin1(AppSettings::kHasCompletedOnboardingKey), true);
    if (!onComplete_)
        return;
    auto action = std::move(onComplete_);
    onComplete_ = nullptr;
    action();
}

void OnboardingView::setStep(int step) {
    if (step == currentStep_)
        return;
    currentStep_ = step;
    showStep();
    // The page that comes up shows fresh states.
    recheckPermissions();
}

void OnboardingView::recheckPermissions() {
    permissions_.checkAccessibility();
    permissions_.checkScreenRecording();
}

void OnboardingView::showTouchpadNotices(const MultitouchManager& trackpad) {
    if (trackpad_)
        return;
    trackpad_ = &trackpad;
    connect(trackpad_, &MultitouchManager::touchpadStatusChanged, this,
            &OnboardingView::refreshDonePage);
    showStep();
}

void OnboardingView::showStep() {
    accessibilitySummary_ = nullptr;
    screenRecordingSummary_ = nullptr;
    auto* container = new QWidget;
    container->setObjectName(QStringLiteral("onboarding.content"));
    auto* inset = new QVBoxLayout(container);
    inset->setContentsMargins(kPageInset, kPageInset, kPageInset, kPageInset);
    inset->setSpacing(0);
    switch (currentStep_) {
    case 0:
        page_ = welcomeStep();
        break;
    case 1:
        page_ = new OnboardingPermissionsPage(permissions_, trackpad_);
        break;
    case 2:
        page_ = doneStep();
        break;
    default:
        page_ = nullptr;
        break;
    }
    if (page_)
        inset->addWidget(page_);
    inset->addStretch(1);
    scroll_->verticalScrollBar()->setValue(0);
    // The old page may be running the click that led here; it goes once that is done.
    if (container_) {
        // Focus leaves first: handed on along the chain, it would scroll the new content.
        if (container_->isAncestorOf(QApplication::focusWidget()))
            scroll_->setFocus(Qt::OtherFocusReason);
        holderLayout_->removeWidget(container_);
        container_->hide();
        container_->setParent(nullptr);
        container_->deleteLater();
    }
    container_ = container;
    holderLayout_->addWidget(container_);
    container_->show();

    dots_->setCurrent(currentStep_);
    back_->setVisible(currentStep_ >= 1);
    skip_->setVisible(currentStep_ < totalSteps_ - 1);
    primary_->setText(currentStep_ != totalSteps_ - 1 ? QStringLiteral("Next")
                                                      : QStringLiteral("Get Started"));
}

QWidget* OnboardingView::welcomeStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("onboarding.welcomeStep"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(24);
    outer->addWidget(
        new SymbolLabel(QStringLiteral("hand.tap.fill"), kHeroSymbolSize, Style::accent(), page), 0,
        Qt::AlignHCenter);

    auto* titles = column(8);
    titles->addWidget(heading(QStringLiteral("Welcome to Dabswell"), page));
    auto* intro = Labels::wrapping(QStringLiteral("Bind trackpad tap positions to actions — "
                                                  "switch desktops, open apps, focus a specific "
                                                  "window even on another Space."),
                                   TextStyle::Body, Foreground::Secondary, page);
    intro->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titles->addWidget(intro);
    outer->addLayout(titles);

    auto* features = column(12);
    for (const QString& text :
         {QStringLiteral("Tap a recorded spot to fire its bound action"),
          QStringLiteral("Bring a target window to focus across Spaces"),
          QStringLiteral("Works in the background — no foreground app needed"),
          QStringLiteral("Privacy-first — runs entirely on your Mac")})
        features->addWidget(featureItem(text, page));
    outer->addLayout(features);
    return page;
}

QWidget* OnboardingView::featureItem(const QString& text, QWidget* parent) {
    auto* item = new QWidget(parent);
    item->setObjectName(QStringLiteral("onboarding.feature"));
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const QFont body = Style::font(TextStyle::Body);
    row->addWidget(new SymbolLabel(QStringLiteral("checkmark.circle.fill"),
                                   QFontMetrics(body).height(), Style::green(), item));
    auto* label = Labels::text(text, body, Style::foreground(Foreground::Primary), item);
    row->addWidget(label);
    row->addStretch(1);
    return item;
}

QWidget* OnboardingView::doneStep() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("onboarding.doneStep"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(24);
    doneSymbol_ = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), kHeroSymbolSize,
                                  Style::green(), page);
    doneSymbol_->setObjectName(QStringLiteral("onboarding.doneSymbol"));
    outer->addWidget(doneSymbol_, 0, Qt::AlignHCenter);

    auto* titles = column(8);
    doneHeading_ = heading(QStringLiteral("All Set"), page);
    doneHeading_->setObjectName(QStringLiteral("onboarding.doneHeading"));
    titles->addWidget(doneHeading_);
    doneSubtitle_ = Labels::wrapping(QStringLiteral("Dabswell is ready"), TextStyle::Body,
                                     Foreground::Secondary, page);
    doneSubtitle_->setObjectName(QStringLiteral("onboarding.doneSubtitle"));
    doneSubtitle_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titles->addWidget(doneSubtitle_);
    outer->addLayout(titles);
    if (trackpad_)
        outer->addWidget(new TouchpadNotice(*trackpad_, TouchpadNotice::Look::boxed, page));

    auto* summary = column(8);
    accessibilitySummary_ = new OnboardingSummaryRow(QStringLiteral("Accessibility"), page);
    accessibilitySummary_->setObjectName(QStringLiteral("onboarding.summary.accessibility"));
    summary->addWidget(accessibilitySummary_);
    screenRecordingSummary_ = new OnboardingSummaryRow(QStringLiteral("Screen Recording"), page);
    screenRecordingSummary_->setObjectName(QStringLiteral("onboarding.summary.screenRecording"));
    summary->addWidget(screenRecordingSummary_);
    auto* nextStepRow = new OnboardingSummaryRow(QStringLiteral("Next step"), page);
    nextStepRow->setObjectName(QStringLiteral("onboarding.summary.nextStep"));
    nextStepRow->setValue(QStringLiteral("Open the Tap tab and record a position"), true);
    summary->addWidget(nextStepRow);
    outer->addLayout(summary);

    auto* note = Labels::wrapping(
        QStringLiteral("You can revisit any permission later from the Permissions tab."),
        TextStyle::Caption, Foreground::Secondary, page);
    note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    outer->addWidget(note);
    refreshDonePage();
    return page;
}

void OnboardingView::refreshDonePage() {
    if (!accessibilitySummary_ || !screenRecordingSummary_)
        return;
    // No readiness is claimed while no tap can come.
    const bool noTaps = trackpad_ && trackpad_->touchpadStatus().kind !=
                                         MultitouchManager::TouchpadStatus::Kind::readable;
    doneSymbol_->setSymbol(noTaps ? QStringLiteral("exclamationmark.triangle.fill")
                                  : QStringLiteral("checkmark.circle.fill"),
                           noTaps ? Style::orange() : Style::green());
    doneHeading_->setText(noTaps ? QStringLiteral("Almost Set") : QStringLiteral("All Set"));
    doneSubtitle_->setText(noTaps ? QStringLiteral("Dabswell runs, but cannot detect taps until "
                                                   "it can read the touchpad.")
                                  : QStringLiteral("Dabswell is ready"));
    const auto value = [](bool granted) {
        return granted ? QStringLiteral("Granted") : QStringLiteral("Not granted");
    };
    accessibilitySummary_->setValue(value(permissions_.accessibilityGranted()),
                                    permissions_.accessibilityGranted());
    screenRecordingSummary_->setValue(value(permissions_.screenRecordingGranted()),
                                      permissions_.screenRecordingGranted());
}

} // namespace dabswell
