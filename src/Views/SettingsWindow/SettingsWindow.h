#pragma once

#include "Views/Permissions/PermissionsStatusView.h"

#include <QWidget>
#include <functional>

namespace dabswell {

class AppSettings;
class AppCoordinator;
class MainWindowView;
class PermissionsManager;
struct PlatformServices;

// The settings window ("main-window"). Its content is created each time the window is shown
// after being closed, and dropped when it closes, so it starts at General again; every
// showing of new content is announced.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinimumWidth = 600;
    static constexpr int kMinimumHeight = 400;

    SettingsWindow(AppSettings& settings, PermissionsManager& permissions,
                   AppCoordinator& coordinator, PlatformServices* platform = nullptr,
                   QWidget* parent = nullptr);

    MainWindowView* content() const { return content_; }
    // Handed to every content's Permissions screen.
    void setPermissionsServices(PermissionsStatusView::Services services);
    void setVisible(bool visible) override;

signals:
    // The content appeared: at launch, and again after the window was closed and reopened.
    void contentShown();
    // tapEnabled changed while the content exists (its value at creation is not a change).
    void tapEnabledChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void watchTapEnabled();

    AppSettings& settings_;
    PermissionsManager& permissions_;
    AppCoordinator& coordinator_;
    PlatformServices* platform_;
    PermissionsStatusView::Services permissionsServices_;
    MainWindowView* content_ = nullptr;
    bool lastTapEnabled_ = true;
};

} // namespace dabswell
