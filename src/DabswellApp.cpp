#include "DabswellApp.h"

#include "Managers/PermissionsManager.h"
#include "MenuBarMenu.h"
#include "Models/AppSettings.h"
#include "Platform/Bundle.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/X11/SystemTrayColors.h"
#include "UpdaterController.h"
#include "Views/Look/AppIcon.h"
#include "Views/Look/Symbols.h"
#include "Views/SettingsWindow/NoTrayAlert.h"
#include "Views/SettingsWindow/SettingsWindow.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <xcb/xcb.h>

namespace dabswell {

DabswellApp::DabswellApp(Services services, QObject* parent)
    : QObject(parent), bringForward_(std::move(services.bringForward)),
      trayAvailable_(services.trayAvailable
                         ? std::move(services.trayAvailable)
                         : [] { return QSystemTrayIcon::isSystemTrayAvailable(); }),
      clock_(&services.coordinator.clock) {
    Log::makeUnbuffered();
    updaterController_ = UpdaterController::makeIfEligible(services.bundle);
    settings_ = std::make_unique<AppSettings>(services.coordinator.defaults);
    permissionsManager_ = services.makePermissionsManager();
    coordinator_ = std::make_unique<AppCoordinator>(*settings_, *permissionsManager_,
                                                    kDefaultSeedCount, services.coordinator);

    window_ = std::make_unique<SettingsWindow>(*settings_, *permissionsManager_, *coordinator_,
                                               services.platform);
    PermissionsStatusView::Services permissionsScreen;
    permissionsScreen.clock = &services.coordinator.clock;
    permissionsScreen.bundlePath = services.bundle.bundlePath();
    permissionsScreen.terminate = [] { QApplication::quit(); };
    window_->setPermissionsServices(std::move(permissionsScreen));
    connect(window_.get(), &SettingsWindow::contentShown, coordinator_.get(),
            &AppCoordinator::start);
    connect(window_.get(), &SettingsWindow::tapEnabledChanged, coordinator_.get(),
            &AppCoordinator::applyEnabledState);

    menu_ = std::make_unique<MenuBarMenu>(
        *settings_, *coordinator_, updaterController_.get(), [this] { showMainWindow(); },
        [] { QApplication::quit(); });
    // The menu's shortcuts also work while the settings window has the focus.
    const auto attachShortcuts = [this] { window_->addActions(menu_->shortcutActions()); };
    connect(menu_.get(), &MenuBarMenu::rebuilt, this, attachShortcuts);
    attachShortcuts();

    if (services.showsTrayIcon) {
        traySymbolicName_ = AppIcon::symbolicThemeName(services.bundle.identifier().value_or(
            QString::fromLatin1(PermissionsManager::kDefaultBundleIdentifier)));
        // At launch the settings window maps first and the icon joins the tray right after,
        // once the event loop runs: watching the tray's colours, asking the session bus for a
        // tray host and docking all wait on other processes.
        QTimer::singleShot(0, this, &DabswellApp::setUpTray);
    }
}

void DabswellApp::setUpTray() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        trayColors_ = x11::SystemTrayColors::watch();
    tray_ = new QSystemTrayIcon(trayTemplateImage(), this);
    if (trayColors_)
        connect(trayColors_.get(), &x11::SystemTrayColors::foregroundChanged, this,
                [this] { tray_->setIcon(trayTemplateImage()); });
    tray_->setToolTip(QStringLiteral("Dabswell"));
    tray_->setContextMenu(menu_.get());
    // A left click opens the same pull-down menu.
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    menu_->popup(QCursor::pos());
            });
    tray_->show();
    // A tray may start after Dabswell does (a session's panel often comes late); only one
    // still missing after a while is told. The icon docks whenever a tray comes.
    if (!trayAvailable_()) {
        QPointer<DabswellApp> self(this);
        clock_->schedule(kTrayGracePeriod, [self] {
            if (self)
                self->checkTray();
        });
    }
}

void DabswellApp::checkTray() {
    if (toldNoTray_ || trayAvailable_())
        return;
    toldNoTray_ = true;
    Log::out(QStringLiteral("Dabswell: no system tray — launch Dabswell again to bring its "
                            "window back, Ctrl+Q in the window quits"));
    NoTrayAlert::show(*window_);
}

QIcon DabswellApp::trayTemplateImage() const {
    return Symbols::templateIcon(QStringLiteral("hand.tap"),
                                 trayColors_ ? trayColors_->foreground() : std::nullopt,
                                 traySymbolicName_);
}

DabswellApp::~DabswellApp() {
    // The tray holds a pointer to the menu; it goes first.
    delete tray_;
    tray_ = nullptr;
}

void DabswellApp::showMainWindow() {
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The map request goes out now, so the window manager takes the window while the rest of
    // start-up runs, not once the event loop first flushes.
    // (Other platforms still answer the interface, without a connection.)
    if (auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>(); x && x->connection())
        xcb_flush(x->connection());
    // show() leaves a minimised window minimised, and raising does not change desktops.
    if (bringForward_)
        bringForward_(window_.get());
}

} // namespace dabswell
