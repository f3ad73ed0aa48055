#include "AppDelegate.h"

#include "Managers/PermissionsManager.h"
#include "Models/AppSettings.h"
#include "Platform/Clock.h"
#include "Platform/UserDefaults.h"
#include "Views/Onboarding/OnboardingView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace dabswell {

AppDelegate::AppDelegate(Hooks hooks, Clock& clock, UserDefaults& defaults, QObject* parent)
    : QObject(parent), hooks_(std::move(hooks)), clock_(clock), defaults_(defaults) {}

AppDelegate::~AppDelegate() = default;

bool AppDelegate::isRefusedInstallLocation(const QString& path) {
    return path.startsWith(QStringLiteral("/Volumes/"));
}

void AppDelegate::applicationWillFinishLaunching() {
    enforceInstallLocation();
}

void AppDelegate::enforceInstallLocation() {
    const QString path = hooks_.bundlePath ? hooks_.bundlePath() : QString();
    if (!isRefusedInstallLocation(path))
        return;
    if (hooks_.runWarningAlert)
        hooks_.runWarningAlert(
            QStringLiteral("Move Dabswell to Applications"),
            QStringLiteral("Dabswell is currently running from a disk image and can't request "
                           "macOS permissions from there.\n\n"
                           "1. Drag Dabswell onto the Applications shortcut in this window.\n"
                           "2. Eject the disk image.\n"
                           "3. Open Dabswell from your Applications folder."),
            QStringLiteral("Quit"));
    if (hooks_.exitProcess)
        hooks_.exitProcess(0);
}

void AppDelegate::applicationDidFinishLaunching() {
    if (!defaults_.boolForKey(QString::fromLatin1(AppSettings::kHasCompletedOnboardingKey))) {
        showOnboarding();
        return;
    }
    if (hooks_.isProcessTrusted && !hooks_.isProcessTrusted() && hooks_.requestTrustWithPrompt)
        hooks_.requestTrustWithPrompt();
}

void AppDelegate::showOnboarding() {
    onboardingSettings_ = std::make_unique<AppSettings>(defaults_);
    onboardingPermissions_ = hooks_.makePermissionsManager ? hooks_.makePermissionsManager()
                                                           : std::unique_ptr<PermissionsManager>();
    if (!onboardingPermissions_)
        return;
    onboardingPermissions_->startPolling();

    QPointer<AppDelegate> self(this);
    // Titled, closable and resizable; no minimise button.
    auto window = std::make_unique<QWidget>(
        nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window->setObjectName(QStringLiteral("onboarding-window"));
    window->setWindowTitle(QStringLiteral("Welcome to Dabswell"));
    window->resize(640, 720);
    window->setMinimumSize(540, 560);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view =
        new OnboardingView(*onboardingSettings_, *onboardingPermissions_, defaults_, [self] {
            if (self)
                self->completeOnboarding();
        });
    view->setObjectName(QStringLiteral("onboardingView"));
    if (hooks_.trackpad)
        view->showTouchpadNotices(*hooks_.trackpad);
    layout->addWidget(view);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
    if (hooks_.bringForward)
        hooks_.bringForward(window.get());
    onboardingWindow_ = std::move(window);
}

OnboardingView* AppDelegate::onboardingView() const {
    return onboardingWindow_
               ? onboardingWindow_->findChild<OnboardingView*>(QStringLiteral("onboardingView"))
               : nullptr;
}

void AppDelegate::completeOnboarding() {
    if (onboardingPermissions_)
        onboardingPermissions_->stopPolling();
    if (onboardingWindow_)
        onboardingWindow_->hide();
    // Released on the next turn, after the view's own action has returned.
    QPointer<AppDelegate> self(this);
    clock_.schedule(0, [self] {
        if (!self)
            return;
        self->onboardingWindow_.reset();
        self->onboardingSettings_.reset();
        self->onboardingPermissions_.reset();
    });
}

QList<QWidget*> AppDelegate::visibleWindows() const {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || !w->isVisible() || w->isMinimized() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        if (hooks_.isOnScreen && !hooks_.isOnScreen(w))
            continue;
        out.push_back(w);
    }
    return out;
}

bool AppDelegate::applicationHasVisibleWindows() const {
    return !visibleWindows().isEmpty();
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (hasVisibleWindows)
        return true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(kMainWindowIdentifier)) {
            w->show();
            w->raise();
            w->activateWindow();
            // A minimised window stays minimised through show(); the desktop brings it back.
            if (hooks_.bringForward)
                hooks_.bringForward(w);
            break;
        }
    }
    return true;
}

} // namespace dabswell
