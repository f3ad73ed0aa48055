#include "Managers/PermissionsManager.h"

#include "Platform/Log.h"

#include <QCoreApplication>
#include <QUrl>
#include <memory>

namespace dabswell {
namespace {

constexpr double kPollInterval = 2.0;
constexpr double kScreenRecordingRecheckDelay = 0.5;
constexpr double kGrantAttemptWindow = 600.0;
constexpr int kStuckAfterMoreThan = 2;

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

PermissionsManager::PermissionsManager(PlatformServices& platform, Clock& clock,
                                       UserDefaults& defaults, QString bundleIdentifier,
                                       QString bundlePath, QObject* parent)
    : QObject(parent), platform_(platform), clock_(clock), defaults_(defaults),
      bundleIdentifier_(bundleIdentifier.isEmpty() ? QString::fromLatin1(kDefaultBundleIdentifier)
                                                   : std::move(bundleIdentifier)),
      bundlePath_(std::move(bundlePath)) {}

PermissionsManager::~PermissionsManager() {
    stopPolling();
    for (const auto id : pending_)
        clock_.cancel(id);
}

void PermissionsManager::startPolling() {
    stopPolling();
    checkAccessibility();
    checkScreenRecording();
    permissionCheckTimer_ = clock_.scheduleRepeating(kPollInterval, [this] {
        checkAccessibility();
        checkScreenRecording();
    });
}

void PermissionsManager::stopPolling() {
    if (permissionCheckTimer_) {
        clock_.cancel(*permissionCheckTimer_);
        permissionCheckTimer_.reset();
    }
}

void PermissionsManager::checkAccessibility() {
    const bool trusted = platform_.accessibility.isProcessTrusted();
    if (trusted != accessibilityGranted_)
        Log::out(QStringLiteral("PermissionsManager: Accessibility changed to ") +
                 Log::boolText(trusted));
    setAccessibilityGranted(trusted);
}

void PermissionsManager::checkScreenRecording() {
    const bool granted = platform_.screenCapture.preflightAccess();
    if (granted != screenRecordingGranted_)
        Log::out(QStringLiteral("PermissionsManager: Screen Recording changed to ") +
                 Log::boolText(granted));
    setScreenRecordingGranted(granted);
}

void PermissionsManager::requestAccessibility() {
    if (hasPromptedAccessibility_) {
        checkAccessibility();
        return;
    }
    const bool trusted = platform_.accessibility.isProcessTrustedWithPrompt();
    setAccessibilityGranted(trusted);
    setHasPromptedAccessibility(true);
    Log::out(QStringLiteral("PermissionsManager: AXIsProcessTrustedWithOptions → ") +
             Log::boolText(trusted));
}

void PermissionsManager::requestScreenRecording() {
    if (hasPromptedScreenRecording_) {
        checkScreenRecording();
        return;
    }
    const bool answer = platform_.screenCapture.requestAccess();
    setHasPromptedScreenRecording(true);
    Log::out(QStringLiteral("PermissionsManager: CGRequestScreenCaptureAccess → ") +
             Log::boolText(answer));
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = clock_.schedule(kScreenRecordingRecheckDelay, [this, id] {
        pending_.erase(*id);
        checkScreenRecording();
    });
    pending_.insert(*id);
}

void PermissionsManager::requestAppleEvents() {
    if (hasPromptedAppleEvents_)
        return;
    auto& scripts = platform_.appleScript;
    const auto probe = scripts.compile(SystemEventsScript::automationProbeScript());
    if (!probe)
        return;
    const AppleScriptResult result = scripts.execute(*probe);
    setHasPromptedAppleEvents(true);
    if (result.error)
        Log::err(QStringLiteral("PermissionsManager: AppleEvents request: ") +
                 appleScriptErrorMessage(*result.error).value_or(QStringLiteral("unknown error")));
}

std::optional<OpenResult> PermissionsManager::grantAccessibility() {
    const bool openSettings = accessibilityGranted_ || hasPromptedAccessibility_;
    requestAccessibility();
    if (openSettings)
        return open(QString::fromLatin1(accessibilitySettingsLink));
    return std::nullopt;
}

std::optional<OpenResult> PermissionsManager::grantAppleEvents() {
    const bool openSettings = hasPromptedAppleEvents_;
    requestAppleEvents();
    if (openSettings)
        return open(QString::fromLatin1(automationSettingsLink));
    return std::nullopt;
}

std::optional<OpenResult> PermissionsManager::grantScreenRecording() {
    const bool openSettings = screenRecordingGranted_ || hasPromptedScreenRecording_;
    requestScreenRecording();
    if (openSettings)
        return open(QString::fromLatin1(screenRecordingSettingsLink));
    return std::nullopt;
}

std::optional<QString> PermissionsManager::accessibilityMissingReason() const {
    if (accessibilityGranted_)
        return std::nullopt;
    return platform_.accessibility.untrustedReason();
}

std::optional<OpenResult> PermissionsManager::open(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return platform_.workspace.openUrl(url);
}

OpenResult PermissionsManager::revealAppInFinder() {
    const QString path =
        bundlePath_.isEmpty() ? QCoreApplication::applicationDirPath() : bundlePath_;
    return platform_.workspace.activateFileViewerSelecting({QUrl::fromLocalFile(path)});
}

double PermissionsManager::nowUnixSeconds() const {
    return clock_.now().unixSeconds();
}

QVariantList PermissionsManager::grantAttempts() const {
    const auto stored = defaults_.object(QString::fromLatin1(grantAttemptsKey));
    if (!stored || stored->typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList list = stored->toList();
    for (const auto& v : list)
        if (!isNumber(v))
            return {};
    return list;
}

void PermissionsManager::recordGrantAttempt() {
    const QVariantList attempts = grantAttempts();
    const double now = nowUnixSeconds();
    QVariantList kept;
    for (const auto& v : attempts)
        if (v.toDouble() >= now - kGrantAttemptWindow)
            kept << QVariant(v.toDouble());
    kept << QVariant(now);
    defaults_.set(QString::fromLatin1(grantAttemptsKey), kept);
}

bool PermissionsManager::hasStuckPermissionState() const {
    if (accessibilityGranted_)
        return false;
    const double now = nowUnixSeconds();
    int recent = 0;
    for (const auto& v : grantAttempts())
        if (v.toDouble() >= now - kGrantAttemptWindow)
            ++recent;
    return recent > kStuckAfterMoreThan;
}

bool PermissionsManager::resetAllTCCForSelf() {
    const ChildProcessResult result = platform_.childProcesses.run(
        QString::fromLatin1(resetToolPath),
        {QStringLiteral("reset"), QStringLiteral("All"), bundleIdentifier_});
    if (!result.started()) {
        Log::out(QStringLiteral("PermissionsManager: tccutil failed: ") + *result.startError);
        return false;
    }
    if (result.exitStatus != 0)
        return false;
    defaults_.remove(QString::fromLatin1(grantAttemptsKey));
    setHasPromptedAccessibility(false);
    setHasPromptedScreenRecording(false);
    setHasPromptedAppleEvents(false);
    return true;
}

// Every assignment notifies, also when the value is unchanged, so observers see each check.
void PermissionsManager::setAccessibilityGranted(bool value) {
    accessibilityGranted_ = value;
    emit accessibilityGrantedChanged();
}

void PermissionsManager::setScreenRecordingGranted(bool value) {
    screenRecordingGranted_ = value;
    emit screenRecordingGrantedChanged();
}

void PermissionsManager::setHasPromptedAccessibility(bool value) {
    hasPromptedAccessibility_ = value;
    emit hasPromptedAccessibilityChanged();
}

void PermissionsManager::setHasPromptedScreenRecording(bool value) {
    hasPromptedScreenRecording_ = value;
    emit hasPromptedScreenRecordingChanged();
}

void PermissionsManager::setHasPromptedAppleEvents(bool value) {
    hasPromptedAppleEvents_ = value;
    emit hasPromptedAppleEventsChanged();
}

} // namespace dabswell
