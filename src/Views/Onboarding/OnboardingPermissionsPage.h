#pragma once

#include <QWidget>

namespace dabswell {

class MultitouchManager;
class OnboardingPermissionRow;
class PermissionsManager;

// The walkthrough's permissions step: why each permission is needed, its state, and one
// button per manager operation (grant each, reveal the bundle, check again). It follows the
// manager's published states.
class OnboardingPermissionsPage : public QWidget {
    Q_OBJECT
public:
    // trackpad: whose unreadable touchpad the page explains; none: no touchpad notice.
    explicit OnboardingPermissionsPage(PermissionsManager& permissions,
                                       const MultitouchManager* trackpad = nullptr,
                                       QWidget* parent = nullptr);

    void refresh();

private:
    PermissionsManager& permissions_;
    OnboardingPermissionRow* accessibility_ = nullptr;
    OnboardingPermissionRow* automation_ = nullptr;
    OnboardingPermissionRow* screenRecording_ = nullptr;
};

} // namespace dabswell
