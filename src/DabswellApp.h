#pragma once

#include "Managers/AppCoordinator.h"

#include <QIcon>
#include <QObject>
#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace dabswell {

class AppSettings;
class Bundle;
class Clock;
class MenuBarMenu;
class PermissionsManager;
struct PlatformServices;
class SettingsWindow;
class UpdaterController;
namespace x11 {
class SystemTrayColors;
}

// The application object: creates the engine's three long-lived objects once, the settings
// window and the tray menu, and starts the engine each time the window's content appears.
class DabswellApp : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultSeedCount = 10;

    // The program passes its own bundle; the settings and the coordinator share the
    // coordinator's defaults.
    struct Services {
        const Bundle& bundle;
        std::function<std::unique_ptr<PermissionsManager>()> makePermissionsManager = {};
        AppCoordinator::Services coordinator;
        bool showsTrayIcon = true;
        PlatformServices* platform = nullptr; // what the screens act on; none in most tests
        // Brings the settings window forward through the desktop (minimised, on another
        // desktop); none: Qt's raise and activate only.
        std::function<void(QWidget*)> bringForward = {};
        // Whether a system tray is running now; none: Qt's answer.
        std::function<bool()> trayAvailable = {};
    };

    // How long a tray that is missing at start may take to appear before the window says so.
    static constexpr double kTrayGracePeriod = 3.0;

    explicit DabswellApp(Services services, QObject* parent = nullptr);
    ~DabswellApp() override;

    AppSettings& settings() const { return *settings_; }
    PermissionsManager& permissionsManager() const { return *permissionsManager_; }
    AppCoordinator& coordinator() const { return *coordinator_; }
    UpdaterController* updaterController() const { return updaterController_.get(); }
    SettingsWindow& settingsWindow() const { return *window_; }
    MenuBarMenu& menu() const { return *menu_; }
    // None until the event loop has first run (or without a tray icon).
    QSystemTrayIcon* trayIcon() const { return tray_; }

    // Whether the window has said that no tray is running (it says so once).
    bool toldNoTray() const { return toldNoTray_; }

    // "Show Dabswell": the window is created or brought forward, then the app activated.
    void showMainWindow();

private:
    void setUpTray();
    void checkTray();
    // The tray's template image, in the colour the tray announces, if it does.
    QIcon trayTemplateImage() const;

    std::unique_ptr<UpdaterController> updaterController_;
    std::unique_ptr<AppSettings> settings_;
    std::unique_ptr<PermissionsManager> permissionsManager_;
    std::unique_ptr<AppCoordinator> coordinator_;
    std::unique_ptr<SettingsWindow> window_;
    std::unique_ptr<MenuBarMenu> menu_;
    QSystemTrayIcon* tray_ = nullptr;
    std::function<void(QWidget*)> bringForward_;
    std::unique_ptr<x11::SystemTrayColors> trayColors_;
    QString traySymbolicName_;
    std::function<bool()> trayAvailable_;
    Clock* clock_ = nullptr;
    bool toldNoTray_ = false;
};

} // namespace dabswell
