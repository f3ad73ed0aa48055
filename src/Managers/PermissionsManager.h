#pragma once

#include "Platform/Clock.h"
#include "Platform/PlatformServices.h"
#include "Platform/UserDefaults.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <set>

namespace dabswell {

// Knows whether the application holds the Accessibility and Screen Recording permissions, asks
// for all three it needs (those two and Automation of System Events), keeps its state fresh by
// polling, notices grant presses that keep failing, and resets the application's privacy
// entries. Main thread only.
class PermissionsManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityGrantedChanged)
    Q_PROPERTY(bool screenRecordingGranted READ screenRecordingGranted NOTIFY
                   screenRecordingGrantedChanged)
    Q_PROPERTY(bool hasPromptedAccessibility READ hasPromptedAccessibility NOTIFY
                   hasPromptedAccessibilityChanged)
    Q_PROPERTY(bool hasPromptedScreenRecording READ hasPromptedScreenRecording NOTIFY
                   hasPromptedScreenRecordingChanged)
    Q_PROPERTY(bool hasPromptedAppleEvents READ hasPromptedAppleEvents NOTIFY
                   hasPromptedAppleEventsChanged)
public:
    static constexpr const char* kDefaultBundleIdentifier = "org.dabswell.Dabswell";
    static constexpr const char* grantAttemptsKey = "permissions.grantAttempts.v1";
    static constexpr const char* accessibilitySettingsLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
    static constexpr const char* automationSettingsLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";
    static constexpr const char* screenRecordingSettingsLink =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";
    static constexpr const char* resetToolPath = "/usr/bin/tccutil";

    // bundleIdentifier: the main bundle's identifier (the default when it has none);
    // bundlePath: the application's own bundle, revealed in the file manager (empty: the
    // executable's folder).
    PermissionsManager(PlatformServices& platform, Clock& clock, UserDefaults& defaults,
                       QString bundleIdentifier = QString::fromLatin1(kDefaultBundleIdentifier),
                       QString bundlePath = QString(), QObject* parent = nullptr);
    ~PermissionsManager() override;

    bool accessibilityGranted() const { return accessibilityGranted_; }
    bool screenRecordingGranted() const { return screenRecordingGranted_; }
    bool hasPromptedAccessibility() const { return hasPromptedAccessibility_; }
    bool hasPromptedScreenRecording() const { return hasPromptedScreenRecording_; }
    bool hasPromptedAppleEvents() const { return hasPromptedAppleEvents_; }
    bool isPolling() const { return permissionCheckTimer_.has_value(); }
    QString bundleIdentifier() const { return bundleIdentifier_; }

    void startPolling();
    void stopPolling();
    void checkAccessibility();
    void checkScreenRecording();
    void requestAccessibility();
    void requestScreenRecording();
    void requestAppleEvents();
    // What became of the settings link each opens; absent when none was opened.
    std::optional<OpenResult> grantAccessibility();
    std::optional<OpenResult> grantAppleEvents();
    std::optional<OpenResult> grantScreenRecording();
    // Why Accessibility is missing, for the screens to show; absent while granted.
    std::optional<QString> accessibilityMissingReason() const;
    void recordGrantAttempt();
    // Three or more grant attempts within the last 600 s while Accessibility is still missing.
    bool hasStuckPermissionState() const;
    // Clears every privacy entry of this application with the reset tool; true on success.
    bool resetAllTCCForSelf();
    OpenResult revealAppInFinder();

signals:
    void accessibilityGrantedChanged();
    void screenRecordingGrantedChanged();
    void hasPromptedAccessibilityChanged();
    void hasPromptedScreenRecordingChanged();
    void hasPromptedAppleEventsChanged();

private:
    void setAccessibilityGranted(bool value);
    void setScreenRecordingGranted(bool value);
    void setHasPromptedAccessibility(bool value);
    void setHasPromptedScreenRecording(bool value);
    void setHasPromptedAppleEvents(bool value);
    std::optional<OpenResult> open(const QString& link);
    QVariantList grantAttempts() const;
    double nowUnixSeconds() const;

    PlatformServices& platform_;
    Clock& clock_;
    UserDefaults& defaults_;
    QString bundleIdentifier_;
    QString bundlePath_;

    bool accessibilityGranted_ = false;
    bool screenRecordingGranted_ = false;
    std::optional<Clock::TimerId> permissionCheckTimer_;
    bool hasPromptedAccessibility_ = false;
    bool hasPromptedScreenRecording_ = false;
    bool hasPromptedAppleEvents_ = false;
    // One-shot re-checks not run yet, cancelled with the manager.
    std::set<Clock::TimerId> pending_;
};

} // namespace dabswell
