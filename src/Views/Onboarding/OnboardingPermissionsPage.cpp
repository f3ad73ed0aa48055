#include "Views/Onboarding/OnboardingPermissionsPage.h"

#include "Managers/PermissionsManager.h"
#include "Views/General/TouchpadNotice.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Onboarding/OnboardingPermissionRow.h"
#include "Views/Permissions/OpenFailureAlert.h"

#include <QFontInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;
} // namespace

OnboardingPermissionsPage::OnboardingPermissionsPage(PermissionsManager& permissions,
                                                     const MultitouchManager* trackpad,
                                                     QWidget* parent)
    : QWidget(parent), permissions_(permissions) {
    setObjectName(QStringLiteral("onboarding.permissionsStep"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new SymbolLabel(QStringLiteral("lock.shield"), 36, Style::orange(), this));
    auto* headerText = new QVBoxLayout;
    headerText->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Grant Permissions"), this);
    title->setTextFormat(Qt::PlainText);
    QFont titleFont = Style::font(TextStyle::Title2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    headerText->addWidget(title);
    auto* intro = new WrappingLabel(
        QStringLiteral("macOS doesn't let any app grant itself permissions. Click each Grant "
                       "button — Dabswell will register itself in the Settings list, then a "
                       "Settings pane opens for you to flip the toggle."),
        this);
    intro->setTextFormat(Qt::PlainText);
    Style::apply(intro, TextStyle::Caption, Foreground::Secondary);
    headerText->addWidget(intro);
    header->addLayout(headerText, 1);
    column->addLayout(header);

    if (trackpad)
        column->addWidget(new TouchpadNotice(*trackpad, TouchpadNotice::Look::boxed, this));

    accessibility_ = new OnboardingPermissionRow(
        QStringLiteral("accessibility"), QStringLiteral("accessibility"), Style::orange(),
        QStringLiteral("Accessibility"), QStringLiteral("Required"),
        QStringLiteral("Lets Dabswell post keystrokes and raise windows. Without this, no action "
                       "will fire."),
        this);
    connect(accessibility_, &OnboardingPermissionRow::grantClicked, this, [this] {
        OpenFailureAlert::showIfFailed(permissions_.grantAccessibility(),
                                       OpenFailureAlert::Subject::permissionPane, this);
    });
    column->addWidget(accessibility_);

    automation_ = new OnboardingPermissionRow(
        QStringLiteral("automation"), QStringLiteral("bolt.horizontal"), Style::purple(),
        QStringLiteral("Automation (System Events)"), QStringLiteral("Required for desktop-switch"),
        QStringLiteral("Mission Control ignores synthetic keystrokes, so Dabswell sends 'Switch "
                       "Desktop Left/Right' via AppleScript. Without this, those two actions "
                       "silently no-op. Also used as a fallback for Focus Specific Window."),
        this);
    automation_->setGranted(std::nullopt);
    connect(automation_, &OnboardingPermissionRow::grantClicked, this, [this] {
        OpenFailureAlert::showIfFailed(permissions_.grantAppleEvents(),
                                       OpenFailureAlert::Subject::permissionPane, this);
    });
    column->addWidget(automation_);

    screenRecording_ = new OnboardingPermissionRow(
        QStringLiteral("screenRecording"), QStringLiteral("rectangle.dashed.badge.record"),
        Style::blue(), QStringLiteral("Screen Recording"),
        QStringLiteral("Required for Focus Window"),
        QStringLiteral("Lets Dabswell read window titles from CGWindowList — used by the binding "
                       "picker (to list windows of the target app) and at runtime (to find the "
                       "right window by title). Only needed if you bind the Focus Specific Window "
                       "action."),
        this);
    connect(screenRecording_, &OnboardingPermissionRow::grantClicked, this, [this] {
        OpenFailureAlert::showIfFailed(permissions_.grantScreenRecording(),
                                       OpenFailureAlert::Subject::permissionPane, this);
    });
    column->addWidget(screenRecording_);

    column->addSpacing(4);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(8);
    const QColor secondary = Style::foreground(Foreground::Secondary);
    hint->addWidget(new SymbolLabel(QStringLiteral("info.circle"),
                                    QFontInfo(Style::font(TextStyle::Body)).pixelSize(), secondary,
                                    this));
    auto* hintText =
        new WrappingLabel(QStringLiteral("If Dabswell doesn't appear in a Settings list, click "
                                         "Reveal and drag the app into the <b>+</b> button."),
                          this);
    hintText->setObjectName(QStringLiteral("onboarding.finderHint"));
    hintText->setTextFormat(Qt::RichText);
    Style::apply(hintText, TextStyle::Caption, Foreground::Secondary);
    hint->addWidget(hintText, 1);
    auto* reveal =
        ButtonStyles::make(QStringLiteral("Reveal in Finder"), QStringLiteral("magnifyingglass"),
                           ButtonStyles::Look::Bordered, ButtonStyles::Size::Small, this);
    reveal->setObjectName(QStringLiteral("onboarding.reveal"));
    connect(reveal, &QPushButton::clicked, this, [this] {
        OpenFailureAlert::showIfFailed(permissions_.revealAppInFinder(),
                                       OpenFailureAlert::Subject::fileViewer, this);
    });
    hint->addWidget(reveal);
    column->addLayout(hint);

    auto* recheckRow = new QHBoxLayout;
    recheckRow->addStretch(1);
    auto* recheck = ButtonStyles::make(
        QStringLiteral("Re-check Permissions"), QStringLiteral("arrow.clockwise"),
        ButtonStyles::Look::Bordered, ButtonStyles::Size::Small, this);
    recheck->setObjectName(QStringLiteral("onboarding.recheck"));
    connect(recheck, &QPushButton::clicked, this, [this] {
        permissions_.checkAccessibility();
        permissions_.checkScreenRecording();
    });
    recheckRow->addWidget(recheck);
    column->addLayout(recheckRow);

    connect(&permissions_, &PermissionsManager::accessibilityGrantedChanged, this,
            &OnboardingPermissionsPage::refresh);
    connect(&permissions_, &PermissionsManager::screenRecordingGrantedChanged, this,
            &OnboardingPermissionsPage::refresh);
    refresh();
}

void OnboardingPermissionsPage::refresh() {
    accessibility_->setGranted(permissions_.accessibilityGranted());
    accessibility_->setReason(permissions_.accessibilityMissingReason().value_or(QString()));
    screenRecording_->setGranted(permissions_.screenRecordingGranted());
}

} // namespace dabswell
