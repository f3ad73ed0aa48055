#include "Views/Permissions/PermissionsStatusView.h"

#include "Managers/PermissionsManager.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/PlatformServices.h"
#include "Platform/SystemEventsScript.h"
#include "Views/General/TouchpadNotice.h"
#include "Views/Look/ButtonStyles.h"
#include "Views/Look/CapsuleTag.h"
#include "Views/Look/Labels.h"
#include "Views/Look/RoundedBox.h"
#include "Views/Look/Style.h"
#include "Views/Look/SymbolLabel.h"
#include "Views/Look/WrappingLabel.h"
#include "Views/Permissions/OpenFailureAlert.h"
#include "Views/Permissions/PermissionRow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace dabswell {

namespace {
using Style::Foreground;
using Style::TextStyle;

int pixelSize(TextStyle style) {
    return QFontInfo(Style::font(style)).pixelSize();
}

// A link that does not parse opens nothing, silently.
std::optional<OpenResult> openLink(Workspace& workspace, const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty())
        return workspace.openUrl(url);
    return std::nullopt;
}

QPushButton* smallButton(const char* name, const QString& text, const char* symbol,
                         ButtonStyles::Look look, QWidget* parent) {
    auto* b = ButtonStyles::make(text, QString::fromLatin1(symbol), look, ButtonStyles::Size::Small,
                                 parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

PermissionsStatusView::PermissionsStatusView(PermissionsManager& permissions, Services services,
                                             QWidget* parent)
    : QWidget(parent), permissions_(permissions), services_(std::move(services)),
      clock_(*services_.clock) {
    Q_ASSERT(services_.platform && services_.clock);
    screenRecordingGranted_ = services_.platform->screenCapture.preflightAccess();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("perm.scroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_);
    // The content is swapped inside a holder that stays, so the scroll area keeps its bar.
    auto* holder = new QWidget;
    holderLayout_ = new QVBoxLayout(holder);
    holderLayout_->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidget(holder);
    rebuild();

    for (auto signal : {&PermissionsManager::accessibilityGrantedChanged,
                        &PermissionsManager::screenRecordingGrantedChanged,
                        &PermissionsManager::hasPromptedAccessibilityChanged,
                        &PermissionsManager::hasPromptedScreenRecordingChanged,
                        &PermissionsManager::hasPromptedAppleEventsChanged})
        connect(&permissions_, signal, this, &PermissionsStatusView::refresh);
}

PermissionsStatusView::~PermissionsStatusView() {
    delete confirmationDialog_;
    delete failureAlert_;
}

void PermissionsStatusView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each time the section comes up, not when the window manager maps the window again.
    if (!event->spontaneous())
        recheck();
}

void PermissionsStatusView::recheck() {
    screenRecordingGranted_ = services_.platform->screenCapture.preflightAccess();
    permissions_.checkAccessibility();
    permissions_.checkScreenRecording();
    ++refreshTick_;
    rebuild();
}

void PermissionsStatusView::rebuild() {
    scroll_->verticalScrollBar()->setValue(0);
    // The old content may be running the click that asked for this; it goes once that is done.
    if (content_) {
        // Focus leaves first: handed on along the chain, it would scroll the new content.
        if (content_->isAncestorOf(QApplication::focusWidget()))
            scroll_->setFocus(Qt::OtherFocusReason);
        holderLayout_->removeWidget(content_);
        content_->hide();
        content_->setParent(nullptr);
        content_->deleteLater();
    }
    content_ = makeContent();
    holderLayout_->addWidget(content_);
    content_->show();
    refresh();
}

void PermissionsStatusView::refresh() {
    banner_->setVisible(permissions_.hasStuckPermissionState());
    accessibilityRow_->setStatus(permissions_.accessibilityGranted());
    accessibilityRow_->setReason(permissions_.accessibilityMissingReason().value_or(QString()));
    screenRecordingRow_->setStatus(screenRecordingGranted_);
}

QWidget* PermissionsStatusView::makeContent() {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("perm.content"));
    content->setProperty("refreshTick", refreshTick_);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    QFont titleFont = Style::font(TextStyle::Title2);
    titleFont.setBold(true);
    column->addWidget(Labels::text(QStringLiteral("Permissions"), titleFont,
                                   Style::foreground(Foreground::Primary), content));
    column->addWidget(
        Labels::wrapping(QStringLiteral("Dabswell needs these permissions to detect taps, "
                                        "focus windows, and run system actions. Each "
                                        "permission must be granted once in System "
                                        "Settings."),
                         TextStyle::Caption, Foreground::Secondary, content));

    if (services_.trackpad)
        column->addWidget(
            new TouchpadNotice(*services_.trackpad, TouchpadNotice::Look::boxed, content));

    banner_ = stuckBanner(content);
    column->addWidget(banner_);

    accessibilityRow_ = permissionRow(
        QStringLiteral("accessibility"), QStringLiteral("lock.shield"),
        QStringLiteral("Accessibility"),
        QStringLiteral("Required for every action. Lets Dabswell post keystrokes (Close Window, "
                       "Mission Control) and raise windows via the Accessibility API."),
        QString::fromLatin1(PermissionsManager::accessibilitySettingsLink),
        [this] { requestAccessibility(); }, content);
    column->addWidget(accessibilityRow_);

    auto* automation = permissionRow(
        QStringLiteral("automation"), QStringLiteral("bolt.horizontal"),
        QStringLiteral("Automation (System Events)"),
        QStringLiteral("Required for Switch Desktop Left/Right (Mission Control ignores synthetic "
                       "keystrokes, so we send via AppleScript). Also used as a fallback for "
                       "Focus Specific Window. Click Grant — macOS will prompt to allow Dabswell "
                       "to control System Events; click Allow."),
        QString::fromLatin1(PermissionsManager::automationSettingsLink),
        [this] { requestAppleEvents(); }, content);
    automation->setStatus(std::nullopt);
    column->addWidget(automation);

    screenRecordingRow_ = permissionRow(
        QStringLiteral("screenRecording"), QStringLiteral("rectangle.dashed.badge.record"),
        QStringLiteral("Screen Recording"),
        QStringLiteral("Required for the Focus Specific Window action. Lets Dabswell read window "
                       "titles via CGWindowList — used by the binding picker (to list the target "
                       "app's windows) and at runtime (to match the saved title substring). Not "
                       "needed for the other actions."),
        QString::fromLatin1(PermissionsManager::screenRecordingSettingsLink),
        [this] { requestScreenRecording(); }, content);
    column->addWidget(screenRecordingRow_);

    column->addWidget(shortcutCheckRow(content));

    auto* divider = new QFrame(content);
    divider->setObjectName(QStringLiteral("perm.divider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    column->addWidget(troubleshootSection(content));
    column->addWidget(helpFooter(content));
    column->addStretch(1);
    return content;
}

QWidget* PermissionsStatusView::stuckBanner(QWidget* parent) {
    auto* banner = new RoundedBox(8, Style::withAlpha(Style::orange(), 0.12f), parent);
    banner->setObjectName(QStringLiteral("perm.stuckBanner"));
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                   pixelSize(TextStyle::Title3), Style::orange(), banner),
                   0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(Labels::text(QStringLiteral("Grant doesn't seem to be working"),
                                   Style::semibold(Style::font(TextStyle::Body)),
                                   Style::foreground(Foreground::Primary), banner));
    column->addWidget(Labels::wrapping(
        QStringLiteral("You've clicked Grant a few times without Accessibility flipping on. This "
                       "usually means an earlier install left a stale entry in macOS's permission "
                       "database. Reset and try again — no admin password needed."),
        TextStyle::Caption, Foreground::Secondary, banner));
    column->addSpacing(2);
    auto* reset = smallButton("perm.bannerReset", QStringLiteral("Reset Permissions"),
                              "arrow.counterclockwise", ButtonStyles::Look::Prominent, banner);
    connect(reset, &QPushButton::clicked, this, &PermissionsStatusView::presentResetConfirmation);
    column->addWidget(reset, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    return banner;
}

PermissionRow*
PermissionsStatusView::permissionRow(const QString& key, const QString& icon, const QString& title,
                                     const QString& description, const QString& settingsLink,
                                     std::function<void()> grantAction, QWidget* parent) {
    auto* row = new PermissionRow(key, icon, title, description, false, parent);
    connect(row, &PermissionRow::grantClicked, this,
            [this, settingsLink, grantAction] { grant(settingsLink, grantAction); });
    connect(row, &PermissionRow::revealClicked, this, &PermissionsStatusView::revealBundle);
    return row;
}

QWidget* PermissionsStatusView::shortcutCheckRow(QWidget* parent) {
    auto* box = new RoundedBox(8, Style::controlBackground(), parent);
    box->setObjectName(QStringLiteral("perm.shortcutRow"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* symbol = new SymbolLabel(QStringLiteral("keyboard"), PermissionStatus::kIconSize,
                                   Style::foreground(Foreground::Secondary), box);
    symbol->setFixedWidth(PermissionStatus::kIconFrameWidth);
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->addWidget(Labels::text(QStringLiteral("Mission Control Shortcuts"),
                                   Style::semibold(Style::font(TextStyle::Body)),
                                   Style::foreground(Foreground::Primary), box));
    header->addStretch(1);
    auto* tag = new CapsuleTag(QMargins(6, 2, 6, 2), {}, box);
    tag->setObjectName(QStringLiteral("perm.tag.shortcuts"));
    tag->setTag(QStringLiteral("System Setting"), Style::foreground(Foreground::Secondary),
                Style::withAlpha(Style::gray(), 0.15f));
    header->addWidget(tag);
    column->addLayout(header);
    column->addWidget(
        Labels::wrapping(QStringLiteral("\"Move left/right a space\" must be enabled with "
                                        "Ctrl+← and Ctrl+→ for desktop-switch actions to "
                                        "work."),
                         TextStyle::Caption, Foreground::Secondary, box));
    auto* open =
        smallButton("perm.openKeyboardShortcuts", QStringLiteral("Open Keyboard Shortcuts"),
                    "arrow.up.right.square", ButtonStyles::Look::Bordered, box);
    connect(open, &QPushButton::clicked, this, [this] {
        OpenFailureAlert::showIfFailed(
            openLink(services_.platform->workspace, QString::fromLatin1(keyboardShortcutsLink)),
            OpenFailureAlert::Subject::keyboardShortcuts, this);
    });
    column->addWidget(open, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    return box;
}

QWidget* PermissionsStatusView::troubleshootSection(QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("perm.troubleshooting"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    const QColor secondary = Style::foreground(Foreground::Secondary);
    header->addWidget(new SymbolLabel(QStringLiteral("wrench.and.screwdriver"),
                                      pixelSize(TextStyle::Body), secondary, section));
    header->addWidget(Labels::text(QStringLiteral("Troubleshooting"),
                                   Style::semibold(Style::font(TextStyle::Caption)), secondary,
                                   section));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(Labels::wrapping(
        QStringLiteral("If Dabswell doesn't appear in the lists above after clicking Grant, you "
                       "may have a stale entry from a previous install. Resetting wipes "
                       "Dabswell's macOS permission entries — no admin password needed — and "
                       "quits the app so you can relaunch cleanly."),
        TextStyle::Caption, Foreground::Secondary, section));
    auto* reset = smallButton("perm.reset", QStringLiteral("Reset Permissions"),
                              "arrow.counterclockwise", ButtonStyles::Look::Bordered, section);
    connect(reset, &QPushButton::clicked, this, &PermissionsStatusView::presentResetConfirmation);
    column->addWidget(reset, 0, Qt::AlignLeft);
    return section;
}

QWidget* PermissionsStatusView::helpFooter(QWidget* parent) {
    auto* box = new RoundedBox(8, Style::controlBackground(), parent);
    box->setObjectName(QStringLiteral("perm.helpFooter"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolLabel(QStringLiteral("info.circle.fill"),
                                      pixelSize(TextStyle::Body), Style::blue(), box));
    header->addWidget(Labels::text(QStringLiteral("If Dabswell doesn't appear in a Settings list…"),
                                   Style::semibold(Style::font(TextStyle::Caption)),
                                   Style::foreground(Foreground::Primary), box));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(
        Labels::wrapping(QStringLiteral("1. Click Grant + Open Settings on the row.\n"
                                        "2. macOS will register Dabswell — it should appear "
                                        "in the list.\n"
                                        "3. Toggle it ON.\n"
                                        "4. Quit Dabswell (right-click Dock icon → Quit) and "
                                        "relaunch — Screen Recording in particular requires "
                                        "this."),
                         TextStyle::Caption2, Foreground::Secondary, box));
    column->addSpacing(4);
    auto* recheckAll = smallButton("perm.recheckAll", QStringLiteral("Re-check All"),
                                   "arrow.clockwise", ButtonStyles::Look::Bordered, box);
    connect(recheckAll, &QPushButton::clicked, this, &PermissionsStatusView::recheck);
    column->addWidget(recheckAll, 0, Qt::AlignLeft);
    return box;
}

void PermissionsStatusView::grant(const QString& settingsLink,
                                  const std::function<void()>& grantAction) {
    permissions_.recordGrantAttempt();
    grantAction();
    // The delayed steps also run when the section has been left meanwhile; the re-check then
    // only refreshes the manager.
    QPointer<PermissionsStatusView> self(this);
    Clock* clock = &clock_;
    Workspace* workspace = &services_.platform->workspace;
    // The application may end meanwhile (its manager goes with it): then nothing is left to do.
    QPointer<PermissionsManager> permissions(&permissions_);
    clock_.schedule(kSettingsLinkDelay, [=] {
        if (!permissions)
            return;
        const auto opened = openLink(*workspace, settingsLink);
        if (self)
            OpenFailureAlert::showIfFailed(opened, OpenFailureAlert::Subject::permissionPane, self);
        clock->schedule(kRecheckAfterLink, [=] {
            if (!permissions)
                return;
            if (self) {
                self->recheck();
                return;
            }
            permissions->checkAccessibility();
            permissions->checkScreenRecording();
        });
    });
}

void PermissionsStatusView::requestAccessibility() {
    // Only the system's prompt; the manager's poll and the re-check bring the new state.
    services_.platform->accessibility.isProcessTrustedWithPrompt();
}

void PermissionsStatusView::requestAppleEvents() {
    PlatformServices& platform = *services_.platform;
    // Forget earlier Automation answers so the system asks again; the outcome does not matter.
    platform.childProcesses.run(
        QString::fromLatin1(PermissionsManager::resetToolPath),
        {QStringLiteral("reset"), QStringLiteral("AppleEvents"), bundleIdentifier()});
    const auto probe = platform.appleScript.compile(SystemEventsScript::automationProbeScript());
    if (!probe)
        return;
    const AppleScriptResult result = platform.appleScript.execute(*probe);
    if (result.error)
        Log::err(QStringLiteral("Permissions.Automation request: ") +
                 appleScriptErrorMessage(*result.error).value_or(QStringLiteral("unknown error")));
}

void PermissionsStatusView::requestScreenRecording() {
    services_.platform->screenCapture.requestAccess();
    QPointer<PermissionsStatusView> self(this);
    ScreenCapture* capture = &services_.platform->screenCapture;
    clock_.schedule(kScreenRecordingDelay, [self, capture] {
        if (!self)
            return;
        self->screenRecordingGranted_ = capture->preflightAccess();
        self->refresh();
    });
}

void PermissionsStatusView::revealBundle() {
    const QString path = services_.bundlePath.isEmpty() ? QCoreApplication::applicationDirPath()
                                                        : services_.bundlePath;
    OpenFailureAlert::showIfFailed(
        services_.platform->workspace.activateFileViewerSelecting({QUrl::fromLocalFile(path)}),
        OpenFailureAlert::Subject::fileViewer, this);
}

QString PermissionsStatusView::bundleIdentifier() const {
    return permissions_.bundleIdentifier();
}

void PermissionsStatusView::presentResetConfirmation() {
    if (confirmationDialog_)
        return;
    confirmingReset_ = true;
    auto* box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("perm.resetConfirmation"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Reset all permissions for Dabswell?"));
    box->setText(QStringLiteral("Reset all permissions for Dabswell?"));
    box->setInformativeText(QStringLiteral("Dabswell's entries in Privacy & Security will be "
                                           "cleared and the app will quit. Reopen it from "
                                           "/Applications and grant each permission fresh."));
    // "&&": a single ampersand would be taken for a keyboard mnemonic.
    QAbstractButton* reset =
        box->addButton(QStringLiteral("Reset && Relaunch"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("perm.resetConfirm"));
    QAbstractButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("perm.resetCancel"));
    box->setDefaultButton(qobject_cast<QPushButton*>(cancel));
    box->setEscapeButton(cancel);
    // Every way of closing it ends here: either button, Escape, the close button.
    connect(box, &QMessageBox::finished, this, [this, box, reset] {
        confirmingReset_ = false;
        if (box->clickedButton() == reset)
            runReset();
    });
    confirmationDialog_ = box;
    box->open();
}

void PermissionsStatusView::runReset() {
    if (permissions_.resetAllTCCForSelf()) {
        std::function<void()> terminate =
            services_.terminate ? services_.terminate : [] { QCoreApplication::quit(); };
        clock_.schedule(kTerminateDelay, std::move(terminate));
        return;
    }
    presentResetFailure();
}

void PermissionsStatusView::presentResetFailure() {
    if (failureAlert_)
        return;
    resetFailedAlert_ = true;
    auto* box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("perm.resetFailed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Couldn't reset permissions"));
    box->setText(QStringLiteral("Couldn't reset permissions"));
    box->setInformativeText(QStringLiteral("Try running this manually in Terminal: tccutil reset "
                                           "All ") +
                            bundleIdentifier());
    QAbstractButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
    ok->setObjectName(QStringLiteral("perm.resetFailedOk"));
    box->setEscapeButton(ok);
    connect(box, &QMessageBox::finished, this, [this] { resetFailedAlert_ = false; });
    failureAlert_ = box;
    box->open();
}

} // namespace dabswell
