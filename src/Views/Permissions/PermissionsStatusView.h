#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace dabswell {

class Clock;
class MultitouchManager;
class PermissionRow;
class PermissionsManager;
struct PlatformServices;

// The Permissions section: the three permissions with their state, a Grant and a Reveal button
// each, the Mission Control shortcuts, a re-check, and a reset of the application's privacy
// entries that quits afterwards. Works on the application's own permissions manager.
class PermissionsStatusView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSettingsLinkDelay = 0.3;
    static constexpr double kRecheckAfterLink = 1.0;
    static constexpr double kScreenRecordingDelay = 0.5;
    static constexpr double kTerminateDelay = 0.5;
    static constexpr const char* keyboardShortcutsLink =
        "x-apple.systempreferences:com.apple.preference.keyboard?Shortcuts";

    // What the screen acts on besides the manager.
    struct Services {
        PlatformServices* platform = nullptr; // required
        Clock* clock = nullptr;               // required
        QString bundlePath;                   // the bundle to reveal; empty: the program's folder
        std::function<void()> terminate;      // quits the application; none: the event loop's quit
        // Whose unreadable touchpad the screen explains; none: no touchpad notice.
        const MultitouchManager* trackpad = nullptr;
    };

    PermissionsStatusView(PermissionsManager& permissions, Services services,
                          QWidget* parent = nullptr);
    ~PermissionsStatusView() override;

    bool screenRecordingGranted() const { return screenRecordingGranted_; }
    int refreshTick() const { return refreshTick_; }
    bool confirmingReset() const { return confirmingReset_; }
    bool resetFailedAlert() const { return resetFailedAlert_; }
    QMessageBox* confirmationDialog() const { return confirmationDialog_; }
    QMessageBox* failureAlert() const { return failureAlert_; }

    // Fresh states from the system, then the whole content rebuilt from the top.
    void recheck();
    // Runs the reset; quits shortly after it succeeds, shows the failure alert otherwise.
    void runReset();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void refresh();
    QWidget* makeContent();
    QWidget* stuckBanner(QWidget* parent);
    PermissionRow* permissionRow(const QString& key, const QString& icon, const QString& title,
                                 const QString& description, const QString& settingsLink,
                                 std::function<void()> grantAction, QWidget* parent);
    QWidget* shortcutCheckRow(QWidget* parent);
    QWidget* troubleshootSection(QWidget* parent);
    QWidget* helpFooter(QWidget* parent);

    void grant(const QString& settingsLink, const std::function<void()>& grantAction);
    void requestAccessibility();
    void requestAppleEvents();
    void requestScreenRecording();
    void revealBundle();
    void presentResetConfirmation();
    void presentResetFailure();
    QString bundleIdentifier() const;

    PermissionsManager& permissions_;
    Services services_;
    Clock& clock_;
    bool screenRecordingGranted_ = false;
    int refreshTick_ = 0;
    bool confirmingReset_ = false;
    bool resetFailedAlert_ = false;

    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* holderLayout_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* banner_ = nullptr;
    PermissionRow* accessibilityRow_ = nullptr;
    PermissionRow* screenRecordingRow_ = nullptr;
    QPointer<QMessageBox> confirmationDialog_;
    QPointer<QMessageBox> failureAlert_;
};

} // namespace dabswell
