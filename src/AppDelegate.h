#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace dabswell {

class AppSettings;
class Clock;
class MultitouchManager;
class OnboardingView;
class PermissionsManager;
class UserDefaults;

// The application's delegate: the install-location rule before launching finishes, the
// walkthrough or the Accessibility prompt when it has, and bringing the settings window back
// when Dabswell is launched again while it runs.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // What the delegate asks of the system; main() wires the real platform, tests fakes.
    struct Hooks {
        std::function<QString()> bundlePath;
        std::function<bool()> isProcessTrusted;
        std::function<void()> requestTrustWithPrompt;
        // A modal warning with one button; returns when it is dismissed.
        std::function<void(const QString& message, const QString& informative,
                           const QString& button)>
            runWarningAlert;
        std::function<void(int status)> exitProcess;
        std::function<std::unique_ptr<PermissionsManager>()> makePermissionsManager;
        // Brings a window forward through the desktop: out of the minimised state, onto its
        // desktop, active. None: Qt's raise and activate only.
        std::function<void(QWidget*)> bringForward;
        // Whether a shown window can be seen: not minimised, on the desktop shown now.
        // None: shown and not minimised.
        std::function<bool(QWidget*)> isOnScreen;
        // The application's touchpad, whose unreadable state the walkthrough explains; none:
        // the walkthrough does not speak of the touchpad.
        const MultitouchManager* trackpad = nullptr;
    };

    static constexpr const char* kMainWindowIdentifier = "main-window";

    AppDelegate(Hooks hooks, Clock& clock, UserDefaults& defaults, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationWillFinishLaunching();
    void applicationDidFinishLaunching();
    // Always true; brings "main-window" forward when no window is visible.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Whether any of the application's windows is on screen; a minimised one, or one on
    // another desktop, is not.
    bool applicationHasVisibleWindows() const;
    // The application's windows that are on screen, front first as Qt lists them.
    QList<QWidget*> visibleWindows() const;

    static bool isRefusedInstallLocation(const QString& path);

    QWidget* onboardingWindow() const { return onboardingWindow_.get(); }
    AppSettings* onboardingSettings() const { return onboardingSettings_.get(); }
    PermissionsManager* onboardingPermissions() const { return onboardingPermissions_.get(); }
    OnboardingView* onboardingView() const;

private:
    void enforceInstallLocation();
    void showOnboarding();
    void completeOnboarding();

    Hooks hooks_;
    Clock& clock_;
    UserDefaults& defaults_;
    std::unique_ptr<QWidget> onboardingWindow_;
    std::unique_ptr<AppSettings> onboardingSettings_;
    std::unique_ptr<PermissionsManager> onboardingPermissions_;
};

} // namespace dabswell
